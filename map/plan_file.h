#pragma once
// The plan file (.kplan): a version line, then one line per part of the board, Windows-1252,
// CR LF. Version 1 holds one board, version 2 a round of phases. docs/plan-format.md describes
// both. A plan from someone else is outside input: reading stops at the first line that is not
// what the format allows and names it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "files/write_target.h"
#include "map/plan.h"
#include "map/round.h"

namespace kartoplan {

inline constexpr std::string_view kPlanMagic = "KARTOPLAN-PLAN";
// The newest version this program reads; writers write the lowest one that holds the board.
inline constexpr int kPlanVersion = 2;
// Far above any plan a session can hold (20,000 lines and 2,000 text markers at their longest).
inline constexpr std::size_t kMaxPlanFileBytes = std::size_t{8} << 20;

struct PlanProblem {
    enum class Kind : uint8_t {
        OpenFailed,    // errorCode
        NotAFile,      // a directory, pipe, device or socket
        ReadFailed,    // errorCode
        TooLarge,      // more than kMaxPlanFileBytes
        NotAPlan,      // the first line is no version line
        NewerVersion,  // detail: the version found
        BadLine,       // line, detail: what is wrong with it
        WriteFailed,   // write: why
    };
    Kind kind = Kind::NotAPlan;
    std::string path;  // UTF-8, as chosen
    int line = 0;      // 1-based; 0 for the file as a whole
    int errorCode = 0;
    std::string detail;  // in the user's language, Windows-1252
    WriteFailure write;  // WriteFailed
};

using PlanRead = Result<Plan, PlanProblem>;
using RoundRead = Result<Round, PlanProblem>;

// Leaves out what a plan file cannot hold, so that FormatPlan gives a file that ParsePlan
// reads back as this plan (position ids aside, which no file keeps): a position or text marker
// whose name or text is too long or holds "&" or a control character, a line or text marker of a
// kind other than "1" to "6", entries beyond the bounds; a scenario name that is no safe file
// name becomes none. A team other than "CT" becomes "TT", which is how every client reads it.
void FitToPlanFile(Plan& plan);

// The same for a round: the scenario as above, at most kMaxPhases phases (none: one empty
// phase), each board fitted as above and the lines and text markers past the round's totals
// left out; from a phase's name and note the bytes no file holds ("&", control characters;
// the note keeps its line breaks) are taken out and the rest cut to the bound; a round time
// past kMaxRoundSeconds becomes none. Every board gets the round's scenario.
void FitToPlanFile(Round& round);

// The file's bytes; the same plan gives the same bytes. A plan is version 1.
std::string FormatPlan(const Plan& plan);
// Any version; of a round, its first phase.
PlanRead ParsePlan(std::string_view bytes);
// Version 1 when the round is a single board (IsSingleBoard), which gives FormatPlan's bytes,
// else version 2. The same round gives the same bytes.
std::string FormatRound(const Round& round);
// Any version; a version 1 file is one phase. Every phase's board names the round's scenario.
RoundRead ParseRound(std::string_view bytes);

PlanRead ReadPlanFile(const std::string& path);
RoundRead ReadRoundFile(const std::string& path);
// Written atomically, by the rule of write_target.h: a failure leaves the file that was there.
Result<void, PlanProblem> WritePlanFile(const std::string& path, const Plan& plan);
Result<void, PlanProblem> WriteRoundFile(const std::string& path, const Round& round);

}  // namespace kartoplan
