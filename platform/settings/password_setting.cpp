/*
 * Converts passwords between QString and the Windows-1252 bytes that ProtectedStore seals, and
 * moves the sealed blobs in and out of SettingsStore.
 */
#include "platform/settings/password_setting.h"

#include "platform/settings/protected_store.h"
#include "platform/settings/settings_store.h"
#include "protocol/windows1252.h"

namespace kartoplan {

std::optional<QString> UnprotectPassword(ProtectedStore& protector, QByteArrayView blob) {
    const auto plain = protector.Unprotect(blob);
    if (!plain)
        return std::nullopt;
    return QString::fromStdU16String(
        DecodeWindows1252(std::string_view(plain->constData(), plain->size())));
}

QString ReadPassword(const SettingsStore& settings, ProtectedStore& protector,
                     const QString& name) {
    // A binary value decides alone: if it cannot be unprotected the password is empty, and the
    // plain string is not tried.
    if (const auto blob = settings.ReadBinary(name))
        return UnprotectPassword(protector, *blob).value_or(QString());
    return settings.ReadString(name).value_or(QString());
}

bool WritePassword(SettingsStore& settings, ProtectedStore& protector, const QString& name,
                   const QString& password) {
    const std::string bytes = EncodeWindows1252(password.toStdU16String());
    const auto blob =
        protector.Protect(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!blob) {
        // The empty value is shorter than any blob, so Unprotect turns it down before it looks for
        // a key.
        settings.WriteBinary(name, QByteArray());
        return false;
    }
    return settings.WriteBinary(name, *blob);
}

}  // namespace kartoplan
