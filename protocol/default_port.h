#pragma once
// The port of a session when none is named: the host listens on it over TCP, and in UDP the
// same number is where the hosts of a machine answer the queries for sessions on the network.

#include <cstdint>

namespace kartoplan {

inline constexpr uint16_t kDefaultPort = 4199;

}  // namespace kartoplan
