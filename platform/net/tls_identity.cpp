/*
 * Turns PEM files into a checked certificate and key, and builds a server's TLS configuration from
 * them. ReadTlsIdentity reads the files up to a size limit, parses them with OpenSSL, tests that
 * key and certificate match and that the certificate is in date, then hands both to Qt as PEM. It
 * stops at the first failure, which carries the kind of problem and the file concerned. The
 * identity it returns supplies the fingerprint and the configuration.
 */
#include "platform/net/tls_identity.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSslCipher>
#include <memory>

namespace kartoplan {
namespace {

// These deleters let every early return in ReadTlsIdentity free its OpenSSL objects.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Certificate = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// OpenSSL's reason for the last failure, and its queue emptied.
QString OpenSslReason() {
    // Peeked at before the queue is cleared, since clearing loses the code.
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0)
        return {};
    return QString::fromLatin1(ERR_reason_error_string(code));
}

// The BIO points into `bytes` without copying them, so they must outlive it. The size fits an int
// because ReadBounded lets through at most kMaxTlsFileBytes.
Bio MemoryBio(const QByteArray& bytes) {
    return Bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

// Never asks for a passphrase: a key that needs one is refused.
int NoPassphrase(char*, int, int, void*) {
    // With a null callback OpenSSL would prompt on the terminal instead.
    return 0;
}

Failed<TlsFileFailure> Problem(TlsFileProblem kind, const QString& file, QString detail = {}) {
    return Failed{TlsFileFailure{kind, file, std::move(detail)}};
}

Result<QByteArray, TlsFileFailure> ReadBounded(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return Problem(TlsFileProblem::Missing, path);
    if (!info.isFile())
        return Problem(TlsFileProblem::NotAFile, path);
    if (info.size() > kMaxTlsFileBytes)
        return Problem(TlsFileProblem::TooLarge, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Problem(TlsFileProblem::Unreadable, path, file.errorString());
    // The size may have changed since it was looked at: read one byte more than allowed.
    QByteArray bytes = file.read(kMaxTlsFileBytes + 1);
    // A failed read can also return an empty array, so error() is what tells it from an empty
    // file.
    if (file.error() != QFileDevice::NoError)
        return Problem(TlsFileProblem::Unreadable, path, file.errorString());
    if (bytes.size() > kMaxTlsFileBytes)
        return Problem(TlsFileProblem::TooLarge, path);
    return bytes;
}

QDateTime AsDateTime(const ASN1_TIME* time) {
    tm parts{};
    if (ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    // tm counts years from 1900 and months from 0: tm_year 130 with tm_mon 0 becomes January 2030.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

std::optional<QSsl::KeyAlgorithm> QtAlgorithm(const EVP_PKEY* key) {
    switch (EVP_PKEY_get_base_id(key)) {
        case EVP_PKEY_RSA:
            return QSsl::Rsa;
        case EVP_PKEY_EC:
            return QSsl::Ec;
        case EVP_PKEY_DSA:
            return QSsl::Dsa;
        // An Ed25519 key, for example, ends here, and ReadTlsIdentity reports it as
        // UnsupportedKey.
        default:
            return std::nullopt;
    }
}

// TLS 1.3 has no other kind of suite; of TLS 1.2 only an ephemeral key exchange with an
// authenticated cipher keeps a recorded session unreadable once the key is known.
bool IsForwardSecretAead(const QSslCipher& cipher) {
    if (cipher.protocol() == QSsl::TlsV1_3)
        return true;
    const QString exchange = cipher.keyExchangeMethod();
    const QString encryption = cipher.encryptionMethod();
    // The encryption text goes on with the key size, as in AESGCM(256), hence the prefix test. An
    // ECDHE suite with AES-GCM passes; one with RSA key exchange or a CBC cipher does not.
    return (exchange == QLatin1String("ECDH") || exchange == QLatin1String("DH")) &&
           (encryption.startsWith(QLatin1String("AESGCM")) ||
            encryption.startsWith(QLatin1String("CHACHA20")));
}

}  // namespace

std::string TlsIdentity::Fingerprint() const {
    if (chain.isEmpty())
        return {};
    return chain.front().digest(QCryptographicHash::Sha256).toHex().toStdString();
}

QSslConfiguration TlsIdentity::ServerConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    QList<QSslCipher> ciphers = configuration.ciphers();
    // Filtering Qt's default list in place keeps its order of preference.
    ciphers.removeIf([](const QSslCipher& cipher) { return !IsForwardSecretAead(cipher); });
    configuration.setCiphers(ciphers);
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // The host asks no peer for a certificate: the system's authorities need not be loaded.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setCaCertificates({});
    return configuration;
}

TlsIdentityRead ReadTlsIdentity(const QString& certificateFile, const QString& keyFile) {
    const auto certificateRead = ReadBounded(certificateFile);
    if (!certificateRead.Ok())
        return Failed{certificateRead.problem()};
    // One file for both is read once, so certificate and key come from the same content. Only the
    // path text is compared: two spellings of one file merely cost a second read.
    const auto keyRead = keyFile == certificateFile ? certificateRead : ReadBounded(keyFile);
    if (!keyRead.Ok())
        return Failed{keyRead.problem()};
    const QByteArray& certificateBytes = certificateRead.value();
    const QByteArray& keyBytes = keyRead.value();

    // The error queue belongs to the thread and may hold leftovers of other OpenSSL calls, which
    // OpenSslReason could otherwise report as the cause here.
    ERR_clear_error();
    const Bio certificates = MemoryBio(certificateBytes);
    // The PEM reader skips blocks of other types and takes the first certificate, so a combined
    // file may hold key and certificate in either order.
    const Certificate leaf(PEM_read_bio_X509(certificates.get(), nullptr, NoPassphrase, nullptr));
    if (!leaf)
        return Problem(TlsFileProblem::NoCertificate, certificateFile, OpenSslReason());
    const Bio keys = MemoryBio(keyBytes);
    const Key key(PEM_read_bio_PrivateKey(keys.get(), nullptr, NoPassphrase, nullptr));
    if (!key)
        return Problem(TlsFileProblem::NoKey, keyFile, OpenSslReason());
    const auto algorithm = QtAlgorithm(key.get());
    if (!algorithm)
        return Problem(TlsFileProblem::UnsupportedKey, keyFile);
    if (X509_check_private_key(leaf.get(), key.get()) != 1)
        return Problem(TlsFileProblem::KeyMismatch, keyFile, OpenSslReason());
    // The comparison is negative for a time that has passed and positive for one still ahead.
    if (X509_cmp_current_time(X509_get0_notAfter(leaf.get())) < 0) {
        return Failed{TlsFileFailure{TlsFileProblem::Expired,
                                     certificateFile,
                                     {},
                                     AsDateTime(X509_get0_notAfter(leaf.get()))}};
    }
    if (X509_cmp_current_time(X509_get0_notBefore(leaf.get())) > 0) {
        return Failed{TlsFileFailure{TlsFileProblem::NotYetValid,
                                     certificateFile,
                                     {},
                                     AsDateTime(X509_get0_notBefore(leaf.get()))}};
    }

    // Handed to Qt as PEM: the key in the PKCS #8 form that Qt reads for every algorithm.
    const Bio keyOut(BIO_new(BIO_s_mem()));
    // The null cipher writes the key unencrypted, so Qt needs no passphrase to load it.
    if (PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
        1) {
        return Problem(TlsFileProblem::NoKey, keyFile, OpenSslReason());
    }
    char* keyPem = nullptr;
    // keyPem points into the buffer of keyOut; the QByteArray below copies it before keyOut is
    // freed.
    const long keyPemSize = BIO_get_mem_data(keyOut.get(), &keyPem);
    TlsIdentity identity;
    identity.key = QSslKey(QByteArray(keyPem, static_cast<qsizetype>(keyPemSize)), *algorithm,
                           QSsl::Pem, QSsl::PrivateKey);
    identity.chain = QSslCertificate::fromData(certificateBytes, QSsl::Pem);
    // Qt parses both again by itself and may refuse what OpenSSL accepted, so its results are
    // tested too.
    if (identity.key.isNull())
        return Problem(TlsFileProblem::UnsupportedKey, keyFile);
    if (identity.chain.isEmpty())
        return Problem(TlsFileProblem::NoCertificate, certificateFile);
    return identity;
}

QString TlsProtocolName(QSsl::SslProtocol protocol) {
    switch (protocol) {
        case QSsl::TlsV1_2:
            return QStringLiteral("TLS 1.2");
        case QSsl::TlsV1_3:
            return QStringLiteral("TLS 1.3");
        default:
            return QStringLiteral("TLS");
    }
}

}  // namespace kartoplan
