/*
 * Picks the reader by the file name's ending alone, ignoring case: "a.LTR" is read as a board and
 * wrapped into a round, while other names, even without an extension, go to the plan reader.
 */
#include "app/round_read.h"

#include <QFile>

#include "app/board_file.h"
#include "map/plan_file.h"
#include "map/ui/plan_problem_text.h"

namespace kartoplan {

RoundOfFile ReadRoundOfFile(const QString& path) {
    if (path.endsWith(QStringLiteral(".ltr"), Qt::CaseInsensitive)) {
        BoardRead read = ReadBoardFile(path);
        if (!read.plan)
            return {std::nullopt, read.error};
        return {RoundOfPlan(std::move(*read.plan)), {}};
    }
    RoundRead read = ReadRoundFile(QFile::encodeName(path).toStdString());
    if (!read.Ok())
        return {std::nullopt, DescribePlanProblem(read.problem())};
    return {std::move(read).value(), {}};
}

}  // namespace kartoplan
