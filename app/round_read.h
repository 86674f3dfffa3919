#pragma once
// The round of a file the user names, for the exports: a plan (each of its phases), or a
// LogTrace as the board at its end (one phase). A problem comes as the German text of the error
// box, as the plan reader words it.

#include <QString>
#include <optional>

#include "map/round.h"

namespace kartoplan {

struct RoundRead {
    std::optional<Round> round;
    QString error;  // when there is no round
};

RoundRead ReadRound(const QString& path);

}  // namespace kartoplan
