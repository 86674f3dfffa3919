#pragma once
// A round as a PDF briefing (--export-pdf, "Plan exportieren..."): A4 landscape, a cover with
// the scenario and the list of phases with their round times, then one page per phase with its
// name and time, the board and its note. The scenario picture is one image object that every
// page shows; lines, text markers (their labels as text in a named scalable face) are drawn
// over it as vectors, the position markers and the pointer as the small pictures of the map.

#include <QByteArray>
#include <optional>

#include "map/ui/round_pictures.h"

namespace kartoplan {

std::optional<QByteArray> RoundPdf(const Round& round, const RoundPictures& pictures);

}  // namespace kartoplan
