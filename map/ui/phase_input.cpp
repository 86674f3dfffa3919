/*
 * Turns typed text into a phase's stored value or into a refusal with its message. Each check
 * trims the text first and returns either a value with an empty problem or no value with a
 * problem. Name and note share one character test, which runs before ToWire, so the conversion is
 * given only text that passed.
 */
#include "map/ui/phase_input.h"

#include <QCoreApplication>

#include "map/round.h"
#include "platform/text/character_rules.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// The first character no plan or message can hold: one Windows-1252 lacks, a control
// character other than the allowed line break, or "&", which ends a field.
std::optional<QString> Unfit(const QString& text, bool lineBreaks) {
    std::optional<QString> unfit;
    // The callback cannot end the walk, so it skips everything after the first find. Taking
    // `units` code units quotes a character made of a surrogate pair whole.
    ForEachCharacter(text, [&](char32_t character, qsizetype first, qsizetype units) {
        if (unfit || (lineBreaks && character == U'\n'))
            return;
        if (character == U'&' || !IsCarriable(character))
            unfit = text.mid(first, units);
    });
    return unfit;
}

QString UnfitProblem(const QString& character) {
    // A control character has nothing visible to quote, so it gets a sentence of its own.
    const bool control = character.size() == 1 && character[0].category() == QChar::Other_Control;
    return control
               ? QCoreApplication::translate("PhaseInput", "Steuerzeichen sind nicht erlaubt.")
               : QCoreApplication::translate("PhaseInput", "Das Zeichen \"%1\" ist nicht erlaubt.")
                     .arg(character);
}

}  // namespace

PhaseInput<std::string> CheckPhaseName(const QString& typed) {
    const QString name = typed.trimmed();
    if (const auto unfit = Unfit(name, false))
        return {std::nullopt, UnfitProblem(*unfit)};
    if (static_cast<std::size_t>(name.size()) > kMaxPhaseNameChars)
        return {std::nullopt,
                QCoreApplication::translate("PhaseInput",
                                            "Der Name ist zu lang: höchstens %1 Zeichen, hier %2.")
                    .arg(kMaxPhaseNameChars)
                    .arg(name.size())};
    return {ToWire(name), {}};
}

PhaseInput<std::optional<int>> CheckRoundTime(const QString& typed) {
    const QString time = typed.trimmed();
    // Two levels of optional: the outer one says whether the input is accepted, the inner one
    // holds the time. Empty input gives a filled outer and an empty inner; a refusal leaves the
    // outer empty.
    if (time.isEmpty())
        return {std::optional<std::optional<int>>(std::in_place), {}};
    if (const std::optional<int> seconds = ParseRoundTime(time.toStdString()))
        return {std::optional<std::optional<int>>(std::in_place, seconds), {}};
    return {std::nullopt,
            QCoreApplication::translate(
                "PhaseInput",
                "\"%1\" ist keine Rundenzeit: erwartet wird m:ss, von 0:00 bis 9:59, etwa 1:40.")
                .arg(time)};
}

PhaseInput<std::string> CheckPhaseNote(const QString& typed) {
    QString note = typed.trimmed();
    // Pairs go first: replacing each "\r" first would turn "a\r\nb" into "a\n\nb", with two breaks
    // instead of one.
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (const auto unfit = Unfit(note, true))
        return {std::nullopt, UnfitProblem(*unfit)};
    std::string stored = ToWire(note);
    // Measured on the stored form, after trimming and folding, so a typed "\r\n" counts once.
    if (stored.size() > kMaxPhaseNoteBytes)
        return {std::nullopt,
                QCoreApplication::translate("PhaseInput",
                                            "Die Notiz ist zu lang: höchstens %1 Zeichen, hier %2.")
                    .arg(kMaxPhaseNoteBytes)
                    .arg(stored.size())};
    return {std::move(stored), {}};
}

}  // namespace kartoplan
