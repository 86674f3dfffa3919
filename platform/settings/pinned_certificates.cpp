/*
 * Looks up and stores certificate fingerprints by address, holding no copy of the list in memory:
 * both methods parse the settings value afresh.
 */
#include "platform/settings/pinned_certificates.h"

#include "platform/settings/settings_store.h"
#include "session/certificate_pins.h"

namespace kartoplan {
namespace {

const QString kSetting = QStringLiteral("PinnedCertificates");

// The stored text is ASCII; anything else in it only spoils its own lines.
CertificatePins ReadPins(const SettingsStore& settings) {
    return CertificatePins::Read(settings.ReadString(kSetting).value_or(QString()).toStdString());
}

std::string AddressOf(const QString& host, uint16_t port) {
    return PinAddress(host.toStdString(), port);
}

}  // namespace

std::string PinnedCertificates::Find(const QString& host, uint16_t port) const {
    return ReadPins(settings_).Find(AddressOf(host, port));
}

bool PinnedCertificates::Keep(const QString& host, uint16_t port, const std::string& fingerprint) {
    // The list is read again before the change, so pins that another copy of the program has
    // stored since are written back with it.
    CertificatePins pins = ReadPins(settings_);
    pins.Keep(AddressOf(host, port), fingerprint);
    return settings_.WriteString(kSetting, QString::fromStdString(pins.Text()));
}

}  // namespace kartoplan
