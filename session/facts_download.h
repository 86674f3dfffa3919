#pragma once
// The download of a scenario's facts (docs/protocol.md, "Our extension: facts"): for each
// scenario shown without facts of its own, the host is asked once, with the hash of the picture
// shown; what comes is checked against that picture and the facts' bounds. Sending, the host's
// features and the write rule are the caller's; this keeps what was asked and judges answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "map/scenario_facts.h"

namespace kartoplan {

struct FactsArrival {
    enum class Kind : uint8_t {
        Ignored,    // no answer to the request outstanding: nothing to do
        NotOnHost,  // the host has none for this picture
        Refused,    // reason says why
        Received,   // facts
    };
    Kind kind = Kind::Ignored;
    std::string name;    // the scenario's
    std::string reason;  // in the user's language, Windows-1252
    ScenarioFacts facts;
};

class FactsDownload {
  public:
    // A scenario is shown: `sha` its picture file's SHA-256, empty when unknown (nothing is asked
    // then). What was asked for the scenario before counts no more.
    void Shown(std::string_view name, std::string_view sha, int64_t nowMs);
    // No scenario shown, or a new connection.
    void Reset() { *this = {}; }

    // Whether the request for the scenario shown is still to go, and since when.
    bool Wanted() const { return wanted_; }
    int64_t ShownMs() const { return shownMs_; }
    // get_facts of the scenario shown; from now on its answer is awaited.
    std::string TakeRequest();

    // A send_facts of the host: judged when it answers the request outstanding, which it ends.
    FactsArrival Receive(std::string_view name, std::string_view sha, std::string_view data);

  private:
    std::string name_;
    std::string sha_;
    bool wanted_ = false;
    bool asked_ = false;
    int64_t shownMs_ = 0;
};

// The red chat line for facts the host sent that fail their checks.
std::string FactsRefusedLine(std::string_view name, std::string_view reason);
// The red chat line for facts the operator offered that the host turned down.
std::string FactsUploadRefusedLine(std::string_view name);

}  // namespace kartoplan
