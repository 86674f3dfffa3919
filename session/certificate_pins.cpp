/*
 * Keeps address and fingerprint pairs in order of last use and turns them into text and back.
 * Lookup compares whole strings, so an address has to be built with PinAddress before it goes to
 * Find or Keep; otherwise a capital letter in the host would miss its pin.
 */
#include "session/certificate_pins.h"

#include <algorithm>

#include "session/certificate_fingerprint.h"
#include "session/join_link.h"

namespace kartoplan {
namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "host:port" as PinAddress writes it: a link's host in lower case and a port of its own.
bool IsPinAddress(std::string_view address) {
    const JoinLink link = ParseJoinLink(address);
    // The address is taken apart, rebuilt and must come out identical. This refuses a host in
    // capitals or a port with a leading zero, which Find could never match.
    return link.problem.empty() && link.port && PinAddress(link.host, *link.port) == address;
}

}  // namespace

std::string PinAddress(std::string_view host, uint16_t port) {
    std::string address;
    // Six more bytes hold the colon and the up to five digits of a 16-bit port.
    address.reserve(host.size() + 6);
    for (const char c : host)
        address.push_back(LowerAscii(c));
    address.push_back(':');
    address.append(std::to_string(port));
    return address;
}

CertificatePins CertificatePins::Read(std::string_view text) {
    CertificatePins pins;
    while (!text.empty() && pins.pins_.size() < kMaxPinnedCertificates) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // On a last line without a newline, end equals the size, and the limit keeps the prefix
        // from reaching one past the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            continue;
        const std::string_view address = line.substr(0, blank);
        const auto fingerprint = ParseFingerprint(line.substr(blank + 1));
        // The first line for an address wins, as it is the most recent one; later duplicates are
        // dropped.
        if (fingerprint && IsPinAddress(address) && pins.Find(address).empty())
            pins.pins_.push_back({std::string(address), *fingerprint});
    }
    return pins;
}

std::string CertificatePins::Text() const {
    std::string text;
    for (const Pin& pin : pins_) {
        if (!text.empty())
            text.push_back('\n');
        text += pin.address + " " + pin.fingerprint;
    }
    return text;
}

std::string CertificatePins::Find(std::string_view address) const {
    const auto it = std::find_if(pins_.begin(), pins_.end(),
                                 [address](const Pin& pin) { return pin.address == address; });
    return it == pins_.end() ? std::string() : it->fingerprint;
}

void CertificatePins::Keep(std::string_view address, std::string_view fingerprint) {
    // Erasing before inserting keeps one pin per address and moves a known one to the front, so
    // the cut below takes the least recent.
    std::erase_if(pins_, [address](const Pin& pin) { return pin.address == address; });
    pins_.insert(pins_.begin(), {std::string(address), std::string(fingerprint)});
    if (pins_.size() > kMaxPinnedCertificates)
        pins_.resize(kMaxPinnedCertificates);
}

}  // namespace kartoplan
