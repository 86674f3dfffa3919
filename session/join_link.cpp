/*
 * Reads a join link into its parts and writes links from such parts. ParseJoinLink peels the text
 * from the outside: blanks, scheme, query and path come off first, then host and port are split at
 * the colon. A part that is wrong does not stop the parts after it from being read. Since Note
 * keeps the first problem, the order of the checks decides which one the user is told.
 */
#include "session/join_link.h"

#include <algorithm>
#include <utility>

#include "language/local_text.h"
#include "protocol/default_port.h"
#include "protocol/windows1252.h"
#include "session/certificate_fingerprint.h"

namespace kartoplan {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only ASCII letters pass: a Windows-1252 umlaut lies outside these ranges, whether char is signed
// or not.
bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// Five digits at most keep value at 99999 or less, so it cannot overflow. Leading zeros within
// that length are accepted: "00080" gives 80. A sign or a blank is refused like any other
// character that is no digit.
std::optional<uint16_t> ParsePort(std::string_view text) {
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // "0" and "70000" pass the length and digit checks and are refused here.
    if (value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Keeps the first problem; later ones would only hide it.
void Note(JoinLink& link, std::string problem) {
    if (link.problem.empty())
        link.problem = std::move(problem);
}

// The part after "?": "fp=" and the fingerprint, in a link to a session over TLS only.
void ReadQuery(JoinLink& link, std::string_view query) {
    constexpr std::string_view kFingerprintKey = "fp=";
    // substr shortens its count to what is there, so a query of fewer than three characters just
    // compares unequal. The key is matched in lower case only.
    if (query.substr(0, kFingerprintKey.size()) != kFingerprintKey) {
        Note(link, LocalText("JoinLink",
                             "Der Link enthält nach \"?\" etwas anderes als den Fingerabdruck "
                             "(fp=...)."));
        return;
    }
    if (!link.encrypted) {
        Note(link, LocalText("JoinLink",
                             "Ein Fingerabdruck gehört nur zu einem Link mit kartoplans://."));
        return;
    }
    // Everything after the key is taken as the fingerprint, so anything appended to it is judged
    // along with it.
    const auto fingerprint = ParseFingerprint(query.substr(kFingerprintKey.size()));
    if (!fingerprint) {
        Note(link, LocalText("JoinLink",
                             "Der Fingerabdruck im Link ist ungültig (erwartet sind 64 "
                             "Hexadezimalziffern)."));
        return;
    }
    link.fingerprint = *fingerprint;
}

}  // namespace

std::string JoinLink::AddressText() const {
    if (host.empty())
        return {};
    return port ? host + ":" + std::to_string(*port) : host;
}

std::string JoinLink::Link() const {
    // Only the written link gets the default port; the port member stays unset, so AddressText
    // still shows the host alone.
    const uint16_t shown = port.value_or(kDefaultPort);
    return encrypted ? FormatEncryptedJoinLink(host, shown, fingerprint)
                     : FormatJoinLink(host, shown);
}

std::string FormatJoinLink(std::string_view host, uint16_t port) {
    return std::string(kJoinLinkScheme) + std::string(host) + ":" + std::to_string(port);
}

std::string FormatEncryptedJoinLink(std::string_view host, uint16_t port,
                                    std::string_view fingerprint) {
    std::string link =
        std::string(kEncryptedJoinLinkScheme) + std::string(host) + ":" + std::to_string(port);
    if (!fingerprint.empty())
        link += "?fp=" + std::string(fingerprint);
    return link;
}

JoinLink ParseJoinLink(std::string_view text) {
    JoinLink link;
    // Measured before trimming, so blanks around the link count too. A text that is too long
    // yields the problem alone, with no host or port.
    if (text.size() > kMaxJoinLinkBytes) {
        link.problem =
            FillText(LocalText("JoinLink", "Der Link ist zu lang: höchstens %1 Zeichen."),
                     {std::to_string(kMaxJoinLinkBytes)});
        return link;
    }
    text = Trimmed(text);
    // The search is for all three characters, so the colon in "HOST:PORT" is not mistaken for a
    // scheme. Without a scheme the link counts as unencrypted.
    if (const auto scheme = text.find("://"); scheme != std::string_view::npos) {
        const std::string_view given = text.substr(0, scheme + 3);
        link.encrypted = EqualsIgnoreCase(given, kEncryptedJoinLinkScheme);
        // An unknown scheme is noted but still removed, so host and port behind it are kept.
        if (!link.encrypted && !EqualsIgnoreCase(given, kJoinLinkScheme))
            Note(link, LocalText("JoinLink",
                                 "Der Link beginnt nicht mit kartoplan:// oder kartoplans://."));
        text.remove_prefix(scheme + 3);
    }
    std::string_view query;
    // Split off before the search for "/", so that a slash in the query is not taken for a path.
    if (const auto mark = text.find('?'); mark != std::string_view::npos) {
        query = text.substr(mark + 1);
        text = text.substr(0, mark);
    }
    // A slash as the last character passes silently; with text behind it the path is noted. Either
    // way the address ends before the slash.
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        if (slash + 1 != text.size())
            Note(link, LocalText("JoinLink", "Der Link enthält nach der Adresse noch einen Pfad."));
        text = text.substr(0, slash);
    }
    // Without a colon npos makes the host the whole text. With several, the first one splits:
    // "a:1:2" leaves "1:2" as the port, which ParsePort refuses.
    const auto colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    if (host.empty()) {
        Note(link, LocalText("JoinLink", "Der Link nennt keinen Host."));
    } else if (host.size() > kMaxHostNameBytes) {
        Note(link, LocalText("JoinLink", "Der Host im Link ist länger als 253 Zeichen."));
    } else if (!std::all_of(host.begin(), host.end(), IsHostCharacter)) {
        Note(link,
             LocalText("JoinLink",
                       "Der Host im Link enthält ein Zeichen, das eine Adresse nicht "
                       "enthalten darf (erlaubt sind Buchstaben, Ziffern, \"-\" und \".\")."));
    } else {
        link.host = host;
    }
    // A colon with nothing behind it is a wrong port, while a missing colon leaves the port unset
    // without a problem.
    if (colon != std::string_view::npos) {
        link.port = ParsePort(text.substr(colon + 1));
        if (!link.port)
            Note(link,
                 LocalText("JoinLink",
                           "Die Portnummer im Link ist ungültig (erlaubt sind 1 bis 65535)."));
    }
    // Read last, so a problem in host or port is told before one in the query. A bare "?" at the
    // end is ignored.
    if (!query.empty())
        ReadQuery(link, query);
    return link;
}

}  // namespace kartoplan
