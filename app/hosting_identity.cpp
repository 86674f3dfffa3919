/*
 * Fetches the TLS identity for hosting from the user's data folder and, if there is none, turns
 * the reported problem into a translated message. HostingIdentity either moves the identity out or
 * puts the text together from a general sentence, the cause given by Describe and, where it
 * applies, advice to delete the file. It writes to error only on failure, so callers have to go by
 * the returned optional.
 */
#include "app/hosting_identity.h"

#include <QCoreApplication>
#include <QLocale>

#include "app/app_folder.h"
#include "platform/net/self_signed_identity.h"

namespace kartoplan {
namespace {

QString Describe(const TlsIdentityRead& read) {
    // Formatted up front for every problem, though only Expired and NotYetValid print it.
    const QString date = QLocale().toString(read.when.toLocalTime(), QLocale::ShortFormat);
    switch (read.problem) {
        case TlsFileProblem::CannotStore:
            return QCoreApplication::translate(
                       "HostingIdentity", "Das Zertifikat kann nicht in %1 angelegt werden (%2).")
                .arg(read.file, read.detail);
        case TlsFileProblem::Expired:
            return QCoreApplication::translate("HostingIdentity",
                                               "Das Zertifikat in %1 ist seit %2 abgelaufen.")
                .arg(read.file, date);
        case TlsFileProblem::NotYetValid:
            return QCoreApplication::translate("HostingIdentity",
                                               "Das Zertifikat in %1 gilt erst ab %2.")
                .arg(read.file, date);
        case TlsFileProblem::None:
            return {};
        // A problem without a case of its own gets this general sentence, so a value added to
        // TlsFileProblem still produces a message.
        default:
            return QCoreApplication::translate(
                       "HostingIdentity",
                       "Die Datei %1 ist kein verwendbares Zertifikat mit Schlüssel.")
                .arg(read.file);
    }
}

}  // namespace

std::optional<TlsIdentity> HostingIdentity(QString* error) {
    TlsIdentityRead read = SelfSignedIdentity(UserDataFolder());
    if (read.identity)
        return std::move(read.identity);
    // Never replaced unasked: the others pinned its fingerprint.
    *error = QCoreApplication::translate(
                 "HostingIdentity", "Die verschlüsselte Session kann nicht eröffnet werden: %1")
                 .arg(Describe(read));
    // With CannotStore the trouble lies in writing to the folder, so advice to delete a file would
    // mislead.
    if (read.problem != TlsFileProblem::CannotStore) {
        *error += QLatin1Char(' ') +
                  QCoreApplication::translate("HostingIdentity",
                                              "Löschen Sie die Datei, damit ein neues Zertifikat "
                                              "entsteht (mit einem anderen Fingerabdruck).");
    }
    return std::nullopt;
}

}  // namespace kartoplan
