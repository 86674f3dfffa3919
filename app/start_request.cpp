/*
 * Sorts the command line into a link, a file or an error, the first matching rule winning. A
 * caller must look at the error first, since a link can be set beside it.
 */
#include "app/start_request.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace kartoplan {
namespace {

// "scheme://...": a link, or a file's URL. A file name of this shape is not expected.
bool HasScheme(const QString& argument) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(argument).hasMatch();
}

}  // namespace

StartRequest ReadStartRequest(const std::optional<QString>& joinValue,
                              const QStringList& positional) {
    StartRequest request;
    // Checked before --join, so two files give this error with or without a link, and neither link
    // nor file is set.
    if (positional.size() > 1) {
        request.error = QCoreApplication::translate("CommandLine", "höchstens eine Datei, nicht %1")
                            .arg(positional.size());
        return request;
    }
    if (joinValue) {
        if (!positional.isEmpty())
            request.error = QCoreApplication::translate("CommandLine",
                                                        "--join öffnet keine Datei neben dem Link");
        request.link = *joinValue;
        return request;
    }
    if (positional.isEmpty())
        return request;
    const QString& argument = positional.front();
    if (argument.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        request.file = QUrl(argument).toLocalFile();
        if (request.file.isEmpty())
            request.error =
                QCoreApplication::translate("CommandLine", "%1 nennt keine lokale Datei")
                    .arg(argument.left(200));
    } else if (HasScheme(argument)) {
        // "C:/a.ltr" has no "://" and so stays a path.
        request.link = argument;
    } else {
        request.file = argument;
    }
    return request;
}

}  // namespace kartoplan
