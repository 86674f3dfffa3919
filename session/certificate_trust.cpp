/*
 * Weighs a presented certificate against the link's fingerprint, then the authorities, then the
 * pin, and the first that settles the matter gives the verdict. The order carries the meaning, so
 * the checks can't be swapped freely.
 */
#include "session/certificate_trust.h"

namespace kartoplan {

CertificateVerdict JudgeCertificate(const PresentedCertificate& presented,
                                    std::string_view linkFingerprint, std::string_view pinned) {
    const bool verified =
        presented.chainTrusted && presented.nameMatches && !presented.otherProblem;
    if (!linkFingerprint.empty()) {
        // This comes before the result of verification is used: even a certificate an authority
        // vouches for is refused when the link named another.
        if (presented.fingerprint != linkFingerprint)
            return CertificateVerdict::NotTheLinks;
        return verified ? CertificateVerdict::Trusted : CertificateVerdict::TrustedByLink;
    }
    // Being ahead of the pin check, this lets a host move to a verified certificate without being
    // reported as Changed.
    if (verified)
        return CertificateVerdict::Trusted;
    // A pin trusts the key itself: an expired or unverifiable certificate pinned stays trusted.
    if (!pinned.empty())
        return presented.fingerprint == pinned ? CertificateVerdict::Trusted
                                               : CertificateVerdict::Changed;
    if (presented.chainTrusted && !presented.nameMatches)
        return CertificateVerdict::OtherName;
    if (presented.otherProblem)
        return CertificateVerdict::Invalid;
    return CertificateVerdict::AskFirstUse;
}

bool Accepts(CertificateVerdict verdict) {
    return verdict == CertificateVerdict::Trusted || verdict == CertificateVerdict::TrustedByLink;
}

}  // namespace kartoplan
