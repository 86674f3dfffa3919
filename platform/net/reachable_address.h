#pragma once
// The address other machines of the network are likely to reach this one at, for the links a
// host hands out.

#include <QHostAddress>

namespace kartoplan {

// The first IPv4 address of an interface that is up and no loopback; 127.0.0.1 without one.
QHostAddress ReachableIPv4Address();

}  // namespace kartoplan
