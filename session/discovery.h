#pragma once
// Finding sessions on the local network: the datagrams a finder sends and a host answers. A
// query is "kartoplan_discover&" and padding of any bytes up to 512 bytes in all; ours begins
// its padding with a nonce, "NONCE&" (16 hex digits). The answer, sent to the asker alone, is
// "kartoplan_session&NAME&PORT&PARTICIPANTS&PASSWORD&ENCRYPTED&NONCE&", the nonce echoed when
// the query had one (earlier versions sent no ENCRYPTED and no NONCE). A host answers only a
// query at least as long as its answer, so an answer never amplifies; a finder takes only the
// answers that echo its nonce, and those of earlier hosts, which echo nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/default_port.h"

namespace kartoplan {

class SessionHost;

inline constexpr uint16_t kDefaultDiscoveryPort = kDefaultPort;  // UDP
inline constexpr std::size_t kMaxDiscoveryDatagram = 512;
inline constexpr std::string_view kDiscoveryQueryWord = "kartoplan_discover&";
inline constexpr std::string_view kDiscoveryAnswerWord = "kartoplan_session&";
// Room enough for any name the dialogs allow; an answer always fits a full query.
inline constexpr std::size_t kMaxAdvertNameBytes = 128;
inline constexpr uint32_t kMaxAdvertParticipants = 999999;

// What a host tells about its session.
struct SessionAdvert {
    std::string name;  // Windows-1252
    uint16_t port = 0;
    uint32_t participants = 0;
    bool password = false;
    bool encrypted = false;  // the port serves TLS only

    bool operator==(const SessionAdvert&) const = default;
};

// The session of this host as an answer tells it: the password only as "set or not".
SessionAdvert AdvertOf(const SessionHost& host, uint16_t port, bool encrypted);

inline constexpr std::size_t kDiscoveryNonceDigits = 16;

// The nonce of a finder's query: the 64 bits as 16 lowercase hex digits.
std::string FormatDiscoveryNonce(uint64_t bits);
// The full-length query a finder sends: the word, the nonce closed by "&", then zero bytes.
std::string MakeDiscoveryQuery(std::string_view nonce);
// A datagram of at most 512 bytes that begins with the query word; the rest is padding.
bool IsDiscoveryQuery(std::string_view datagram);
// The nonce at the head of a query's padding: 16 hex digits closed by "&"; empty when the
// padding begins otherwise (an earlier finder's query).
std::string_view QueryNonce(std::string_view query);

// The name without "&" and control bytes, cut to kMaxAdvertNameBytes.
std::string CleanAdvertName(std::string_view name);
// The answer to send for the advert, its name cleaned, the query's nonce echoed unless empty.
std::string MakeDiscoveryAnswer(const SessionAdvert& advert, std::string_view nonce = {});
// An answer with every field well-formed: a name of at most kMaxAdvertNameBytes without
// control bytes, a port of 1 to 65535, a participant count of at most kMaxAdvertParticipants,
// a password flag "0" or "1". Encrypted when the next field is "1" (an earlier host sends none).
// The field after that must be the nonce of the query, unless the answer ends before it (an
// earlier host). Closed fields after these are left for later versions. Anything else gives
// nothing.
[[nodiscard]] std::optional<SessionAdvert> ParseDiscoveryAnswer(std::string_view datagram,
                                                                std::string_view nonce);

}  // namespace kartoplan
