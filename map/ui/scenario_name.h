#pragma once
// The name a new scenario picture is stored under, as the user sees it: the rules of
// CheckNewScenarioName, and Windows-1252 only, since the name travels in that code page.

#include <QString>
#include <QStringView>
#include <optional>
#include <string>

#include "map/scenario_pool.h"

namespace kartoplan {

// What a name field refuses besides the characters no field holds.
inline constexpr QStringView kRefusedInScenarioNames = u"\\/:&";

// Why `name` cannot name a new scenario picture, naming it; nothing when it can.
[[nodiscard]] std::optional<QString> ScenarioNameRefusal(const QString& name);

// A name made of a picture file's base name: what the rules refuse is left out, blanks and
// leading dots trimmed, cut to the length. May come out empty.
QString ProposedScenarioName(const QString& baseName);

// The scenario a chosen file stands for: its name when it is the picture of that name in one
// of the pool's folders; nothing for any other file, which only an import makes a scenario.
std::optional<std::string> ScenarioNameOfFile(const ScenarioPool& pool, const QString& path);

}  // namespace kartoplan
