/*
 * Turns a PlanProblem into one translated sentence for the user, chosen by its kind. Besides the
 * path, a kind reads just the fields its sentence needs: an error code, a byte detail, a line
 * number or a nested write failure. The path is decoded once at the top, as each sentence names
 * it.
 */
#include "map/ui/plan_problem_text.h"

#include <QCoreApplication>
#include <QFile>

#include "map/ui/write_failure_text.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Zero means that no system error is known, so it gets a fixed text instead of a lookup.
QString Reason(int errorCode) {
    return errorCode != 0 ? qt_error_string(errorCode)
                          : QCoreApplication::translate("PlanProblem", "unbekannter Fehler");
}

}  // namespace

QString DescribePlanProblem(const PlanProblem& problem) {
    // The path is held as bytes in the file system's encoding, so it takes decodeName, not the
    // FromWire that `detail` goes through.
    const QString file = QFile::decodeName(QByteArray::fromStdString(problem.path));
    switch (problem.kind) {
        case PlanProblem::Kind::OpenFailed:
            // One arg call with both texts replaces the markers in a single pass, so a "%2" within
            // the file name stays as it is.
            return QCoreApplication::translate("PlanProblem",
                                               "Der Plan \"%1\" kann nicht geöffnet werden: %2")
                .arg(file, Reason(problem.errorCode));
        case PlanProblem::Kind::NotAFile:
            return QCoreApplication::translate("PlanProblem",
                                               "\"%1\" ist keine Datei und kein Plan.")
                .arg(file);
        case PlanProblem::Kind::ReadFailed:
            return QCoreApplication::translate("PlanProblem",
                                               "Der Plan \"%1\" kann nicht gelesen werden: %2")
                .arg(file, Reason(problem.errorCode));
        case PlanProblem::Kind::TooLarge:
            // Shifting by 20 divides by 1048576: a limit of 16777216 bytes reads as 16 MiB, and a
            // part of a MiB is cut off.
            return QCoreApplication::translate(
                       "PlanProblem",
                       "Die Datei \"%1\" ist größer als %2 MiB und wird nicht als Plan geöffnet.")
                .arg(file)
                .arg(kMaxPlanFileBytes >> 20);
        case PlanProblem::Kind::NotAPlan:
            return QCoreApplication::translate("PlanProblem",
                                               "Die Datei \"%1\" ist kein Kartoplan-Plan.")
                .arg(file);
        case PlanProblem::Kind::NewerVersion:
            return QCoreApplication::translate(
                       "PlanProblem",
                       "Der Plan \"%1\" hat die Version %2; diese Version von Kartoplan liest "
                       "Pläne bis Version %3.")
                .arg(file, FromWire(problem.detail))
                .arg(kPlanVersion);
        case PlanProblem::Kind::BadLine:
            return QCoreApplication::translate("PlanProblem",
                                               "Der Plan \"%1\" ist in Zeile %2 fehlerhaft: %3")
                .arg(file)
                .arg(problem.line)
                .arg(FromWire(problem.detail));
        case PlanProblem::Kind::WriteFailed:
            return QCoreApplication::translate("PlanProblem",
                                               "Der Plan \"%1\" kann nicht gespeichert werden: %2")
                .arg(file, DescribeWriteFailure(problem.write));
    }
    // Reached only by a value without a case above; it gives an empty text.
    return {};
}

}  // namespace kartoplan
