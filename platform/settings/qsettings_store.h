#pragma once
// SettingsStore over QSettings: the registry key "HKEY_CURRENT_USER\Software\Kartoplan" on
// Windows, an INI file "Kartoplan/Kartoplan.conf" in the user's XDG config folder elsewhere.

#include <QSettings>
#include <memory>

#include "platform/settings/settings_store.h"

namespace kartoplan {

class QSettingsStore final : public SettingsStore {
  public:
    // The current user's store.
    QSettingsStore();
    // An INI file at iniPath; tests use a throw-away one.
    explicit QSettingsStore(const QString& iniPath);
    ~QSettingsStore() override;

    // Where the user's store lives on this platform (a file path or a registry key).
    static QString UserStoreLocation();

    // False when the store could not be opened or read; every read then answers nothing.
    bool Readable() const { return readable_; }

    bool Contains(const QString& name) const override;
    std::optional<QString> ReadString(const QString& name) const override;
    std::optional<int32_t> ReadInteger(const QString& name) const override;
    std::optional<QByteArray> ReadBinary(const QString& name) const override;

    bool WriteString(const QString& name, const QString& value) override;
    bool WriteInteger(const QString& name, int32_t value) override;
    bool WriteBinary(const QString& name, const QByteArray& value) override;

  private:
    std::optional<QVariant> Read(const QString& name) const;
    bool Write(const QString& name, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
    bool readable_ = false;
};

}  // namespace kartoplan
