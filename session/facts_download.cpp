/*
 * Follows one request for scenario facts from the showing of the scenario to the judging of the
 * answer. Shown sets wanted_, TakeRequest trades it for asked_, and Receive clears asked_ at the
 * first answer whose name and hash match. TakeRequest does not look at wanted_ itself, so the
 * caller has to ask Wanted first.
 */
#include "session/facts_download.h"

#include "language/local_text.h"
#include "pictures/picture_transfer.h"
#include "pictures/transfer_encoding.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"

namespace kartoplan {

void FactsDownload::Shown(std::string_view name, std::string_view sha, int64_t nowMs) {
    name_ = std::string(name);
    sha_ = std::string(sha);
    wanted_ = IsPictureName(name) && IsSha256Hex(sha);
    // An answer still under way for an earlier request is ignored from here on, until TakeRequest
    // runs again.
    asked_ = false;
    shownMs_ = nowMs;
}

std::string FactsDownload::TakeRequest() {
    wanted_ = false;
    asked_ = true;
    std::string message(CommandWord(Command::GetFacts));
    message.push_back('&');
    AppendField(message, name_);
    AppendField(message, sha_);
    return message;
}

FactsArrival FactsDownload::Receive(std::string_view name, std::string_view sha,
                                    std::string_view data) {
    if (!asked_ || name != name_ || sha != sha_)
        return {};
    // Cleared before the data is judged, so a bad answer ends the request as well and a second
    // copy of it is ignored.
    asked_ = false;
    FactsArrival arrival{FactsArrival::Kind::NotOnHost, name_, {}, {}};
    if (data.empty())
        return arrival;
    // Set ahead of the checks: each early return below then carries Refused with its reason, and
    // only facts that pass them all become Received.
    arrival.kind = FactsArrival::Kind::Refused;
    std::optional<std::string> file = DecodeBase64(data, kMaxFactsFileBytes);
    if (!file) {
        arrival.reason = LocalText("FactsDownload", "zu groß oder nicht in Base64");
        return arrival;
    }
    FactsRead read = ParseScenarioFacts(*file, sha_);
    if (!read.Ok()) {
        arrival.reason = FactsProblemReason(read.problem());
        return arrival;
    }
    arrival.kind = FactsArrival::Kind::Received;
    arrival.facts = std::move(read.value());
    return arrival;
}

std::string FactsRefusedLine(std::string_view name, std::string_view reason) {
    return FillText(LocalText("FactsDownload",
                              "*** Die Szenario-Angaben zu \"%1\" vom Host sind unbrauchbar: %2"),
                    {name, reason});
}

std::string FactsUploadRefusedLine(std::string_view name) {
    return FillText(
        LocalText("FactsDownload", "*** Der Host hat die Szenario-Angaben zu \"%1\" abgelehnt."),
        {name});
}

}  // namespace kartoplan
