/*
 * Turns the integers and strings of the store into typed settings and puts defaults in place of
 * unusable values. Nothing is cached, so each getter reads the store anew.
 */
#include "app/app_settings.h"

#include <QtGlobal>
#include <cmath>

namespace kartoplan {

bool AppSettings::TakeVersionChanged() {
    const QString current = QString::fromLatin1(kProgramVersion);
    // Must come before the write, or the comparison below would find the version just stored. A
    // missing entry is an empty optional and so differs from any string.
    const auto stored = store_.ReadString(QStringLiteral("Version"));
    // A store that cannot be written still lets the program start.
    store_.WriteString(QStringLiteral("Version"), current);
    return stored != current;
}

bool AppSettings::ReadToggle(const QString& name, bool whenMissing) const {
    const auto stored = store_.ReadInteger(name);
    return stored ? *stored != 0 : whenMissing;
}

std::optional<double> AppSettings::MapZoom() const {
    const auto stored = store_.ReadInteger(QStringLiteral("MapZoom"));
    if (!stored || *stored < 25 || *stored > 400)
        return std::nullopt;
    return *stored / 100.0;
}

bool AppSettings::WriteMapZoom(double factor) {
    // Rounding matters: 1.15 * 100 is slightly below 115 as a double, and a plain cast would store
    // 114.
    return store_.WriteInteger(QStringLiteral("MapZoom"),
                               static_cast<int>(std::lround(factor * 100)));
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
    // A variable that is set but empty still wins; it parses to no address, so nobody is asked.
    if (qEnvironmentVariableIsSet(kDiscoveryAddressVariable))
        text = qEnvironmentVariable(kDiscoveryAddressVariable);
    else if (const auto stored = store_.ReadString(QStringLiteral("DiscoveryAddress")))
        text = *stored;
    // QHostAddress parses numeric addresses only and looks up no host names.
    const QHostAddress address(text.trimmed());
    if (port == 0 || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {QHostAddress(), port};
    return {address, port};
}

}  // namespace kartoplan
