#include "app/round_read.h"

#include "app/board_file.h"

namespace kartoplan {

RoundRead ReadRound(const QString& path) {
    BoardRead read = ReadBoardFile(path);
    if (!read.plan)
        return {std::nullopt, read.error};
    return {RoundOfPlan(std::move(*read.plan)), {}};
}

}  // namespace kartoplan
