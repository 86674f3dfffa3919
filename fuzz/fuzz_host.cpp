// Drives the framing and the session host with several peers at once: the input is a script
// of connects, closes, byte chunks for one peer, clock steps and quiet-time flushes. Checks
// that the user list and the scene keep their shape whatever arrives, that the host greets
// only a connection that greeted it, once, that it sends picture answers only to a connection
// that asked for pictures, edits of single items only to one that greeted with "edit", phase
// messages only to one that greeted with "phases", facts only to one that greeted with "facts",
// and that the phases keep their bounds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "pictures/jpeg_encoder.h"
#include "protocol/greeting.h"
#include "protocol/message_framer.h"
#include "protocol/roles.h"
#include "protocol/windows1252.h"
#include "session/host_picture_folders.h"
#include "session/session_host.h"
#include "session/user_names.h"

namespace kartoplan {
namespace {

constexpr std::size_t kPeers = 4;
constexpr std::size_t kMaxInput = 64 * 1024;

class ScriptClock final : public Clock {
  public:
    LocalDateTime Now() const override {
        const int64_t seconds = ms / 1000;
        return {2003,
                3,
                7,
                static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60)};
    }
    int64_t MonotonicMs() const override { return ms; }
    int64_t ms = 0;
};

struct Peer {
    ConnectionId id = 0;  // 0: not connected
    std::unique_ptr<MessageFramer> framer;
};

class ScriptTransport final : public HostTransport {
  public:
    void Send(ConnectionId id, std::string_view head, const SharedText& body) override {
        const std::string_view rest = body ? std::string_view(*body) : std::string_view();
        bytes += head.size() + rest.size();
        // Touch the bytes, so a dangling view shows up under the sanitizer.
        for (const char c : head)
            checksum += static_cast<unsigned char>(c);
        for (const char c : rest)
            checksum += static_cast<unsigned char>(c);
        if (head.starts_with("hello&"))
            greetedBack.push_back(id);
        const std::string_view start = head.empty() ? rest : head;
        if (start.starts_with("send_picture&") || start.starts_with("picture_state&"))
            pictureAnswered.insert(id);
        // An edit relay only to a connection that greeted with "edit", a phase message only to
        // one that greeted with "phases", facts only to one that greeted with "facts", asked as
        // it goes out.
        if (const auto command = FindCommand(start.substr(0, start.find('&')));
            command && (IsEditCommand(*command) || IsPhaseCommand(*command) ||
                        *command == Command::SendFacts || *command == Command::FactsState)) {
            const auto* features = host->PeerFeatures(id);
            const std::string_view word = IsEditCommand(*command)    ? kEditFeature
                                          : IsPhaseCommand(*command) ? kPhasesFeature
                                                                     : kFactsFeature;
            if (features == nullptr ||
                std::find(features->begin(), features->end(), word) == features->end())
                std::abort();
        }
    }
    void Close(ConnectionId id) override { closing.push_back(id); }
    void GatherWrites(ConnectionId id) override { gathered.push_back(id); }
    void Log(std::string_view) override {}

    std::size_t bytes = 0;
    unsigned checksum = 0;
    std::vector<ConnectionId> closing;
    std::vector<ConnectionId> greetedBack;  // since the last check
    std::vector<ConnectionId> gathered;
    std::set<ConnectionId> pictureAnswered;
    const SessionHost* host = nullptr;
};

// One small picture "de_dust" in the folders, so that downloads and "have" are reached.
class OnePicture final : public HostPictureFolders {
  public:
    OnePicture() {
        DecodedPicture picture;
        picture.width = 8;
        picture.height = 8;
        picture.pixels.assign(64, 0xFF806040u);
        const EncodedJpeg jpeg = EncodeJpeg(picture, 75);
        file_.assign(jpeg.value().begin(), jpeg.value().end());
    }
    PictureFile ReadFile(std::string_view name) override {
        return {name == "de_dust" ? std::optional(file_) : std::nullopt, {}};
    }

  private:
    std::string file_;
};

bool AsksForPictures(std::string_view message) {
    return message.starts_with("get_picture&") || message.starts_with("put_picture&") ||
           message.starts_with("picture_part&");
}

// Each greeting the host sent, and each switch to gathered writes, went to a connection that
// greeted, once.
void CheckGreetings(const SessionHost& host, ScriptTransport& transport,
                    std::set<ConnectionId>& answered) {
    if (transport.greetedBack != transport.gathered)
        std::abort();
    for (const ConnectionId id : transport.greetedBack) {
        if (host.PeerFeatures(id) == nullptr || !answered.insert(id).second)
            std::abort();
    }
    transport.greetedBack.clear();
    transport.gathered.clear();
}

int CountFields(std::string_view entry) {
    int fields = 0;
    for (const char c : entry)
        fields += c == '&';
    return fields;
}

void CheckInvariants(const SessionHost& host) {
    const auto& users = host.Users();
    if (users.size() != host.UserConnections().size())
        std::abort();
    for (std::size_t i = 0; i < users.size(); ++i) {
        const std::string_view name = NameOfEntry(users[i]);
        if (name.empty() || IsReservedName(name) || CleanUserName(name) != name)
            std::abort();
        for (std::size_t j = i + 1; j < users.size(); ++j) {
            if (EqualsIgnoreCase(name, NameOfEntry(users[j])))
                std::abort();
        }
    }
    const HostScene& scene = host.Scene();
    if (scene.SceneObjects().Size() > HostScene::kMaxPositions)
        std::abort();
    for (std::size_t i = 0; i < scene.SceneObjects().Size(); ++i) {
        if (CountFields(scene.SceneObjects().Entry(i)) != kPositionEntryFields)
            std::abort();
    }
    for (std::size_t i = 0; i < scene.SceneLines().Size(); ++i) {
        if (CountFields(scene.SceneLines().Entry(i)) != kLineEntryFields)
            std::abort();
    }
    for (std::size_t i = 0; i < scene.SceneTexts().Size(); ++i) {
        if (CountFields(scene.SceneTexts().Entry(i)) != kTextEntryFields)
            std::abort();
    }
    const HostRound& round = host.Round();
    if (round.Count() == 0 || round.Count() > kMaxRoundPhases || round.Current() >= round.Count() ||
        round.LineCount(scene) > kMaxRoundLineCount || round.TextCount(scene) > kMaxRoundTextCount)
        std::abort();
    for (std::size_t i = 0; i < round.Count(); ++i) {
        const HostPhase& phase = round.At(i);
        if (phase.name.size() > kMaxPhaseNameBytes || phase.note.size() > kMaxPhaseNoteFieldBytes ||
            (!phase.time.empty() && phase.time.size() != 4) ||
            phase.name.find_first_of("&\n") != std::string::npos)
            std::abort();
    }
}

}  // namespace
}  // namespace kartoplan

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kartoplan;
    ScriptClock clock;
    ScriptTransport transport;
    // A leading 0xFF makes a session with password.
    const bool withPassword = size > 0 && data[0] == 0xFF;
    // Room for a few small pictures, so that the oldest are dropped now and then.
    HostPictureLimits pictureLimits;
    pictureLimits.maxBytes = 16 * 1024;
    SessionHost host(transport, clock, {"Fuzz", withPassword ? "pw" : ""}, {}, pictureLimits);
    transport.host = &host;
    host.SetPictureFolders(std::make_unique<OnePicture>());
    std::set<ConnectionId> askedPictures;
    auto deliver = [&](ConnectionId id, std::string_view message) {
        if (AsksForPictures(message))
            askedPictures.insert(id);
        host.OnMessage(id, message);
    };
    Peer peers[kPeers];
    ConnectionId nextId = 1;
    std::set<ConnectionId> answered;

    auto closePeer = [&](Peer& peer) {
        if (peer.id == 0)
            return;
        peer.framer->FlushIfQuiet(
            clock.ms, [&](std::string_view m) { deliver(peer.id, m); }, true);
        host.OnClosed(peer.id);
        peer.id = 0;
        peer.framer.reset();
    };

    std::size_t at = withPassword ? 1 : 0;
    while (at < size) {
        const uint8_t op = data[at++];
        Peer& peer = peers[op % kPeers];
        switch (op >> 2 & 7) {
            case 0:
                closePeer(peer);
                peer.id = nextId++;
                peer.framer = std::make_unique<MessageFramer>(Direction::ToHost, kMaxInput);
                host.OnConnected(peer.id, "127.0.0.1");
                break;
            case 1:
                closePeer(peer);
                break;
            case 2: {
                // Steps around the quiet, stall and login times.
                constexpr int64_t kSteps[] = {1, 5, 25, 500, 2100, 10000, 29000, 31000};
                clock.ms += kSteps[op >> 5];
                host.Tick();
                break;
            }
            case 3:
                if (peer.id != 0)
                    host.OnError(peer.id, "127.0.0.1");
                break;
            case 4:
                if (peer.id != 0) {
                    peer.framer->FlushIfQuiet(clock.ms,
                                              [&](std::string_view m) { deliver(peer.id, m); });
                }
                break;
            default: {
                // A chunk: a length byte, then that many bytes for the peer.
                if (at >= size)
                    break;
                const std::size_t wanted = data[at++];
                const std::size_t length = std::min(wanted, size - at);
                const std::string_view chunk(reinterpret_cast<const char*>(data + at), length);
                at += length;
                if (peer.id == 0)
                    break;
                const ConnectionId id = peer.id;
                if (!peer.framer->Feed(chunk, clock.ms,
                                       [&](std::string_view m) { deliver(id, m); })) {
                    closePeer(peer);
                }
                break;
            }
        }
        CheckGreetings(host, transport, answered);
        // Closes the host asked for are reported back, as the socket layer does.
        std::vector<ConnectionId> closing;
        closing.swap(transport.closing);
        for (const ConnectionId id : closing) {
            for (Peer& p : peers) {
                if (p.id == id)
                    closePeer(p);
            }
        }
        CheckInvariants(host);
        for (const ConnectionId id : transport.pictureAnswered) {
            if (!askedPictures.contains(id))
                std::abort();
        }
    }
    host.Stop();
    CheckInvariants(host);
    return 0;
}
