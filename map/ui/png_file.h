#pragma once
// A picture saved as a PNG file ("Karte als Bild speichern", --export-png): encoded whole, then
// written atomically by the rule every writer follows (files/write_target.h).

#include <QImage>
#include <QString>

#include "base/result.h"
#include "files/write_target.h"

namespace kartoplan {

Result<void, WriteFailure> WritePngFile(const QString& path, const QImage& picture);

}  // namespace kartoplan
