/*
 * Walks the interfaces in the order Qt lists them and takes the first usable IPv4 address, so with
 * several networks that order decides.
 */
#include "platform/net/reachable_address.h"

#include <QNetworkInterface>

namespace kartoplan {

QHostAddress ReachableIPv4Address() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            // An interface with only IPv6 addresses yields nothing here, and the search goes on to
            // the next.
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address;
        }
    }
    return QHostAddress(QHostAddress::LocalHost);
}

}  // namespace kartoplan
