#include "app/facts_notice.h"

#include <QCoreApplication>
#include <cstring>

#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

QString Translated(const char* text) {
    return QCoreApplication::translate("FactsNotice", text);
}

}  // namespace

std::optional<QString> FactsNotice(std::string_view scenario, const FactsProblem& problem) {
    QString why;
    switch (problem.kind) {
        case FactsProblem::Kind::Missing:
        case FactsProblem::Kind::OtherPicture:
            return std::nullopt;
        case FactsProblem::Kind::NotAFile:
            why = Translated(QT_TRANSLATE_NOOP("FactsNotice", "keine gewöhnliche Datei"));
            break;
        case FactsProblem::Kind::ReadFailed:
        case FactsProblem::Kind::WriteFailed:
            why = QString::fromLocal8Bit(std::strerror(problem.errorCode));
            break;
        case FactsProblem::Kind::TooLarge:
            why = Translated(QT_TRANSLATE_NOOP("FactsNotice", "größer als 256 KiB"));
            break;
        case FactsProblem::Kind::NotFacts:
            why = Translated(QT_TRANSLATE_NOOP("FactsNotice", "keine Kartenangaben"));
            break;
        case FactsProblem::Kind::NewerVersion:
            why = Translated(
                      QT_TRANSLATE_NOOP("FactsNotice", "Version %1 ist neuer als dieses Programm"))
                      .arg(FromWire(problem.detail));
            break;
        case FactsProblem::Kind::BadLine:
            why = problem.line > 0 ? Translated(QT_TRANSLATE_NOOP("FactsNotice", "Zeile %1: %2"))
                                         .arg(problem.line)
                                         .arg(FromWire(problem.detail))
                                   : FromWire(problem.detail);
            break;
    }
    return Translated(
               QT_TRANSLATE_NOOP(
                   "FactsNotice",
                   "Die Kartenangaben %1.kmap werden nicht genutzt (%2); die Karte geht ohne sie."))
        .arg(FromWire(scenario), why);
}

}  // namespace kartoplan
