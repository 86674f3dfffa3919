// The client's judgement of a host's certificate: the pinning table (a link with the right
// fingerprint, with a wrong one, none then trust on first use, a changed certificate), and
// what an authority's verification changes in it.
#include <gtest/gtest.h>

#include <string>

#include "session/certificate_fingerprint.h"
#include "session/certificate_trust.h"

namespace kartoplan {
namespace {

// Two well-formed fingerprints that differ: kSeen is the one every presented certificate carries,
// while kOther stands for a link or pin that does not match.
const std::string kSeen(64, 'a');
const std::string kOther(64, 'b');

TEST(CertificateTrust, ThePinningTable) {
    struct Case {
        const char* what;
        // The certificates below differ only in the three flags behind the fingerprint: verified
        // sets the first two, forAnotherName only the first, expired only the last.
        PresentedCertificate presented;
        // An empty link or pinned text means that no fingerprint is known from that source.
        std::string link;
        std::string pinned;
        CertificateVerdict verdict;
    };
    const PresentedCertificate selfSigned{kSeen, false, false, false};
    const PresentedCertificate verified{kSeen, true, true, false};
    const PresentedCertificate forAnotherName{kSeen, true, false, false};
    const PresentedCertificate expired{kSeen, false, false, true};
    // The rows fix an order of precedence. A link that names another fingerprint refuses even a
    // verified or pinned certificate. After that a full verification outweighs a differing pin,
    // and a matching pin outweighs a wrong name or an expiry. Only with neither link nor pin does
    // the certificate's own state decide between OtherName, Invalid and AskFirstUse.
    const Case cases[] = {
        {"the link's fingerprint", selfSigned, kSeen, "", CertificateVerdict::TrustedByLink},
        {"the link's, pinned already", selfSigned, kSeen, kSeen, CertificateVerdict::TrustedByLink},
        {"another one than the link's", selfSigned, kOther, "", CertificateVerdict::NotTheLinks},
        {"the link wins over the pin", selfSigned, kOther, kSeen, CertificateVerdict::NotTheLinks},
        {"none known: asked once", selfSigned, "", "", CertificateVerdict::AskFirstUse},
        {"the pinned one", selfSigned, "", kSeen, CertificateVerdict::Trusted},
        {"another one than pinned", selfSigned, "", kOther, CertificateVerdict::Changed},
        {"verified by an authority", verified, "", "", CertificateVerdict::Trusted},
        {"verified, and pinned otherwise", verified, "", kOther, CertificateVerdict::Trusted},
        {"verified, and named by the link", verified, kSeen, "", CertificateVerdict::Trusted},
        {"verified, but not the link's", verified, kOther, "", CertificateVerdict::NotTheLinks},
        {"made out for another name", forAnotherName, "", "", CertificateVerdict::OtherName},
        {"another name, but pinned", forAnotherName, "", kSeen, CertificateVerdict::Trusted},
        {"expired", expired, "", "", CertificateVerdict::Invalid},
        {"expired, but pinned", expired, "", kSeen, CertificateVerdict::Trusted},
        {"expired, and pinned otherwise", expired, "", kOther, CertificateVerdict::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CertificateVerdict verdict = JudgeCertificate(c.presented, c.link, c.pinned);
        EXPECT_EQ(verdict, c.verdict);
        // Accepts is checked on every row, so AskFirstUse and OtherName are shown not to count as
        // accepted by themselves.
        EXPECT_EQ(Accepts(verdict), c.verdict == CertificateVerdict::Trusted ||
                                        c.verdict == CertificateVerdict::TrustedByLink);
    }
}

TEST(CertificateFingerprint, StoredFormAndGroups) {
    const std::string upper = "3F2A9C01" + std::string(56, 'E');
    EXPECT_EQ(ParseFingerprint(upper), "3f2a9c01" + std::string(56, 'e'));
    // One digit short, one too many, then a non-hexadecimal digit at the right length. The text
    // with the colon is also 64 characters long (5 + 59), so a check of the length alone would let
    // it through.
    for (const std::string& bad :
         {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g",
          "3f:2a" + std::string(59, 'a'), std::string()}) {
        EXPECT_FALSE(ParseFingerprint(bad)) << bad;
    }
    const std::string grouped = GroupedFingerprint(*ParseFingerprint(upper));
    EXPECT_EQ(grouped.substr(0, 15), "3f2a 9c01 eeee ");
    // 64 digits in groups of four make 16 groups with 15 blanks between them and none at the end,
    // 79 characters in all.
    EXPECT_EQ(grouped.size(), 64u + 15u);
}

}  // namespace
}  // namespace kartoplan
