/*
 * Encrypts small secrets with libsodium's secretbox under a random key kept in a private file.
 * Protect and Unprotect both go through LoadKey, which reads the key once and keeps it in memory
 * until the destructor wipes it. Only Protect may create the key file. A failure is not
 * remembered, so the next call tries the file again.
 */
#include "platform/settings/protected_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace kartoplan {
namespace {

// The header declares key_ with a plain 32; this ties that number to libsodium's.
static_assert(crypto_secretbox_KEYBYTES == 32);

constexpr char kVersion = 1;
constexpr auto kKeyFileName = "password.key";
// 1 version byte and 24 nonce bytes make 25; with the 16-byte authenticator, an 8-byte password
// becomes a 49-byte blob.
constexpr qsizetype kHeader = 1 + crypto_secretbox_NONCEBYTES;

// The key file is trusted only when it is this user's regular file that nobody else can read.
bool IsPrivateKeyFile(int fd) {
    struct stat info {};
    // Asking the open descriptor rather than the path ensures that the file checked is the file
    // read. The mask 077 refuses any group or other permission: 0600 passes, 0640 does not.
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0 && info.st_size == crypto_secretbox_KEYBYTES;
}

bool ReadAll(int fd, unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = read(fd, data, size);
        // read may deliver less than asked, hence the loop; an end of file before `size` bytes
        // counts as failure.
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool MakePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) == 0)
        return true;
    // The parent is missing: it is made first, then the folder itself. EEXIST then means another
    // copy was quicker.
    if (errno == ENOENT) {
        const QFileInfo info(folder);
        if (!QDir().mkpath(info.absolutePath()))
            return false;
        return mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
    }
    return errno == EEXIST;
}

}  // namespace

ProtectedStore::ProtectedStore(QString folder) : folder_(std::move(folder)) {}

ProtectedStore::~ProtectedStore() {
    sodium_memzero(key_.data(), key_.size());
}

bool ProtectedStore::LoadKey(bool create) {
    if (haveKey_)
        return true;
    if (sodium_init() < 0)
        return false;
    const QByteArray path = QFile::encodeName(folder_ + QLatin1Char('/') + kKeyFileName);

    int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Only a missing file leads to a new key; one that exists but cannot be opened is left alone,
    // since blobs may depend on it.
    if (fd < 0 && errno == ENOENT && create && MakePrivateFolder(folder_)) {
        // Written under a temporary name and linked into place, so a reader never sees half a
        // key and two copies starting at once agree on one key.
        const QByteArray temporary = path + ".tmp." + QByteArray::number(getpid());
        const int out =
            open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out >= 0) {
            std::array<unsigned char, crypto_secretbox_KEYBYTES> fresh{};
            crypto_secretbox_keygen(fresh.data());
            const bool written = WriteAll(out, fresh.data(), fresh.size()) && fsync(out) == 0;
            sodium_memzero(fresh.data(), fresh.size());
            close(out);
            // link fails when the name exists, where rename would replace a key already in use.
            if (written && link(temporary.constData(), path.constData()) != 0) {
                // Another copy linked its key first: that one is read below.
            }
            unlink(temporary.constData());
        }
        fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    haveKey_ = IsPrivateKeyFile(fd) && ReadAll(fd, key_.data(), key_.size());
    close(fd);
    // A read that broke off may have left part of a key behind.
    if (!haveKey_)
        sodium_memzero(key_.data(), key_.size());
    return haveKey_;
}

std::optional<QByteArray> ProtectedStore::Protect(QByteArrayView plain) {
    if (!LoadKey(true))
        return std::nullopt;
    QByteArray blob(kHeader + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    out[0] = kVersion;
    unsigned char* nonce = out + 1;
    // A fresh nonce for each blob is essential under one key; it also makes equal passwords give
    // different blobs.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + kHeader, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<unsigned long long>(plain.size()), nonce, key_.data());
    return blob;
}

std::optional<QByteArray> ProtectedStore::Unprotect(QByteArrayView blob) {
    // The length comes first: it keeps blob[0] within bounds and the plain size below from going
    // negative. The shortest blob accepted is 41 bytes, an empty secret.
    if (blob.size() < kHeader + qsizetype{crypto_secretbox_MACBYTES} || blob[0] != kVersion)
        return std::nullopt;
    // No key is created here, as a new one could not open an existing blob.
    if (!LoadKey(false))
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(blob.data());
    QByteArray plain(blob.size() - kHeader - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + kHeader,
                                   static_cast<unsigned long long>(blob.size() - kHeader), in + 1,
                                   key_.data()) != 0)
        return std::nullopt;
    return plain;
}

}  // namespace kartoplan
