/*
 * Checks and derives the names scenario pictures are stored under. One function words the reason
 * for a refusal, one builds a proposal from a file's base name, and one maps a chosen file to the
 * scenario it already is in a pool. They share the rule that a name must pass through the wire's
 * code page unchanged, and none keeps state.
 */
#include "map/ui/scenario_name.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/text/character_rules.h"
#include "platform/text/qt_text.h"

namespace kartoplan {

std::optional<QString> ScenarioNameRefusal(const QString& name) {
    // With no extra refusals KeptByField drops only what no field holds, so any difference means
    // such a character was there. Testing this before ToWire lets the checks below judge the name
    // as typed.
    if (KeptByField(name, {}) != name)
        return QCoreApplication::translate(
                   "ScenarioName",
                   "Der Name \"%1\" enthält ein Steuerzeichen oder ein Zeichen, das Windows-1252 "
                   "nicht kennt.")
            .arg(name);
    switch (CheckNewScenarioName(ToWire(name))) {
        case ScenarioNameProblem::None:
            return std::nullopt;
        case ScenarioNameProblem::Empty:
            return QCoreApplication::translate("ScenarioName", "Das Szenario braucht einen Namen.");
        case ScenarioNameProblem::TooLong:
            return QCoreApplication::translate("ScenarioName",
                                               "Der Name \"%1\" ist länger als %2 Zeichen.")
                .arg(name)
                .arg(kMaxNewScenarioNameBytes);
        case ScenarioNameProblem::RefusedCharacter:
            return QCoreApplication::translate(
                       "ScenarioName", "Der Name \"%1\" enthält eines der Zeichen \\ / : &.")
                .arg(name);
        case ScenarioNameProblem::LeadingDot:
            return QCoreApplication::translate("ScenarioName",
                                               "Der Name \"%1\" beginnt mit einem Punkt.")
                .arg(name);
    }
    return std::nullopt;
}

QString ProposedScenarioName(const QString& baseName) {
    QString name = TrimBlanksAndControls(KeptByField(baseName, kRefusedInScenarioNames));
    // Trimming again after each dot catches blanks behind it: ". .plan" becomes ".plan", then
    // "plan". The last trim is needed because the cut can end on a blank.
    while (name.startsWith(QLatin1Char('.')))
        name = TrimBlanksAndControls(QStringView(name).sliced(1));
    // Every character left is one byte on the wire.
    return TrimBlanksAndControls(
        QStringView(name).left(static_cast<qsizetype>(kMaxNewScenarioNameBytes)));
}

std::optional<std::string> ScenarioNameOfFile(const ScenarioPool& pool, const QString& path) {
    const QFileInfo file(path);
    // Case counts here, and only the last dot separates: "a.b.jpg" gives the base "a.b", "a.JPG"
    // gives nothing.
    if (file.suffix() != QLatin1String("jpg"))
        return std::nullopt;
    const QString base = file.completeBaseName();
    std::string name = ToWire(base);
    // A name Windows-1252 cannot carry, or holding the field separator, cannot travel.
    if (FromWire(name) != base || name.find('&') != std::string::npos ||
        !pool.Holds(name, QFile::encodeName(file.absoluteFilePath()).toStdString()))
        return std::nullopt;
    return name;
}

}  // namespace kartoplan
