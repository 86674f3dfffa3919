/*
 * Maps each kind of write failure to a German clause that completes the caller's error message; a
 * failed system call gets the system's own text, the other kinds name what occupies the path.
 */
#include "map/ui/write_failure_text.h"

#include <QCoreApplication>

namespace kartoplan {

QString DescribeWriteFailure(const WriteFailure& failure) {
    switch (failure.kind) {
        case WriteFailure::Kind::Failed:
            // Code 0 means the system gave no reason, so a fixed text stands in for its message.
            return failure.errorCode != 0
                       ? qt_error_string(failure.errorCode)
                       : QCoreApplication::translate("WriteFailure", "unbekannter Fehler");
        case WriteFailure::Kind::Folder:
            return QCoreApplication::translate(
                "WriteFailure",
                "dort ist ein Ordner, keine gewöhnliche Datei; er bleibt, wie er ist");
        case WriteFailure::Kind::Pipe:
            return QCoreApplication::translate(
                "WriteFailure",
                "dort ist eine benannte Pipe, keine gewöhnliche Datei; sie bleibt, wie sie ist");
        case WriteFailure::Kind::Socket:
            return QCoreApplication::translate(
                "WriteFailure",
                "dort ist ein Socket, keine gewöhnliche Datei; er bleibt, wie er ist");
        case WriteFailure::Kind::Device:
            return QCoreApplication::translate(
                "WriteFailure",
                "dort ist eine Gerätedatei, keine gewöhnliche Datei; sie bleibt, wie sie ist");
        case WriteFailure::Kind::ForeignLink:
            return QCoreApplication::translate(
                "WriteFailure",
                "dort ist ein symbolischer Link eines anderen Benutzers; er bleibt, wie er ist");
    }
    // Reached just for a value outside the listed kinds. Without a default branch, compilers can
    // warn when a new kind has no text.
    return {};
}

}  // namespace kartoplan
