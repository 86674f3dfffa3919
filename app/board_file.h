#pragma once
// A board read from a file the user names: a plan (.kplan), or a LogTrace (.ltr) as the board at
// its end. A problem comes as the German text of the error box.

#include <QString>
#include <optional>

#include "map/plan.h"

namespace kartoplan {

struct BoardRead {
    std::optional<Plan> plan;
    QString error;  // when there is no plan
};

BoardRead ReadBoardFile(const QString& path);

}  // namespace kartoplan
