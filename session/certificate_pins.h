#pragma once
// The certificate fingerprints pinned per address, kept as one text: a line per address,
// "HOST:PORT FINGERPRINT" (the host in lower case, the fingerprint in its stored form), the
// address pinned or used last first, at most kMaxPinnedCertificates lines. Read back, a line of
// any other shape is left out, so a damaged value costs its damaged lines only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

inline constexpr std::size_t kMaxPinnedCertificates = 64;

// The address a pin is kept under.
std::string PinAddress(std::string_view host, uint16_t port);

class CertificatePins {
  public:
    // Reads at most kMaxPinnedCertificates good lines; linear in the text's length.
    static CertificatePins Read(std::string_view text);
    std::string Text() const;

    // The fingerprint pinned for the address, empty when none.
    std::string Find(std::string_view address) const;
    // Pins the fingerprint for the address, first, replacing an earlier one; the line read
    // longest ago goes beyond kMaxPinnedCertificates.
    void Keep(std::string_view address, std::string_view fingerprint);

  private:
    struct Pin {
        std::string address;
        std::string fingerprint;
    };
    std::vector<Pin> pins_;
};

}  // namespace kartoplan
