#pragma once
// Keyring over QtKeychain: the Secret Service or KWallet on Linux, the credential store on
// Windows. Entries are kept under the service name given here.

#include "platform/settings/keyring.h"

namespace kartoplan {

class QtKeyring final : public Keyring {
  public:
    explicit QtKeyring(QString service);

    void Read(const QString& name, Reply reply) override;
    void Write(const QString& name, const QString& password, Reply reply) override;

  private:
    QString service_;
};

}  // namespace kartoplan
