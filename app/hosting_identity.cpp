/*
 * Gets the TLS identity for hosting from the user's data folder, or turns the reason it failed
 * into a translated message. HostingIdentity passes a good identity straight on; otherwise
 * Describe words the failure, and advice on deleting the file is added where that applies.
 */
#include "app/hosting_identity.h"

#include <QCoreApplication>
#include <QLocale>

#include "app/app_folder.h"
#include "platform/net/self_signed_identity.h"

namespace kartoplan {
namespace {

// Each message names the file; the two about validity add the date and the storage one adds the
// failure's detail. Any kind without a case of its own is reported as an unusable certificate
// file.
QString Describe(const TlsFileFailure& failure) {
    const QString date = QLocale().toString(failure.when.toLocalTime(), QLocale::ShortFormat);
    switch (failure.kind) {
        case TlsFileProblem::CannotStore:
            return QCoreApplication::translate(
                       "HostingIdentity", "Das Zertifikat kann nicht in %1 angelegt werden (%2).")
                .arg(failure.file, failure.detail);
        case TlsFileProblem::Expired:
            return QCoreApplication::translate("HostingIdentity",
                                               "Das Zertifikat in %1 ist seit %2 abgelaufen.")
                .arg(failure.file, date);
        case TlsFileProblem::NotYetValid:
            return QCoreApplication::translate("HostingIdentity",
                                               "Das Zertifikat in %1 gilt erst ab %2.")
                .arg(failure.file, date);
        default:
            return QCoreApplication::translate(
                       "HostingIdentity",
                       "Die Datei %1 ist kein verwendbares Zertifikat mit Schlüssel.")
                .arg(failure.file);
    }
}

}  // namespace

Result<TlsIdentity, QString> HostingIdentity() {
    TlsIdentityRead read = SelfSignedIdentity(UserDataFolder());
    if (read.Ok())
        return std::move(read).value();
    // Never replaced unasked: the others pinned its fingerprint.
    const TlsFileFailure& failure = read.problem();
    QString error =
        QCoreApplication::translate("HostingIdentity",
                                    "Die verschlüsselte Session kann nicht eröffnet werden: %1")
            .arg(Describe(failure));
    // Deleting the file helps only if there is one that was rejected; when the certificate could
    // not be stored, the advice is left out.
    if (failure.kind != TlsFileProblem::CannotStore) {
        error += QLatin1Char(' ') +
                 QCoreApplication::translate("HostingIdentity",
                                             "Löschen Sie die Datei, damit ein neues Zertifikat "
                                             "entsteht (mit einem anderen Fingerabdruck).");
    }
    return Failed{std::move(error)};
}

}  // namespace kartoplan
