#pragma once
// The program's own settings in the store: the version seen last and the on/off toggles,
// stored as 32-bit integers 1 and 0. Toggles are read once at start; afterwards the check
// marks of the menu are the settings and every toggle is written at once.

#include <QString>
#include <optional>

#include "platform/net/session_finder.h"
#include "platform/settings/settings_store.h"

namespace kartoplan {

inline constexpr char kProgramVersion[] = "beta4";
// Overrides the setting of where the join dialog looks for sessions; tests set it to 127.0.0.1.
inline constexpr char kDiscoveryAddressVariable[] = "KARTOPLAN_DISCOVERY_ADDRESS";

class AppSettings {
  public:
    explicit AppSettings(SettingsStore& store) : store_(store) {}

    // True when this version runs for the first time for this user (a missing or different
    // "Version"); stores this version in either case.
    bool TakeVersionChanged();

    // The state of a toggle at start: on when missing, unreadable or of another type, otherwise
    // on for any integer other than 0.
    // An opt-in toggle is off when missing instead.
    bool ReadToggle(const QString& name, bool whenMissing = true) const;

    // False when the store refused the value.
    bool WriteToggle(const QString& name, bool on);

    // "MapZoom": the map's zoom kept by hand, in percent; none when missing or out of range.
    std::optional<double> MapZoom() const;
    bool WriteMapZoom(double factor);

    // "DiscoveryPort": the UDP port a hosting window answers on and the join dialog asks; 4199
    // when missing or no port, 0 (stored as 0) for neither.
    quint16 DiscoveryPort() const;
    // Where the join dialog asks: the address in KARTOPLAN_DISCOVERY_ADDRESS when set, else
    // "DiscoveryAddress", else the broadcast address. An address that is no IPv4 address, or
    // a discovery port of 0, asks nobody.
    DiscoveryTarget FinderTarget() const;

    SettingsStore& Store() { return store_; }

  private:
    SettingsStore& store_;
};

}  // namespace kartoplan
