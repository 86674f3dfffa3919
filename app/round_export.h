#pragma once
// The exports of a round: the PNG of one phase, the animated GIF, the PDF briefing and the web
// page, each made whole in memory and written by the rule of every writer (files/write_target.h:
// atomically, refusing special files, keeping a replaced file's mode). The command line's
// --export-png, --export-gif, --export-pdf and --export-html and the window's
// "Plan exportieren..." both come here.

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "map/round.h"
#include "map/scenario_facts.h"
#include "map/scenario_pool.h"
#include "pictures/jpeg_picture.h"

namespace kartoplan {

enum class ExportKind { Png, Gif, Pdf, Html };

// The kind a file name's extension asks for (.png, .gif, .pdf, .html or .htm); none for others.
std::optional<ExportKind> ExportKindOfName(const QString& path);

// The round's scenario picture: decoded, and its file's bytes, which the web page embeds.
struct ExportScenario {
    DecodedPicture picture;  // empty without a scenario
    std::string jpeg;
    // "Ortsnamen" (--callouts): the scenario's callouts, drawn beneath the lines; none: none.
    std::vector<Callout> callouts = {};
};
// The problem as one German line naming where the picture was looked for.
Result<ExportScenario, QString> LoadExportScenario(const ScenarioPool& scenarios,
                                                   const std::string& name);

// `phase`: 0-based, for the PNG only. The problem as one German line.
Result<void, QString> WriteExport(ExportKind kind, const QString& path, const Round& round,
                                  const ExportScenario& scenario, std::size_t phase);

// The command line's export: the plan read, its scenario loaded, the file written. `phase`:
// the text of --phase, 1-based, null for the first; the PNG shows that phase. `callouts`
// (--callouts): with the callouts of the scenario's facts, where it has good ones; a damaged
// facts file is named in a line on standard error and the export goes on without. The exit
// status: 0, or 2 after one line on standard error.
int ExportFromCommandLine(ExportKind kind, const QString& outPath, const QString& planPath,
                          const QString& phase, bool callouts);

}  // namespace kartoplan
