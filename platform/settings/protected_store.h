#pragma once
// Per-user protection of stored secrets: a blob made here can be read back only with this
// user's key, a random key kept in a file of mode 0600 in the folder given (the user's data
// folder, away from the settings the blobs are kept in). Opening no file is needed to read
// nothing; the key is made at the first Protect.
//
// Blob: one version byte, the nonce, then the authenticated ciphertext (XSalsa20-Poly1305).
// A blob made with another key, cut short or changed in any byte unprotects to nothing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace kartoplan {

class ProtectedStore {
  public:
    // `folder` holds the key file; it is created with mode 0700 when missing.
    explicit ProtectedStore(QString folder);
    ~ProtectedStore();
    ProtectedStore(const ProtectedStore&) = delete;
    ProtectedStore& operator=(const ProtectedStore&) = delete;

    // Nothing when no key can be made or read (the folder or key file is unusable).
    std::optional<QByteArray> Protect(QByteArrayView plain);
    std::optional<QByteArray> Unprotect(QByteArrayView blob);

  private:
    bool LoadKey(bool create);

    QString folder_;
    std::array<unsigned char, 32> key_{};
    bool haveKey_ = false;
};

}  // namespace kartoplan
