/*
 * Hands a host its TLS key and certificate from one PEM file, creating that file only when none
 * exists at the path. Creation runs in a fixed order: the PEM text is built in memory, the folder
 * is made, and the text is stored under its final name. Whether the file was found or just made,
 * the result comes from reading it back, so both cases pass through the same ReadTlsIdentity call.
 * A failure before that read returns as CannotStore with the path and the reason from OpenSSL or
 * the system.
 */
#include "platform/net/self_signed_identity.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>

namespace kartoplan {
namespace {

// Counted from now, not from the backdated start, so the certificate's whole span is 3651 days.
constexpr int kValidDays = 3650;
// A clock a little behind ours still takes the certificate at once.
constexpr long kBackdateSeconds = 24 * 60 * 60;
constexpr const char* kCommonName = "Kartoplan session host";

struct Freer {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
    void operator()(BIGNUM* number) const { BN_free(number); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};
template <typename T>
using Owned = std::unique_ptr<T, Freer>;

// Reads errno, so call it before any other call that may overwrite it.
QString SystemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Takes the newest entry of the thread's error queue, then empties the queue so that a later
// failure isn't blamed on an old entry.
QString OpenSslReason() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    return code == 0 ? QStringLiteral("OpenSSL failed")
                     : QString::fromLatin1(ERR_reason_error_string(code));
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension made here is still ours to free.
bool AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Owned<X509_EXTENSION> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, const_cast<char*>(value)));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// The key and the certificate as one PEM text, or OpenSSL's reason.
Result<QByteArray, QString> MakePem() {
    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    const Owned<X509> certificate(X509_new());
    const Owned<BIGNUM> serial(BN_new());
    // The chain stops at the first failure, so later calls never see a null object. Version 2
    // means X.509 v3, as the field counts from zero, and extensions need v3. A serial of at most
    // 127 bits stays positive in 16 bytes.
    bool made = key && certificate && serial && X509_set_version(certificate.get(), 2) == 1 &&
                BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) &&
                X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kBackdateSeconds) &&
                X509_time_adj_ex(X509_getm_notAfter(certificate.get()), kValidDays, 0, nullptr) &&
                X509_set_pubkey(certificate.get(), key.get()) == 1;
    // The public key must already be set, since the "hash" key identifier is computed from it.
    // Signing comes last because the signature covers all the fields before it; X509_sign returns
    // the signature's length, hence the test for more than 0.
    if (made) {
        X509_NAME* name = X509_get_subject_name(certificate.get());
        made = X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char*>(kCommonName), -1,
                                          -1, 0) == 1 &&
               X509_set_issuer_name(certificate.get(), name) == 1 &&
               AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE") &&
               AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature") &&
               AddExtension(certificate.get(), NID_ext_key_usage, "serverAuth") &&
               AddExtension(certificate.get(), NID_subject_key_identifier, "hash") &&
               X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0;
    }
    const Owned<BIO> out(BIO_new(BIO_s_mem()));
    // The null cipher writes the private key unencrypted, so only the file's mode guards it.
    made = made && out &&
           PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ==
               1 &&
           PEM_write_bio_X509(out.get(), certificate.get()) == 1;
    if (!made)
        return Failed{OpenSslReason()};
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // Copies the bytes, which belong to the BIO and go when it is freed on return.
    return QByteArray(data, static_cast<qsizetype>(size));
}

// Carries on after a short write: if 600 of 1000 bytes are taken, the next round offers the
// remaining 400. An interrupted call is repeated.
bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    auto left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Written under a temporary name and linked into place: a reader never sees half a file, and
// of two copies making one at once, both go on with the one linked first. Gives whether it is
// ours, this one.
Result<bool, QString> Store(const QString& path, const QByteArray& pem) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp." + QByteArray::number(getpid());
    // O_EXCL refuses a name already present, and mode 0600 applies from creation, before any key
    // byte is written.
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Failed{SystemReason()};
    // Synced before linking, so the final name isn't given to contents that have yet to reach the
    // disk.
    const bool written = WriteAll(fd, pem) && ::fsync(fd) == 0;
    QString problem;
    if (!written)
        problem = SystemReason();
    ::close(fd);
    // Unlike a rename, link fails with EEXIST instead of replacing a target that is there.
    const bool ours = written && ::link(temporary.constData(), target.constData()) == 0;
    const bool linked = ours || (written && errno == EEXIST);
    if (written && !linked)
        problem = SystemReason();
    ::unlink(temporary.constData());
    if (!linked)
        return Failed{std::move(problem)};
    return ours;
}

// Missing parents get default permissions; only the last folder is made with 0700. One that exists
// already keeps its mode.
Result<void, QString> MakePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return {};
    const QFileInfo info(folder);
    if (!QDir().mkpath(info.absolutePath()) ||
        (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)) {
        return Failed{SystemReason()};
    }
    return {};
}

}  // namespace

TlsIdentityRead SelfSignedIdentity(const QString& folder, bool* made) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(kSelfSignedFileName);
    if (made != nullptr)
        *made = false;
    if (!QFileInfo::exists(path)) {
        const auto cannotStore = [&path](const QString& problem) {
            return Failed{TlsFileFailure{TlsFileProblem::CannotStore, path, problem}};
        };
        const auto pem = MakePem();
        if (!pem.Ok())
            return cannotStore(pem.problem());
        if (const auto folderMade = MakePrivateFolder(folder); !folderMade.Ok())
            return cannotStore(folderMade.problem());
        const auto stored = Store(path, pem.value());
        if (!stored.Ok())
            return cannotStore(stored.problem());
        if (made != nullptr)
            *made = stored.value();
    }
    // One path serves twice because the file holds both certificate and key. If another copy
    // linked first, this reads that copy's identity and drops the one made here.
    return ReadTlsIdentity(path, path);
}

}  // namespace kartoplan
