#pragma once
// A key of named values typed like the registry: strings, 32-bit integers and binary values.
// On Linux a QSettings file in the user's XDG config folder, on Windows the registry key.
// Readers get nothing for a missing value, a value of another type or an unreadable store;
// writers report failure so the caller can show it.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace kartoplan {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    virtual bool Contains(const QString& name) const = 0;
    virtual std::optional<QString> ReadString(const QString& name) const = 0;
    virtual std::optional<int32_t> ReadInteger(const QString& name) const = 0;
    virtual std::optional<QByteArray> ReadBinary(const QString& name) const = 0;

    // False when the value could not be written.
    virtual bool WriteString(const QString& name, const QString& value) = 0;
    virtual bool WriteInteger(const QString& name, int32_t value) = 0;
    virtual bool WriteBinary(const QString& name, const QByteArray& value) = 0;
};

}  // namespace kartoplan
