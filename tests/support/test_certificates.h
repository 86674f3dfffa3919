/*
 * A CertificateRequest holds the subject, validity and role, and MakeCertificate turns it into a
 * signed certificate with a fresh P-256 key, kept both as an OpenSSL object and as PEM text. For a
 * chain, make the authority first and pass it as the signer of the next one, which takes its
 * issuer name and signature from it. WriteFile then puts the PEM texts where a program can load
 * them.
 */
#pragma once
// Certificates for the TLS tests, made with OpenSSL as an administrator or a certificate
// authority would: a test authority and certificates it signs for a name, self-signed ones,
// expired or not yet valid ones, and keys that belong to none of them. Written as PEM files
// into a folder of the test.
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QSslCertificate>
#include <QString>
#include <memory>
#include <string>

namespace kartoplan::test {

struct PemKey {
    // Copies of a PemKey share this one key; EVP_PKEY_free runs when the last of them goes.
    std::shared_ptr<EVP_PKEY> key;
    QByteArray pem;
};

inline PemKey MakeKey() {
    std::shared_ptr<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    // data points into the BIO's own buffer, so the bytes are copied into the QByteArray before
    // the BIO is freed on return.
    const long size = BIO_get_mem_data(out.get(), &data);
    return {key, QByteArray(data, static_cast<qsizetype>(size))};
}

struct CertificateRequest {
    std::string commonName = "Kartoplan test";
    std::string dnsName;        // subjectAltName DNS entry; empty for none
    long validFromDays = -1;    // from now
    long validUntilDays = 365;  // from now
    bool authority = false;     // may sign others
};

// ValidDuring(-10, -1) gives a certificate that expired yesterday, ValidDuring(1, 10) one that
// becomes valid tomorrow.
inline CertificateRequest ValidDuring(long fromDays, long untilDays) {
    CertificateRequest request;
    request.validFromDays = fromDays;
    request.validUntilDays = untilDays;
    return request;
}

inline CertificateRequest MadeOutFor(const std::string& dnsName) {
    CertificateRequest request;
    request.commonName = dnsName;
    request.dnsName = dnsName;
    return request;
}

inline CertificateRequest Authority() {
    CertificateRequest request;
    request.commonName = "Kartoplan test authority";
    request.authority = true;
    return request;
}

struct TestCertificate {
    PemKey key;
    QByteArray pem;
    std::shared_ptr<X509> x509;

    // SHA-256 over the certificate's binary form as 64 lower-case hex digits, the same form
    // RawPeer::Fingerprint() returns, so the two compare directly.
    std::string Fingerprint() const {
        return QSslCertificate(pem).digest(QCryptographicHash::Sha256).toHex().toStdString();
    }
};

inline void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension =
        X509V3_EXT_conf_nid(nullptr, &context, nid, const_cast<char*>(value));
    // X509_add_ext appends (-1) a copy, so the extension made here still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Signed by `by`, or by its own key without one.
inline TestCertificate MakeCertificate(const CertificateRequest& request,
                                       const TestCertificate* by = nullptr) {
    TestCertificate made{MakeKey(), {}, {}};
    made.x509.reset(X509_new(), X509_free);
    X509* x = made.x509.get();
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(x, 2);
    static long serial = 1;
    // The counter lasts as long as the process, so certificates of one issuer differ in serial;
    // the first gets 2.
    ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial);
    // The offset is in seconds from now: the default of -1 day becomes -86400.
    X509_gmtime_adj(X509_getm_notBefore(x), request.validFromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(x), request.validUntilDays * 86400);
    X509_set_pubkey(x, made.key.key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(request.commonName.c_str()),
                               -1, -1, 0);
    // Without a signer the certificate is its own issuer, so its subject must be filled in before
    // the name is copied from it.
    X509* issuer = by != nullptr ? by->x509.get() : x;
    X509_set_issuer_name(x, X509_get_subject_name(issuer));
    AddExtension(x, issuer, NID_basic_constraints,
                 request.authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    if (request.authority)
        AddExtension(x, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (!request.dnsName.empty())
        AddExtension(x, issuer, NID_subject_alt_name, ("DNS:" + request.dnsName).c_str());
    // Signing comes after every field and extension, since the signature covers them all; a later
    // change would make it invalid.
    X509_sign(x, by != nullptr ? by->key.key.get() : made.key.key.get(), EVP_sha256());
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(out.get(), x);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    made.pem = QByteArray(data, static_cast<qsizetype>(size));
    return made;
}

// Replaces an existing file and hands the path back, so a call can stand where a path is expected.
inline QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

}  // namespace kartoplan::test
