/*
 * Chooses the folder for the host's state and words a TLS failure as one line. The folder comes
 * from the first non-empty of several sources, asked in a fixed order, and is only named here, not
 * created. The failure text is picked by its kind, with the detail or the date added where the
 * pattern has room for one.
 */
#include "host/tls_choice.h"

#include <QDir>

namespace kartoplan {
namespace {

// Brings its own leading space, so the patterns put %2 directly after the text: "bad tag" gives "
// (bad tag)", while an empty detail leaves neither a gap nor empty brackets.
QString Because(const QString& detail) {
    return detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
}

}  // namespace

QString HostStateFolder(const QString& stateDirOption) {
    if (!stateDirOption.isEmpty())
        return stateDirOption;
    const QString systemd = qEnvironmentVariable("STATE_DIRECTORY");
    // The variable may list several folders separated by colons: "/var/lib/a:/var/lib/b" gives
    // "/var/lib/a".
    if (!systemd.isEmpty())
        return systemd.section(QLatin1Char(':'), 0, 0);
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    // This base is shared with other programs, so a folder of the host's own is appended; the
    // choices above are returned without one.
    return base + QStringLiteral("/kartoplan-host");
}

QString DescribeTlsProblem(const TlsFileFailure& failure) {
    const QString& file = failure.file;
    switch (failure.kind) {
        case TlsFileProblem::Missing:
            return QStringLiteral("TLS file %1 is not there").arg(file);
        case TlsFileProblem::NotAFile:
            return QStringLiteral("TLS file %1 is no regular file").arg(file);
        case TlsFileProblem::TooLarge:
            return QStringLiteral("TLS file %1 is larger than %2 KiB")
                .arg(file)
                .arg(kMaxTlsFileBytes / 1024);
        case TlsFileProblem::Unreadable:
            return QStringLiteral("cannot read TLS file %1%2").arg(file, Because(failure.detail));
        case TlsFileProblem::NoCertificate:
            return QStringLiteral("TLS file %1 holds no PEM certificate%2")
                .arg(file, Because(failure.detail));
        case TlsFileProblem::NoKey:
            return QStringLiteral("TLS file %1 holds no PEM private key without a passphrase%2")
                .arg(file, Because(failure.detail));
        case TlsFileProblem::UnsupportedKey:
            return QStringLiteral("the key in %1 is no RSA, EC or DSA key").arg(file);
        case TlsFileProblem::KeyMismatch:
            return QStringLiteral("the key in %1 does not belong to the certificate").arg(file);
        case TlsFileProblem::Expired:
            return QStringLiteral("the certificate in %1 expired on %2")
                .arg(file, failure.when.toString(Qt::ISODate));
        case TlsFileProblem::NotYetValid:
            return QStringLiteral("the certificate in %1 is valid from %2 only")
                .arg(file, failure.when.toString(Qt::ISODate));
        case TlsFileProblem::CannotStore:
            return QStringLiteral("cannot make a self-signed certificate in %1%2")
                .arg(file, Because(failure.detail));
    }
    // Reached only by a value outside the cases above. With no default case, a compiler that
    // checks switches over enums can point out a kind added later.
    return {};
}

}  // namespace kartoplan
