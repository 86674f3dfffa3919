#pragma once
// A password kept under a settings value: always written as a protected binary value, never in
// the clear. Reading takes a protected value (empty when it cannot be unprotected) and also the
// plain string that earlier versions wrote, which the next write replaces.

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kartoplan {

class ProtectedStore;
class SettingsStore;

// Nothing when the blob was not made with this protector's key.
std::optional<QString> UnprotectPassword(ProtectedStore& protector, QByteArrayView blob);

QString ReadPassword(const SettingsStore& settings, ProtectedStore& protector, const QString& name);

// False when nothing protected could be written. When protection itself is unavailable an
// empty binary value is written instead, so no older plain value stays behind.
bool WritePassword(SettingsStore& settings, ProtectedStore& protector, const QString& name,
                   const QString& password);

}  // namespace kartoplan
