#pragma once
// The host of a session: authenticates connections, keeps the canonical user list and scene,
// checks every request against the sender's Role and relays the result to every participant.
// Plain C++ driven by connection events; the socket layer sits behind HostTransport.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/clock.h"
#include "protocol/message_catalogue.h"
#include "protocol/roles.h"
#include "session/host_event.h"
#include "session/host_facts.h"
#include "session/host_pictures.h"
#include "session/host_round.h"
#include "session/host_scene.h"
#include "session/host_transport.h"
#include "session/line_rate_limiter.h"
#include "session/list_rebuild.h"

namespace kartoplan {

inline constexpr std::string_view kDefaultSessionName = "Tactical Ops Server";

struct HostSettings {
    std::string sessionName{kDefaultSessionName};
    std::string password;  // empty: any password is accepted
};

// Who gets in. The cap per address keeps one address from filling the connection limit with
// connections that never log in.
struct AdmissionLimits {
    std::size_t maxConnections = 1024;
    std::size_t maxPendingPerAddress = 16;  // connections that have not logged in yet
    // A connection that has not authenticated by then is closed.
    int64_t loginTimeoutMs = 30000;
};

class SessionHost {
  public:
    static constexpr int64_t kLoginTimeoutMs = AdmissionLimits{}.loginTimeoutMs;
    // While more than three quarters of the connection limit are in use, the busy time (or the
    // login time when that is shorter) holds for every waiting connection, so that connections
    // that never log in make room for newcomers sooner.
    static constexpr int64_t kBusyLoginTimeoutMs = 5000;

    SessionHost(HostTransport& transport, const Clock& clock, HostSettings settings = {},
                AdmissionLimits limits = {}, HostPictureLimits pictureLimits = {});

    // For the next hosting period; the lists are left as they are.
    void SetSettings(HostSettings settings) { settings_ = std::move(settings); }
    const HostSettings& Settings() const { return settings_; }

    // Whether a new connection from peerAddress may come in: not at the connection limit, nor
    // while maxPendingPerAddress connections from that address have not logged in yet. An
    // IPv4-mapped IPv6 address ("::ffff:10.0.0.7") counts as its IPv4 address. The socket
    // layer drops a connection refused here without a word and never reports it.
    bool Admits(std::string_view peerAddress) const;

    // Connection events from the socket layer.
    void OnConnected(ConnectionId id, std::string_view peerAddress);
    void OnMessage(ConnectionId id, std::string_view message);
    // The same for a message whose command was found already (the framing finds it): message
    // begins with its word and "&".
    void OnMessage(ConnectionId id, Command command, std::string_view message);
    // Between these two, broadcasts are held and then sent as one text to each participant
    // that greeted (one message at a time to the others), so that a batch of relays read at
    // once costs one send per participant instead of one per relay and participant. Whatever
    // else goes out, or changes who hears a broadcast, sends the held ones first: the order
    // each participant sees stays the same.
    void HoldBroadcasts() { holding_ = true; }
    void ReleaseBroadcasts();
    void OnClosed(ConnectionId id);
    void OnError(ConnectionId id, std::string_view peerAddress);

    // Closes connections whose login time is over, drops uploads that stalled and sends what
    // is due of the lists anew for older copies. NextDeadlineMs() tells when to call it
    // (monotonic time of the clock), or -1 when nothing waits for a time.
    void Tick();
    int64_t NextDeadlineMs() const;
    // True once after a deadline came up that may be sooner than the one told before: a timer
    // armed for NextDeadlineMs() is to be armed again.
    bool TakeSoonerDeadline() { return std::exchange(soonerDeadline_, false); }

    // Where the pictures not uploaded are served from; none until set. A file there that
    // cannot be served is a problem for the log.
    void SetPictureFolders(std::unique_ptr<HostPictureFolders> folders) {
        pictures_.SetFolders(std::move(folders), [this](const std::string& problem) {
            Note(true, "scenario picture " + problem);
        });
    }

    // Where the scenario facts are served from (NAME.kmap beside the pictures); none until set.
    void SetFactsFolders(std::vector<std::filesystem::path> folders) {
        facts_.SetFolders(std::move(folders), [this](const std::string& problem) {
            Note(true, "scenario facts " + problem);
        });
    }

    // Stopping the server: every connection is forgotten without announcements; the socket
    // layer discards them. The scene stays until ResetLists().
    void Stop();
    // Empties users and scene (the local reset of a copy that no longer hosts); the pointer
    // stays for the program run.
    void ResetLists();

    // Told once after each participant's request that reached what Scene() holds (a scenario,
    // position, line, text marker or pointer stored, moved or removed) or changed the phases
    // of Round(); a request refused for a full list, or naming nothing to move or remove,
    // tells nothing. Empty: nobody. For a host that keeps its scene elsewhere.
    void SetSceneChangedHandler(std::function<void()> changed) {
        sceneChanged_ = std::move(changed);
    }
    // Told of logins, wrong passwords, login timeouts, kicks, Role changes, departures and
    // refused or bad picture uploads; empty: nobody.
    void SetEventSink(HostEventSink sink) { eventSink_ = std::move(sink); }
    // The scene to start from, before any connection: a kept scene taken up again. Nobody is
    // told.
    void RestoreScene(HostScene scene) { scene_ = std::move(scene); }
    // The same for a round of phases, its current phase's board the scene.
    void RestoreRound(HostRound round, HostScene scene) {
        round_ = std::move(round);
        scene_ = std::move(scene);
    }

    // Read-only views, index-parallel where the names say so.
    const std::vector<std::string>& Users() const { return users_; }
    const std::vector<ConnectionId>& UserConnections() const { return userConnections_; }
    const HostScene& Scene() const { return scene_; }
    // Every phase; the current one's board is Scene().
    const HostRound& Round() const { return round_; }
    std::size_t ConnectionCount() const { return connections_.size(); }
    bool IsAuthenticated(ConnectionId id) const { return UserIndexOf(id) != kNone; }
    // The feature words a connection named in its greeting, or nullptr while it has not greeted:
    // it then speaks only the original protocol, as far as the host knows.
    const std::vector<std::string>* PeerFeatures(ConnectionId id) const;

    // Edit requests one connection may make; more in the same second are ignored, so that a
    // flood cannot make the host send the whole lists to every older copy again and again.
    static constexpr LineRateLimit kEditRate{64, 1000};
    // Phase requests one connection may make; more in the same second are ignored, and the
    // first of them is told so with a msg line.
    static constexpr LineRateLimit kPhaseRate{10, 1000};

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Connection {
        ConnectionId id = 0;
        int64_t connectedMs = 0;
        std::string address;         // as counted in waitingByAddress_
        bool waiting = true;         // has never logged in; counted in waitingByAddress_
        bool authenticated = false;  // stands in userConnections_
        bool closing = false;        // closed by the host; messages are ignored until it is gone
        bool greeted = false;        // sent a greeting of ours; features holds its words
        std::vector<std::string> features{};
        bool hearsEdits = false;  // greeted with "edit": edits reach it as they are
        ListRebuild rebuild{};    // otherwise it gets the lists anew
        LineRateLimiter edits{kEditRate};
        bool hearsPhases = false;  // greeted with "phases": phase messages reach it
        LineRateLimiter phaseRequests{kPhaseRate};
        LineRateLimiter phaseRefusals{{1, kPhaseRate.intervalMs}};
    };

    // Runs connection events one at a time: a close reported while a handler runs (a failing
    // send) is handled after it, so lists never change under a running broadcast.
    class EventScope;

    Connection* FindConnection(ConnectionId id);
    std::size_t UserIndexOf(ConnectionId id) const;
    std::string_view UserNameOf(std::size_t userIndex) const;
    // The handler the catalogue gives the command; user is kNone for the login.
    void Dispatch(Connection& connection, std::size_t user, Command command, std::string_view rest);
    // Starts the relay of a scene request in out_: exactly its closed fields, each cut to its
    // length limit and closed. Gives the fields as written, which is what the scene stores.
    std::string_view BeginRelay(Command command, std::string_view rest);
    void HandleClosed(ConnectionId id);
    void CloseConnection(Connection& connection);
    void StopWaiting(Connection& connection);
    int64_t LoginTimeoutMs() const;
    void EndParticipation(std::size_t userIndex);
    // One line for the event log, caused by a peer.
    void Note(bool problem, std::string text);

    // One per command the host receives (the catalogue's rows with a shape to the host); the
    // edit requests share the one that HandleEdit does.
    template <Command C>
    void Handle(Connection& connection, std::size_t user, std::string_view rest);
    void HandleEdit(Connection& connection, Command command, std::string_view rest);
    // The relay of an edit to those who greeted with "edit"; the others get the list anew.
    void RelayEdit(std::string_view relay, ItemList list);
    // The messages of the rebuilds that are due (ListRebuild).
    void StepRebuilds();
    // Whether a phase request may go on within the rate; the first one past it is told so.
    bool PassPhaseRequest(Connection& connection);
    // The phase message in out_ to those who greeted with "phases"; when the current phase's
    // board changed, the others get the board anew (ListRebuild::OweBoard).
    void RelayPhase(bool boardChanged);
    // Begins out_ with "command&INDEX&".
    std::string& BeginPhase(Command command, std::size_t index);
    // The answer to an upload's offer or part, and a line in the log when it refused it.
    void AnswerUpload(ConnectionId id, std::string_view name, const std::string& answer);
    // Answers the sender alone with the refusal when the list is full; true then, and nothing
    // is stored or relayed.
    bool RefuseWhenFull(ConnectionId id, bool full, std::string_view refusal);

    // Starts a message in out_ with "command&".
    std::string& Begin(Command command);
    // out_ + NowStamp().
    std::string& BeginAnnouncement(Command command);
    void Broadcast();  // out_ to every participant, in the order of acceptance
    void SendHeld();   // the broadcasts held so far
    void Reply(ConnectionId id, std::string_view head, const SharedText& body = {});
    std::string_view Stamp();
    const SharedText& UserList();
    void UsersChanged() { userList_.reset(); }

    HostTransport& transport_;
    const Clock& clock_;
    HostSettings settings_;
    AdmissionLimits limits_;

    std::vector<Connection> connections_;  // in the order of acceptance
    std::size_t lastFound_ = 0;            // index of the connection FindConnection found last
    std::vector<std::string> users_;       // Users: Role prefix + name, in the order of joining
    std::vector<ConnectionId> userConnections_;  // UserConnections, index-parallel to users_
    mutable std::size_t lastUser_ = 0;           // index UserIndexOf found last
    HostScene scene_;
    HostRound round_;
    HostPictures pictures_;
    HostFacts facts_;
    std::function<void()> sceneChanged_;
    HostEventSink eventSink_;
    // How many connections from each address have never logged in.
    std::map<std::string, std::size_t, std::less<>> waitingByAddress_;

    int handlerDepth_ = 0;
    std::vector<ConnectionId> deferredClosed_;

    std::string out_;  // the message being built, reused
    bool holding_ = false;
    bool rebuilding_ = false;            // a connection waits for the lists anew
    bool soonerDeadline_ = false;        // a rebuild waits, maybe before any deadline told
    std::string held_;                   // broadcasts held, one after the other
    std::vector<std::size_t> heldEnds_;  // where each of them ends in held_
    SharedText userList_;  // made anew after a change, so what was sent stays as it was
    std::string stamp_;
    LocalDateTime stampTime_{};
};

}  // namespace kartoplan
