#pragma once
// kartoplan --export-png OUT.png FILE: the board of a plan or of a LogTrace's end as the map
// shows it (everything shown), rendered without a window and written as a PNG.

#include <QString>

namespace kartoplan {

// The exit status: 0, or 2 after one line on standard error.
int ExportBoardPicture(const QString& picturePath, const QString& boardPath);

}  // namespace kartoplan
