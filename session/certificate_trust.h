#pragma once
// Whether the client goes on with the certificate a host presents during the TLS handshake. A
// certificate that an authority this machine trusts made out for the address joined is taken
// as it is; one that is not (a host's own, self-signed one) is taken when the link named its
// fingerprint or when it is the one pinned for the address, and asked about once when nothing
// is known of the address. A link's fingerprint is always checked, pinned or not.

#include <string>
#include <string_view>

namespace kartoplan {

struct PresentedCertificate {
    std::string fingerprint;    // its stored form (certificate_fingerprint.h)
    bool chainTrusted = false;  // it leads to an authority this machine trusts
    bool nameMatches = false;   // it is made out for the host name or address joined
    bool otherProblem = false;  // expired, not valid yet, revoked or otherwise bad
};

enum class CertificateVerdict {
    Trusted,        // verified by an authority for this name, or the one pinned
    TrustedByLink,  // the one the link named, not verified by an authority: worth pinning
    AskFirstUse,    // nothing known of it or of the address: the user decides once
    NotTheLinks,    // another one than the link named
    Changed,        // another one than pinned for the address; only the user replaces the pin
    OtherName,      // verified by an authority, but made out for another name
    Invalid,        // expired or otherwise bad, and neither named by the link nor pinned
};

// linkFingerprint and pinned: stored forms, empty for none.
CertificateVerdict JudgeCertificate(const PresentedCertificate& presented,
                                    std::string_view linkFingerprint, std::string_view pinned);

// The connection goes on.
bool Accepts(CertificateVerdict verdict);

}  // namespace kartoplan
