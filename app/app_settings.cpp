#include "app/app_settings.h"

#include <QtGlobal>

namespace kartoplan {

bool AppSettings::TakeVersionChanged() {
    const QString current = QString::fromLatin1(kProgramVersion);
    const auto stored = store_.ReadString(QStringLiteral("Version"));
    // A store that cannot be written still lets the program start.
    store_.WriteString(QStringLiteral("Version"), current);
    return stored != current;
}

bool AppSettings::ReadToggle(const QString& name, bool byDefault) const {
    const auto stored = store_.ReadInteger(name);
    return stored ? *stored != 0 : byDefault;
}

bool AppSettings::WriteToggle(const QString& name, bool on) {
    return store_.WriteInteger(name, on ? 1 : 0);
}

quint16 AppSettings::DiscoveryPort() const {
    const auto stored = store_.ReadInteger(QStringLiteral("DiscoveryPort"));
    if (!stored || *stored < 0 || *stored > 65535)
        return kDefaultDiscoveryPort;
    return static_cast<quint16>(*stored);
}

DiscoveryTarget AppSettings::FinderTarget() const {
    const quint16 port = DiscoveryPort();
    QString text = QStringLiteral("255.255.255.255");
    if (qEnvironmentVariableIsSet(kDiscoveryAddressVariable))
        text = qEnvironmentVariable(kDiscoveryAddressVariable);
    else if (const auto stored = store_.ReadString(QStringLiteral("DiscoveryAddress")))
        text = *stored;
    const QHostAddress address(text.trimmed());
    if (port == 0 || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {QHostAddress(), port};
    return {address, port};
}

}  // namespace kartoplan
