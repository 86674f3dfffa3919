/*
 * Builds and reads the two datagrams by which a finder and a host meet, working on text alone,
 * with no socket and no state kept. On the finder's side the nonce from FormatDiscoveryNonce goes
 * into MakeDiscoveryQuery, and the same nonce must later be handed to ParseDiscoveryAnswer. On the
 * host's side IsDiscoveryQuery has to accept a datagram before QueryNonce reads it; the nonce
 * found there goes into MakeDiscoveryAnswer together with an advert such as AdvertOf makes.
 */
#include "session/discovery.h"

#include <algorithm>

#include "session/session_host.h"

namespace kartoplan {
namespace {

bool IsControlByte(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes; as
    // unsigned char they stay above 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Digits only, at most maxDigits of them, no more than maxValue.
std::optional<uint32_t> ParseCount(std::string_view field, std::size_t maxDigits,
                                   uint32_t maxValue) {
    // The digit limit also keeps the sum below from overflowing: with the 5 or 6 digits asked for
    // here it stays under 1000000. Leading zeros pass, so "00080" gives 80.
    if (field.empty() || field.size() > maxDigits)
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > maxValue)
        return std::nullopt;
    return value;
}

// Takes the next field closed by "&" off the front of rest.
std::optional<std::string_view> TakeField(std::string_view& rest) {
    const auto end = rest.find('&');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return field;
}

}  // namespace

SessionAdvert AdvertOf(const SessionHost& host, uint16_t port, bool encrypted) {
    return {host.Settings().sessionName, port, static_cast<uint32_t>(host.UserConnections().size()),
            !host.Settings().password.empty(), encrypted};
}

std::string FormatDiscoveryNonce(uint64_t bits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string nonce(kDiscoveryNonceDigits, '0');
    // Filled from the last digit backwards, lowest four bits first, so 0x2F gives fourteen zeros
    // and then "2f".
    for (std::size_t i = kDiscoveryNonceDigits; i-- > 0; bits >>= 4)
        nonce[i] = kDigits[bits & 0xF];
    return nonce;
}

std::string MakeDiscoveryQuery(std::string_view nonce) {
    std::string query(kDiscoveryQueryWord);
    query += nonce;
    query += '&';
    // The full length lets the query pass the host's length check: the longest answer is 18 + 129
    // + 6 + 7 + 4 + 17 = 181 bytes.
    query.resize(kMaxDiscoveryDatagram, '\0');
    return query;
}

bool IsDiscoveryQuery(std::string_view datagram) {
    return datagram.size() <= kMaxDiscoveryDatagram && datagram.starts_with(kDiscoveryQueryWord);
}

std::string_view QueryNonce(std::string_view query) {
    // substr throws when query is shorter than the word, hence the need for IsDiscoveryQuery
    // first. The nonce returned is a view into query and lives no longer than its bytes.
    const std::string_view padding = query.substr(kDiscoveryQueryWord.size());
    if (padding.size() <= kDiscoveryNonceDigits || padding[kDiscoveryNonceDigits] != '&')
        return {};
    const std::string_view nonce = padding.substr(0, kDiscoveryNonceDigits);
    const bool hex = std::all_of(nonce.begin(), nonce.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    return hex ? nonce : std::string_view();
}

std::string CleanAdvertName(std::string_view name) {
    std::string clean;
    for (const char c : name) {
        // Counts the bytes kept, not those read, so dropped characters use up none of the room.
        if (clean.size() == kMaxAdvertNameBytes)
            break;
        // An "&" in the name would close the field early and shift the port and all after it.
        if (c != '&' && !IsControlByte(c))
            clean.push_back(c);
    }
    return clean;
}

std::string MakeDiscoveryAnswer(const SessionAdvert& advert, std::string_view nonce) {
    std::string answer(kDiscoveryAnswerWord);
    answer += CleanAdvertName(advert.name);
    answer += '&';
    answer += std::to_string(advert.port);
    answer += '&';
    // ParseDiscoveryAnswer rejects an answer with a greater count, so a larger session is shown at
    // the cap.
    answer += std::to_string(std::min(advert.participants, kMaxAdvertParticipants));
    answer += '&';
    answer += advert.password ? "1&" : "0&";
    answer += advert.encrypted ? "1&" : "0&";
    if (!nonce.empty()) {
        answer += nonce;
        answer += '&';
    }
    return answer;
}

std::optional<SessionAdvert> ParseDiscoveryAnswer(std::string_view datagram,
                                                  std::string_view nonce) {
    if (datagram.size() > kMaxDiscoveryDatagram || !datagram.starts_with(kDiscoveryAnswerWord))
        return std::nullopt;
    std::string_view rest = datagram.substr(kDiscoveryAnswerWord.size());
    const auto name = TakeField(rest);
    const auto port = TakeField(rest);
    const auto participants = TakeField(rest);
    const auto password = TakeField(rest);
    const auto encrypted = password ? TakeField(rest) : std::nullopt;
    // Past ENCRYPTED, an echo that is not our nonce answers someone else's query, or none.
    const auto echo = encrypted ? TakeField(rest) : std::nullopt;
    // A TakeField that fails leaves rest without any "&", so those after it fail too. A password
    // field therefore proves that name, port and participants are there and may be dereferenced.
    if (!password || name->size() > kMaxAdvertNameBytes || (echo && *echo != nonce))
        return std::nullopt;
    for (const char c : *name) {
        if (IsControlByte(c))
            return std::nullopt;
    }
    const auto portNumber = ParseCount(*port, 5, 65535);
    const auto count = ParseCount(*participants, 6, kMaxAdvertParticipants);
    // ParseCount lets 0 through, which is right for participants but not for a port.
    if (!portNumber || *portNumber == 0 || !count || (*password != "0" && *password != "1"))
        return std::nullopt;
    return SessionAdvert{std::string(*name), static_cast<uint16_t>(*portNumber), *count,
                         *password == "1", encrypted && *encrypted == "1"};
}

}  // namespace kartoplan
