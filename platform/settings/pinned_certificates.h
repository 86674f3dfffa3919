#pragma once
// The certificate fingerprints pinned per address (session/certificate_pins.h) in the settings
// value "PinnedCertificates", read at each look-up and written whole, so two copies of the
// program do not keep stale lists apart. QSettings writes its file atomically.

#include <QString>
#include <cstdint>
#include <string>

namespace kartoplan {

class SettingsStore;

class PinnedCertificates {
  public:
    explicit PinnedCertificates(SettingsStore& settings) : settings_(settings) {}

    // The fingerprint pinned for host and port (stored form), empty when none.
    std::string Find(const QString& host, uint16_t port) const;
    // False when the store refused the value.
    bool Keep(const QString& host, uint16_t port, const std::string& fingerprint);

  private:
    SettingsStore& settings_;
};

}  // namespace kartoplan
