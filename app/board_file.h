#pragma once
// A round read from a file the user names: a plan (.kplan) of one board or of phases, or a
// LogTrace (.ltr) as the board at its end, one phase. A problem comes as the German text of the
// error box.

#include <QString>
#include <optional>

#include "map/round.h"

namespace kartoplan {

struct BoardRead {
    std::optional<Round> round;
    QString error;  // when there is no round
};

BoardRead ReadBoardFile(const QString& path);

}  // namespace kartoplan
