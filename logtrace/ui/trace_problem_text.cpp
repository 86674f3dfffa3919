/*
 * Picks one sentence for each kind of problem and fills in the file name and, where there is one,
 * the cause or the limit. The parts arrive in different encodings and are brought to QString
 * first: the path through Qt's file name decoding, a system reason from its errno, and the message
 * handler's text from Windows-1252.
 */
#include "logtrace/ui/trace_problem_text.h"

#include <QCoreApplication>
#include <QFile>

#include "logtrace/trace_plan.h"
#include "logtrace/trace_reader.h"
#include "map/ui/write_failure_text.h"
#include "protocol/windows1252.h"

namespace kartoplan {

namespace {

// Code 0 means there is no errno; the fixed words keep the sentence from ending at its colon.
QString Reason(int errorCode) {
    return errorCode != 0 ? qt_error_string(errorCode)
                          : QCoreApplication::translate("TraceProblem", "unbekannter Fehler");
}

}  // namespace

QString DescribeTraceProblem(const TraceProblem& problem) {
    const QString file = QFile::decodeName(QByteArray::fromStdString(problem.path));
    const QString reason = Reason(problem.errorCode);
    switch (problem.kind) {
        case TraceProblem::Kind::CreateFailed:
            // The cause of a failed creation lies in problem.write, so `reason` is not used here.
            // Passing both texts to one arg call replaces them in a single pass: a "%2" inside the
            // file name stays as it is.
            return QCoreApplication::translate(
                       "TraceProblem", "Die LogTrace-Datei \"%1\" kann nicht angelegt werden: %2")
                .arg(file, DescribeWriteFailure(problem.write));
        case TraceProblem::Kind::WriteFailed:
            return QCoreApplication::translate(
                       "TraceProblem",
                       "In die LogTrace-Datei \"%1\" kann nicht geschrieben werden: %2\n"
                       "Die Aufzeichnung wurde beendet.")
                .arg(file, reason);
        case TraceProblem::Kind::CloseFailed:
            return QCoreApplication::translate("TraceProblem",
                                               "Die LogTrace-Datei \"%1\" ist unvollständig: %2")
                .arg(file, reason);
        case TraceProblem::Kind::OpenFailed:
        case TraceProblem::Kind::ReadFailed:
            return QCoreApplication::translate(
                       "TraceProblem", "Die LogTrace-Datei \"%1\" kann nicht gelesen werden: %2")
                .arg(file, reason);
        case TraceProblem::Kind::NotAFile:
            return QCoreApplication::translate("TraceProblem",
                                               "\"%1\" ist keine Datei, die sich abspielen lässt.")
                .arg(file);
        case TraceProblem::Kind::LineTooLong:
            // The cap is kept in bytes; 64 << 20 shifted back by 20 gives the 64 shown as MiB.
            return QCoreApplication::translate(
                       "TraceProblem",
                       "Die LogTrace-Datei \"%1\" enthält eine Zeile von mehr als %2 MiB; "
                       "die Wiedergabe endet dort.")
                .arg(file)
                .arg(TraceReader::kDefaultMaxLineBytes >> 20);
        case TraceProblem::Kind::TooLargeForPlan:
            return QCoreApplication::translate(
                       "TraceProblem",
                       "Die LogTrace-Datei \"%1\" ist größer als %2 MiB und wird nicht als "
                       "Plan geöffnet.")
                .arg(file)
                .arg(kMaxTracePlanBytes >> 20);
        // detail holds raw Windows-1252 bytes; reading them as UTF-8 would spoil umlauts.
        case TraceProblem::Kind::MessageFailed:
            return QCoreApplication::translate(
                       "TraceProblem",
                       "Die Wiedergabe von \"%1\" endet an einer fehlerhaften Zeile: %2")
                .arg(file, QString::fromStdU16String(DecodeWindows1252(problem.detail)));
    }
    // Each enumerator returns above, so just a value outside the enum gets here. With no default
    // label, a compiler can warn when a new kind has no text.
    return {};
}

}  // namespace kartoplan
