#pragma once
// What the user typed for a phase's name, round time and note, checked against the round's
// bounds: the stored form (Windows-1252), or nothing and the reason, in the user's language.

#include <QString>
#include <optional>
#include <string>

namespace kartoplan {

template <typename Value>
struct PhaseInput {
    std::optional<Value> value;  // none: refused
    QString problem;             // why, when refused
};

// Blanks around it dropped; empty is allowed (the phase shows as "Phase N").
PhaseInput<std::string> CheckPhaseName(const QString& typed);
// "m:ss" from 0:00 to 9:59; empty: no time.
PhaseInput<std::optional<int>> CheckRoundTime(const QString& typed);
// Line breaks kept (as "\n"), blanks around the whole dropped.
PhaseInput<std::string> CheckPhaseNote(const QString& typed);

}  // namespace kartoplan
