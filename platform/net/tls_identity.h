#pragma once
// A host's identity for TLS: its certificate (with the chain that vouches for it) and the
// private key, read from PEM files and checked before a host starts with them: the files are
// there and readable, hold a certificate and a key without a passphrase that belong together,
// and the certificate is valid today. A problem is told as a kind with its details, so that the
// headless host and the window each say it in their own language.

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <string>

#include "base/result.h"

namespace kartoplan {

// A certificate file and a key file together stay far below this; a larger file is refused
// unread.
inline constexpr qint64 kMaxTlsFileBytes = 1024 * 1024;

struct TlsIdentity {
    QList<QSslCertificate> chain;  // the host's own certificate first
    QSslKey key;

    // Its fingerprint in the stored form (session/certificate_fingerprint.h).
    std::string Fingerprint() const;
    // A server's configuration with it: TLS 1.2 at least (its suites only with forward secrecy
    // and an authenticated cipher), no certificate asked of the peer.
    QSslConfiguration ServerConfiguration() const;
};

enum class TlsFileProblem {
    Missing,         // file: not there
    NotAFile,        // file: a folder or another thing that is no regular file
    TooLarge,        // file: larger than kMaxTlsFileBytes
    Unreadable,      // file: cannot be read; detail: the system's reason
    NoCertificate,   // file: holds no PEM certificate
    NoKey,           // file: holds no PEM private key without a passphrase; detail: OpenSSL's
    UnsupportedKey,  // file: a key of a kind other than RSA, EC or DSA
    KeyMismatch,     // file (the key's): its key does not belong to the certificate
    Expired,         // file: the certificate is not valid since `when`
    NotYetValid,     // file: the certificate is valid from `when` on only
    CannotStore,     // file: a self-signed identity could not be made or written; detail: why
};

struct TlsFileFailure {
    TlsFileProblem kind;
    QString file;         // the file the problem is about
    QString detail = {};  // English, from the system or OpenSSL; may be empty
    QDateTime when = {};  // for Expired and NotYetValid
};

using TlsIdentityRead = Result<TlsIdentity, TlsFileFailure>;

// The certificate (and any chain after it) from certificateFile, the key from keyFile; both may
// be the same file.
TlsIdentityRead ReadTlsIdentity(const QString& certificateFile, const QString& keyFile);

// "TLS 1.3" and the like, for the logs and the chat log.
QString TlsProtocolName(QSsl::SslProtocol protocol);

}  // namespace kartoplan
