#pragma once
// The round of a file the user names, for the exports: a plan (each of its phases), or a
// LogTrace as the board at its end (one phase). A problem comes as the German text of the error
// box, as the plan reader words it.

#include <QString>
#include <optional>

#include "map/round.h"

namespace kartoplan {

struct RoundOfFile {
    std::optional<Round> round;
    QString error;  // when there is no round
};

RoundOfFile ReadRoundOfFile(const QString& path);

}  // namespace kartoplan
