/*
 * Runs a session on the host: it keeps the connections, the logged-in users with their roles, the
 * board and its phases, and tells participants what changes. A message passes from OnMessage,
 * which checks login and role, through Dispatch to its Handle, which builds text in the one buffer
 * out_ and gives it to Reply for the sender or to Broadcast for those logged in. While holding_ is
 * set, broadcasts collect in held_; Reply and the code that logs users in or out call SendHeld
 * first, which keeps the order. Clients that cannot follow single edits or phases get their lists
 * anew from StepRebuilds.
 */
#include "session/session_host.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "map/round.h"
#include "protocol/command_handlers.h"
#include "protocol/field_limits.h"
#include "protocol/greeting.h"
#include "protocol/message_codec.h"
#include "protocol/windows1252.h"
#include "session/scene_edit.h"
#include "session/user_names.h"

namespace kartoplan {
namespace {

// Announcement texts, Windows-1252. They go on the wire, so they stay German in every language
// (never LocalText): every participant reads the same bytes, older copies included.
constexpr std::string_view kWrongPassword =
    " *** Das Passwort f\xFCr diese Session war nicht korrekt!";
// The figure is written into the text, here and in the refusals below, and RefuseWhenFull sends
// the text as it stands. A changed limit therefore needs its text changed by hand too.
constexpr std::string_view kTooManyPositions =
    " *** Die Anzahl der Positionen ist auf 16 beschr\xE4nkt.";
constexpr std::string_view kTooManyLines =
    " *** Die Anzahl der Linien ist auf 20000 beschr\xE4nkt.";
constexpr std::string_view kTooManyTexts =
    " *** Die Anzahl der Textmarkierungen ist auf 2000 beschr\xE4nkt.";
constexpr std::string_view kTooManyPhases = " *** Die Anzahl der Phasen ist auf 64 beschr\xE4nkt.";
constexpr std::string_view kTooManyRoundLines =
    " *** Die Anzahl der Linien aller Phasen ist auf 100000 beschr\xE4nkt.";
constexpr std::string_view kTooManyRoundTexts =
    " *** Die Anzahl der Textmarkierungen aller Phasen ist auf 10000 beschr\xE4nkt.";
// The literal is split after \xF6 because a hex escape takes in every hex digit that follows it,
// and the "c" of the next word part is one. The other texts need no split: the letters after their
// escapes, "r" and "n", are no hex digits.
constexpr std::string_view kTooManyPhaseRequests =
    " *** H\xF6"
    "chstens 10 Phasen-Anfragen pro Sekunde; weitere wurden ignoriert.";

// Compares without an early exit, so the time taken tells nothing about where a guess went
// wrong (only, at most, its length).
bool EqualsConstantTime(std::string_view a, std::string_view b) {
    const std::size_t length = std::max(a.size(), b.size());
    // The loop below pads the shorter text with zeros, so the bytes alone would make "ab" equal to
    // "ab" with a zero byte behind it. Unequal lengths therefore start with a bit set, which the
    // |= of the loop can never clear.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        difference |= x ^ y;
    }
    return difference == 0;
}

// An open tail that the host relays as a closed field ends at the first "&": clients read no
// further, and anything behind it would count as extra fields.
std::string_view TailAsField(std::string_view tail) {
    // Without an "&" find gives npos and the whole tail stays. "hi&x" gives "hi", and a tail that
    // begins with "&" gives an empty field.
    return tail.substr(0, tail.find('&'));
}

// The address an IPv4-mapped IPv6 form stands for ("::ffff:10.0.0.7" is "10.0.0.7"); any
// other address as given.
std::string_view AddressKey(std::string_view peerAddress) {
    constexpr std::string_view kMapped = "::ffff:";
    // The dot tells the dotted form from the hexadecimal one: "::ffff:a00:7" has the prefix but no
    // dot and stays as it is. The result is a view into the argument, so whoever keeps it must
    // copy it, as OnConnected does.
    const bool mapped = peerAddress.size() > kMapped.size() &&
                        EqualsIgnoreCase(peerAddress.substr(0, kMapped.size()), kMapped) &&
                        peerAddress.find('.') != std::string_view::npos;
    return mapped ? peerAddress.substr(kMapped.size()) : peerAddress;
}

bool SameTime(const LocalDateTime& a, const LocalDateTime& b) {
    return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
           a.month == b.month && a.year == b.year;
}

// One row per role, read in both directions: SetMode looks up the word a client sent, RoleWord the
// word of a role for the log. The announcement ends the sentence that SetMode begins, as in " ** A
// macht B zum Editor." or, for "none", " ** A stellt B ruhig.".
struct ModeWord {
    std::string_view word;
    Role role;
    std::string_view announcement;  // after the target's name
};

constexpr ModeWord kModeWords[] = {
    {"none", Role::None, " ruhig."},
    {"user", Role::User, " zum User."},
    {"editor", Role::Editor, " zum Editor."},
    {"operator", Role::Operator, " zum Operator."},
};

std::string_view RoleWord(Role role) {
    for (const ModeWord& mode : kModeWords) {
        if (mode.role == role)
            return mode.word;
    }
    return {};
}

// Whether a connection's greeting named the feature `word`.
bool GreetedWith(const std::vector<std::string>& features, std::string_view word) {
    return std::find(features.begin(), features.end(), word) != features.end();
}

std::string ConnectionName(ConnectionId id) {
    return "#" + std::to_string(id);
}

// The state a picture_state answer ends with.
std::string_view PictureStateOf(std::string_view answer) {
    // The answer must not be empty, since remove_suffix on an empty view is undefined. One that
    // ends in "&bad&" loses its last "&"; rfind then finds the "&" before the state, and "bad" is
    // left, as a view into the caller's string.
    answer.remove_suffix(1);  // the closing "&"
    return answer.substr(answer.rfind('&') + 1);
}

}  // namespace

// Marks that an event is being handled. Handlers keep references into connections_ and loop over
// it by index, so a close reported meanwhile, for instance from within a send, must not erase an
// entry. OnClosed queues it while the depth is above zero, and the outermost scope works the queue
// off once its event is done.
class SessionHost::EventScope {
  public:
    explicit EventScope(SessionHost& host) : host_(host) { ++host_.handlerDepth_; }
    ~EventScope() {
        if (host_.handlerDepth_ == 1) {
            // Closes handled here may report further closes; they queue up behind.
            for (std::size_t i = 0; i < host_.deferredClosed_.size(); ++i) {
                // The depth is still 1 here, so OnClosed goes on queueing. The loop goes by index
                // and reads the size anew each round because the queue can grow, and move in
                // memory, during this call.
                host_.HandleClosed(host_.deferredClosed_[i]);
            }
            host_.deferredClosed_.clear();
        }
        --host_.handlerDepth_;
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

  private:
    SessionHost& host_;
};

SessionHost::SessionHost(HostTransport& transport, const Clock& clock, HostSettings settings,
                         AdmissionLimits limits, HostPictureLimits pictureLimits)
    : transport_(transport),
      clock_(clock),
      settings_(std::move(settings)),
      limits_(limits),
      pictures_(pictureLimits) {}

// Asks two limits: all connections together, and those of one address that have not logged in yet.
// OnConnected does not check them again, so the question belongs before it. AddressKey makes the
// mapped and the plain form of an IPv4 address share one count.
bool SessionHost::Admits(std::string_view peerAddress) const {
    if (connections_.size() >= limits_.maxConnections)
        return false;
    const auto found = waitingByAddress_.find(AddressKey(peerAddress));
    return found == waitingByAddress_.end() || found->second < limits_.maxPendingPerAddress;
}

void SessionHost::OnConnected(ConnectionId id, std::string_view peerAddress) {
    EventScope scope(*this);
    SendHeld();
    Connection connection{id, clock_.MonotonicMs(), std::string(AddressKey(peerAddress))};
    // Counts the connection under its address until StopWaiting takes it back at the login or the
    // close. This has to come before the move below, after which connection.address no longer
    // holds a known value.
    ++waitingByAddress_.try_emplace(connection.address, 0).first->second;
    connections_.push_back(std::move(connection));
    Reply(id, Begin(Command::AuthBeta4));
}

void SessionHost::OnMessage(ConnectionId id, std::string_view message) {
    // A message whose first word is no known command is dropped without an answer.
    if (const auto command = FindCommand(SplitCommand(message).command))
        OnMessage(id, *command, message);
}

void SessionHost::OnMessage(ConnectionId id, Command command, std::string_view message) {
    EventScope scope(*this);
    Connection* connection = FindConnection(id);
    if (connection == nullptr || connection->closing)
        return;
    const std::string_view rest = PayloadOf(command, message);

    // Before its login a connection may only log in, and only once.
    const bool login = command == Command::AuthBeta4;
    // Drops two cases with one comparison: a login on a connection that is logged in already
    // (true, true), and anything else on one that is not (false, false).
    if (login == connection->authenticated)
        return;
    // A login has no user yet and passes kNone, which its handler ignores. For other commands the
    // index must be found before the role is read, because users_[kNone] would lie outside the
    // list.
    const std::size_t user = login ? kNone : UserIndexOf(id);
    if (!login && (user == kNone || !Allows(RoleOfEntry(users_[user]), MinimumRole(command))))
        return;
    Dispatch(*connection, user, command, rest);
}

void SessionHost::OnClosed(ConnectionId id) {
    if (handlerDepth_ > 0) {
        // Queued for the EventScope that is running; it calls HandleClosed when the current event
        // is over.
        deferredClosed_.push_back(id);
        return;
    }
    EventScope scope(*this);
    SendHeld();
    HandleClosed(id);
}

void SessionHost::OnError(ConnectionId /*id*/, std::string_view peerAddress) {
    std::string line = "*** Error on ";
    line.append(peerAddress);
    line.append(" found!");
    transport_.Log(line);
}

void SessionHost::Tick() {
    EventScope scope(*this);
    SendHeld();
    const int64_t now = clock_.MonotonicMs();
    // Taken once for the whole round, so every connection is measured against the same timeout.
    // Closing does not shorten connections_ here: CloseConnection only marks the entry, and a
    // close reported back waits for the end of the scope.
    const int64_t timeout = LoginTimeoutMs();
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        if (!connection.authenticated && !connection.closing &&
            now - connection.connectedMs >= timeout) {
            Note(true, ConnectionName(connection.id) + " from " + LogText(connection.address) +
                           ": no login within " + std::to_string(timeout / 1000) + " s, closed");
            CloseConnection(connection);
        }
    }
    pictures_.DropIdleUploads(now);
    StepRebuilds();
}

// Tells when Tick next has something to do: an idle upload to drop, a login overdue or a rebuild
// step. A negative result means that nothing is waiting.
int64_t SessionHost::NextDeadlineMs() const {
    int64_t due = pictures_.NextIdleDeadlineMs();
    // A negative due stands for "nothing yet" and must not win the minimum: from -1, a login due
    // at 12000 gives 12000, and a rebuild due at 11500 then gives 11500.
    const auto earliest = [&due](int64_t ms) { due = due < 0 ? ms : std::min(due, ms); };
    // Connections are kept in the order of acceptance, so the first one waiting is due first.
    for (const Connection& connection : connections_) {
        if (!connection.authenticated && !connection.closing) {
            earliest(connection.connectedMs + LoginTimeoutMs());
            break;
        }
    }
    if (rebuilding_) {
        for (const Connection& connection : connections_) {
            if (connection.authenticated && connection.rebuild.Owes())
                earliest(connection.rebuild.DueMs());
        }
    }
    return due;
}

void SessionHost::Stop() {
    // Broadcasts still held are dropped here, not sent. The scene and the round are left as they
    // are; emptying those is done by ResetLists.
    holding_ = false;
    held_.clear();
    heldEnds_.clear();
    connections_.clear();
    waitingByAddress_.clear();
    users_.clear();
    userConnections_.clear();
    deferredClosed_.clear();
    pictures_.ForgetAll();
    facts_.ForgetAll();
    UsersChanged();
}

void SessionHost::ResetLists() {
    // Has to come first: SendHeld serves only connections that are logged in, and after the loop
    // below there are none, so the held broadcasts would reach nobody.
    SendHeld();
    users_.clear();
    userConnections_.clear();
    for (Connection& connection : connections_) {
        // The connections themselves stay open. Logged out, they get nothing but a login past
        // OnMessage, and they are skipped by broadcasts and rebuilds. A rebuild still owed is
        // forgotten along with the lists it was for.
        connection.authenticated = false;
        connection.rebuild = {};
    }
    rebuilding_ = false;
    UsersChanged();
    scene_.Reset();
    round_.Collapse();
}

// The pointer is good only until connections_ gains or loses an entry. lastFound_ is just a hint,
// checked against the size and the id before use, so an index left over from before an erase does
// no harm.
SessionHost::Connection* SessionHost::FindConnection(ConnectionId id) {
    // Runs of messages tend to come from one sender: try the last one found first.
    if (lastFound_ < connections_.size() && connections_[lastFound_].id == id)
        return &connections_[lastFound_];
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        if (connections_[i].id == id) {
            lastFound_ = i;
            return &connections_[i];
        }
    }
    return nullptr;
}

// Null for an unknown id and for a connection that has not greeted. The result points into the
// connection's entry, so it must not be kept across a connect or a close.
const std::vector<std::string>* SessionHost::PeerFeatures(ConnectionId id) const {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [id](const Connection& c) { return c.id == id; });
    return found != connections_.end() && found->greeted ? &found->features : nullptr;
}

// userConnections_ and users_ run in parallel: index i in one belongs to index i in the other, so
// the place of the id found here is also that of the user's entry. Adding and removing must touch
// both lists.
std::size_t SessionHost::UserIndexOf(ConnectionId id) const {
    // Runs of messages tend to come from one sender: try the one found last first.
    if (lastUser_ < userConnections_.size() && userConnections_[lastUser_] == id)
        return lastUser_;
    const auto it = std::find(userConnections_.begin(), userConnections_.end(), id);
    if (it == userConnections_.end())
        return kNone;
    lastUser_ = static_cast<std::size_t>(it - userConnections_.begin());
    return lastUser_;
}

std::string_view SessionHost::UserNameOf(std::size_t userIndex) const {
    return NameOfEntry(users_[userIndex]);
}

template <>
void SessionHost::Handle<Command::Enter>(Connection& /*connection*/, std::size_t user,
                                         std::string_view /*rest*/) {
    // The login answers only the newcomer. The participants read of the arrival here, when the
    // newcomer's client sends this command.
    BeginAnnouncement(Command::Enter).append(" ** ").append(UserNameOf(user));
    out_.append(" hat die Session betreten.");
    Broadcast();
}

template <>
void SessionHost::Handle<Command::GetUserlist>(Connection& connection, std::size_t /*user*/,
                                               std::string_view /*rest*/) {
    Reply(connection.id, Begin(Command::SendUserlist), UserList());
}

template <>
void SessionHost::Handle<Command::GetScene>(Connection& connection, std::size_t /*user*/,
                                            std::string_view /*rest*/) {
    // The name goes out as an open tail, without a closing "&", just as SetScene broadcasts it.
    Reply(connection.id, Begin(Command::SetScene).append(scene_.ServerScene()));
}

template <>
void SessionHost::Handle<Command::GetObjectlist>(Connection& connection, std::size_t /*user*/,
                                                 std::string_view /*rest*/) {
    Reply(connection.id, Begin(Command::SendObjectlist), scene_.SceneObjects().Snapshot());
}

template <>
void SessionHost::Handle<Command::GetLineslist>(Connection& connection, std::size_t /*user*/,
                                                std::string_view /*rest*/) {
    Reply(connection.id, Begin(Command::SendLineslist), scene_.SceneLines().Snapshot());
}

template <>
void SessionHost::Handle<Command::GetTextlist>(Connection& connection, std::size_t /*user*/,
                                               std::string_view /*rest*/) {
    Reply(connection.id, Begin(Command::SendTextlist), scene_.SceneTexts().Snapshot());
}

template <>
void SessionHost::Handle<Command::GetPointer>(Connection& connection, std::size_t /*user*/,
                                              std::string_view /*rest*/) {
    // Without a pointer there is no answer at all, not an empty one. The client's dispatcher
    // allows for that and stops waiting after kPointerAnswerWaitMs.
    if (!scene_.HasPointer())
        return;
    AppendField(Begin(Command::SetPointer), scene_.PointerX());
    AppendField(out_, scene_.PointerY());
    Reply(connection.id, out_);
}

template <>
void SessionHost::Handle<Command::AuthBeta4>(Connection& connection, std::size_t /*user*/,
                                             std::string_view rest) {
    const std::string_view requested = NextField(rest);
    const std::string_view password = NextField(rest);
    // With no password set, the one sent is not looked at and every login passes this check.
    if (!settings_.password.empty() && !EqualsConstantTime(password, settings_.password)) {
        // The name asked for, cleaned like a login's; never the password tried.
        Note(true, ConnectionName(connection.id) + " from " + LogText(connection.address) +
                       ": wrong password (as " + LogText(RequestedUserName(requested)) + ")");
        BeginAnnouncement(Command::Error).append(kWrongPassword);
        Reply(connection.id, out_);
        // One try per connection.
        CloseConnection(connection);
        return;
    }
    std::string name = RequestedUserName(requested);
    if (name.empty())
        name = kUnnamedUser;
    name = UniqueUserName(name, users_);

    // Read before the newcomer is added: whoever logs in while the list is empty becomes operator,
    // also when everybody has left in the meantime. Those who follow start with Role::None until
    // somebody changes it by SetMode.
    const Role role = users_.empty() ? Role::Operator : Role::None;
    Note(false, ConnectionName(connection.id) + " " + LogText(name) + " logged in as " +
                    std::string(RoleWord(role)));
    // An entry of users_ is the role's prefix followed by the bare name. RoleOfEntry and
    // NameOfEntry take the two apart again, and the user list sends the entry as it is.
    std::string entry(PrefixOf(role));
    entry.append(name);
    users_.push_back(std::move(entry));
    userConnections_.push_back(connection.id);
    // Must come before authenticated is set. Broadcasts held so far belong to the time before this
    // login, and SendHeld would otherwise send them to the newcomer as well.
    SendHeld();
    connection.authenticated = true;
    StopWaiting(connection);
    UsersChanged();

    // The name confirmed here can differ from the one asked for, being cleaned and made unique.
    // The client has to use this one, since Chat drops lines under another name.
    AppendField(Begin(Command::Session), settings_.sessionName);
    AppendField(out_, name);
    Reply(connection.id, out_);
}

template <>
void SessionHost::Handle<Command::Chat>(Connection& /*connection*/, std::size_t user,
                                        std::string_view rest) {
    const std::string_view name = NextField(rest);
    // The name in the line must be exactly the sender's own. A line under somebody else's name, or
    // under an old one after a rename, is dropped without an answer.
    if (name != UserNameOf(user))
        return;
    AppendField(Begin(Command::Chat), Stamp());
    AppendField(out_, name);
    AppendField(out_, CutTo(TailAsField(rest), kMaxChatTextBytes));
    Broadcast();
}

template <>
void SessionHost::Handle<Command::SetMode>(Connection& /*connection*/, std::size_t user,
                                           std::string_view rest) {
    const std::string_view target = NextField(rest);
    const std::string_view word = NextField(rest);
    // The target is compared with the whole entry, prefix included, so it must be given with the
    // role the user has now. Kick, by contrast, compares the bare names.
    const auto found = std::find_if(users_.begin(), users_.end(), [&](const std::string& entry) {
        return EqualsIgnoreCase(entry, target);
    });
    if (found == users_.end())
        return;
    const ModeWord* mode = nullptr;
    for (const ModeWord& candidate : kModeWords) {
        if (candidate.word == word)
            mode = &candidate;
    }
    if (mode == nullptr)
        return;

    // The stored name, not the target's spelling: the participant's client keeps the name it
    // was confirmed with, and its chat lines must go on matching it.
    std::string entry(PrefixOf(mode->role));
    entry.append(NameOfEntry(*found));
    // A view into entry, not a copy. That is why entry moves into the list only after the
    // announcement and the note, which both read bare.
    const std::string_view bare = NameOfEntry(entry);

    BeginAnnouncement(Command::SetMode).append(" ** ").append(UserNameOf(user));
    out_.append(mode->role == Role::None ? " stellt " : " macht ").append(bare);
    out_.append(mode->announcement);
    Note(false,
         LogText(UserNameOf(user)) + " made " + LogText(bare) + " " + std::string(mode->word));
    *found = std::move(entry);
    UsersChanged();
    Broadcast();
}

template <>
void SessionHost::Handle<Command::Rename>(Connection& /*connection*/, std::size_t user,
                                          std::string_view rest) {
    const std::string name = RequestedUserName(rest);
    if (name.empty() || IsNameTaken(name, users_, user))
        return;
    // A copy is needed: UserNameOf gives a view into the entry that is replaced below, and the
    // announcement names the old name afterwards.
    const std::string old(UserNameOf(user));
    std::string entry(PrefixOf(RoleOfEntry(users_[user])));
    entry.append(name);
    users_[user] = std::move(entry);
    UsersChanged();

    // The sentence for the chat is closed by the "&" at its end; the old and the new name follow
    // as fields of their own, so a receiver need not pick them out of the sentence.
    BeginAnnouncement(Command::Rename).append(" ** ").append(old).append(" hat sich in ");
    out_.append(name).append(" umbenannt.&");
    AppendField(out_, old);
    AppendField(out_, name);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::Kick>(Connection& /*connection*/, std::size_t user,
                                        std::string_view rest) {
    // Any role prefix is taken off, so the kick works with or without it. The view points into the
    // message, not into users_, and stays good when the entry is erased.
    const std::string_view wanted = NameOfEntry(TailAsField(rest));
    const auto found = std::find_if(users_.begin(), users_.end(), [&](const std::string& entry) {
        return NameOfEntry(entry) == wanted;
    });
    // A name that nobody has is announced all the same, cut like a name asked for.
    const std::string_view name = found == users_.end() ? CutTo(wanted, kMaxUserNameBytes) : wanted;
    BeginAnnouncement(Command::Kick).append(" ** ").append(UserNameOf(user)).append(" hat ");
    out_.append(name).append(" gekickt.&");
    AppendField(out_, name);
    Broadcast();
    if (found == users_.end())
        return;
    // Index and connection id are taken now, because EndParticipation erases the entry and moves
    // those behind it forward. After that call neither found nor an older index may be used.
    const auto index = static_cast<std::size_t>(found - users_.begin());
    const ConnectionId kicked = userConnections_[index];
    Note(false,
         LogText(UserNameOf(user)) + " kicked " + ConnectionName(kicked) + " " + LogText(name));
    // The others hear of the departure right after the kick; the connection closes after
    // its kick line has gone out.
    EndParticipation(index);
    if (Connection* connection = FindConnection(kicked))
        CloseConnection(*connection);
}

template <>
void SessionHost::Handle<Command::Hello>(Connection& connection, std::size_t /*user*/,
                                         std::string_view rest) {
    // A second greeting changes nothing; one that breaks the rules is no greeting of ours, and
    // the connection stays one that speaks the original protocol.
    if (connection.greeted)
        return;
    auto words = ParseGreeting(rest);
    if (!words)
        return;
    // Sent while the connection still counts as not greeted: the broadcasts held before its
    // greeting reach it one by one, and only later batches arrive as one piece.
    SendHeld();
    connection.greeted = true;
    connection.hearsEdits = std::find(words->begin(), words->end(), kEditFeature) != words->end();
    connection.hearsPhases =
        std::find(words->begin(), words->end(), kPhasesFeature) != words->end();
    // The move comes after both searches, which still read words.
    connection.features = std::move(*words);
    Reply(connection.id, GreetingMessage());
    transport_.GatherWrites(connection.id);
    // Every phase but the current one, whose board the join brought.
    if (connection.hearsPhases)
        Reply(connection.id, Begin(Command::PhaseRound).append(round_.SnapshotEntries()));
}

// Returns the fields as they stand in out_, not as the peer sent them. The handlers store from
// this view, so the host's scene holds the same text that the clients receive. The view is good
// until out_ is changed, which the next Begin does.
std::string_view SessionHost::BeginRelay(Command command, std::string_view rest) {
    // Each field closed: a peer's unclosed last field would otherwise glue the next relayed
    // message onto this one on every client.
    const std::size_t start = Begin(command).size();
    AppendExactFields(out_, rest, FieldLimitsOf(command));
    return std::string_view(out_).substr(start);
}

template <>
void SessionHost::Handle<Command::SetScene>(Connection& /*connection*/, std::size_t /*user*/,
                                            std::string_view rest) {
    // A view into the message and not into out_, so it survives both calls of Begin below.
    const std::string_view name = CutTo(rest, kMaxScenarioNameBytes);
    // The same scenario again empties the lists, but clients that already show it do not fetch
    // them anew; tell them to empty theirs.
    // Another scenario is a board of one phase; the same again empties the current phase.
    if (name == scene_.ServerScene()) {
        // This message must be broadcast before the text of set_scene is begun, because both are
        // built in out_.
        Begin(Command::RemoveAll);
        Broadcast();
    } else {
        round_.Collapse();
    }
    scene_.SetScenario(name);
    Begin(Command::SetScene).append(name);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::MoveObject>(Connection& /*connection*/, std::size_t /*user*/,
                                              std::string_view rest) {
    std::string_view fields = BeginRelay(Command::MoveObject, rest);
    const std::string_view positionId = NextField(fields);
    const std::string_view x = NextField(fields);
    const std::string_view y = NextField(fields);
    // What the scene makes of the move is not asked: the message is relayed in either case, also
    // for an id that the scene does not hold.
    scene_.MovePosition(positionId, x, y);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::RemoveObject>(Connection& /*connection*/, std::size_t /*user*/,
                                                std::string_view rest) {
    std::string_view fields = BeginRelay(Command::RemoveObject, rest);
    scene_.RemovePosition(NextField(fields));
    Broadcast();
}

template <>
void SessionHost::Handle<Command::SetPointer>(Connection& /*connection*/, std::size_t /*user*/,
                                              std::string_view rest) {
    std::string_view fields = BeginRelay(Command::SetPointer, rest);
    const std::string_view x = NextField(fields);
    const std::string_view y = NextField(fields);
    scene_.SetPointer(x, y);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::Drawline>(Connection& connection, std::size_t /*user*/,
                                            std::string_view rest) {
    // Two limits apply, one for the current board and one for all phases together. The || stops at
    // the first that is reached, so the sender reads one refusal and not two. One line is added,
    // hence >= for the round: at the limit there is no room left. Drawtext follows the same
    // pattern.
    if (RefuseWhenFull(connection.id, scene_.LinesFull(), kTooManyLines) ||
        RefuseWhenFull(connection.id, round_.LineCount(scene_) >= kMaxRoundLineCount,
                       kTooManyRoundLines))
        return;
    scene_.AddLine(BeginRelay(Command::Drawline, rest));
    Broadcast();
}

template <>
void SessionHost::Handle<Command::Drawtext>(Connection& connection, std::size_t /*user*/,
                                            std::string_view rest) {
    if (RefuseWhenFull(connection.id, scene_.TextsFull(), kTooManyTexts) ||
        RefuseWhenFull(connection.id, round_.TextCount(scene_) >= kMaxRoundTextCount,
                       kTooManyRoundTexts))
        return;
    scene_.AddText(BeginRelay(Command::Drawtext, rest));
    Broadcast();
}

template <>
void SessionHost::Handle<Command::RemoveLines>(Connection& /*connection*/, std::size_t /*user*/,
                                               std::string_view /*rest*/) {
    scene_.RemoveLines();
    Begin(Command::RemoveLines);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::RemoveText>(Connection& /*connection*/, std::size_t /*user*/,
                                              std::string_view /*rest*/) {
    scene_.RemoveTexts();
    Begin(Command::RemoveText);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::RemoveLastLine>(Connection& /*connection*/, std::size_t /*user*/,
                                                  std::string_view /*rest*/) {
    // With nothing to remove, nothing is relayed, and the clients are spared a message without
    // effect. RemoveLastText does the same.
    if (!scene_.RemoveLastLine())
        return;
    Begin(Command::RemoveLastLine);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::RemoveLastText>(Connection& /*connection*/, std::size_t /*user*/,
                                                  std::string_view /*rest*/) {
    if (!scene_.RemoveLastText())
        return;
    Begin(Command::RemoveLastText);
    Broadcast();
}

template <>
void SessionHost::Handle<Command::RemoveAll>(Connection& /*connection*/, std::size_t /*user*/,
                                             std::string_view /*rest*/) {
    scene_.RemoveAll();
    Begin(Command::RemoveAll);
    Broadcast();
}

// The edit requests share one handler: what each one does is its row's.
template <Command C>
void SessionHost::Handle(Connection& connection, std::size_t /*user*/, std::string_view rest) {
    // Dispatch instantiates this template for a command to the host that has no handler of its
    // own. A newly added command then fails to build here instead of ending up in HandleEdit.
    static_assert(IsEditCommand(C), "a command the host receives needs its own handler");
    HandleEdit(connection, C, rest);
}

void SessionHost::HandleEdit(Connection& connection, Command command, std::string_view rest) {
    // Counted before the request is read, so an unreadable one uses up the allowance too. What
    // exceeds it is dropped silently, unlike the phase requests, which PassPhaseRequest answers
    // with a line.
    if (!connection.edits.Pass(clock_.MonotonicMs()))
        return;
    const std::optional<SceneEdit> edit = ReadSceneEdit(command, rest, scene_);
    if (!edit)
        return;
    switch (edit->kind) {
        case SceneEdit::Kind::Replace:
            scene_.ReplaceItem(edit->list, edit->index, edit->entry);
            break;
        case SceneEdit::Kind::Remove:
            scene_.RemoveItem(edit->list, edit->index);
            break;
        case SceneEdit::Kind::Insert:
            // Of the three kinds only an insertion makes a list longer, so only it is held against
            // the limits: first that of the current board, then that of the whole round.
            if (RefuseWhenFull(connection.id, scene_.ItemsFull(edit->list),
                               edit->list == ItemList::Lines ? kTooManyLines : kTooManyTexts))
                return;
            if (edit->list == ItemList::Lines
                    ? RefuseWhenFull(connection.id, round_.LineCount(scene_) >= kMaxRoundLineCount,
                                     kTooManyRoundLines)
                    : RefuseWhenFull(connection.id, round_.TextCount(scene_) >= kMaxRoundTextCount,
                                     kTooManyRoundTexts))
                return;
            scene_.InsertItem(edit->list, edit->index, edit->entry);
            break;
    }
    // Comes after the change, because rebuilds may start inside RelayEdit and take their lists
    // from scene_. A refused insertion has returned by now and is not relayed.
    RelayEdit(SceneEditRelay(command, *edit), edit->list);
}

void SessionHost::RelayEdit(std::string_view relay, ItemList list) {
    // Broadcasts held from earlier messages go first; an edit names its item by index, which would
    // point at the wrong one if, say, a held drawline or removal arrived after it.
    SendHeld();
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        if (!connection.authenticated)
            continue;
        if (connection.hearsEdits) {
            transport_.Send(connection.id, relay);
        } else {
            // A client that did not greet with the edit feature cannot read the relay. It is owed
            // the changed list instead, which StepRebuilds sends in original messages.
            connection.rebuild.Owe(list);
            rebuilding_ = true;
        }
    }
    // Within a batch of messages read at once, the rebuilds start at its end.
    if (!holding_)
        StepRebuilds();
}

// Sends at most one message of its rebuild to each connection per call; the rest follows in later
// calls, from Tick among others. ListRebuild decides which message is due, and this method
// supplies its content.
void SessionHost::StepRebuilds() {
    if (!rebuilding_)
        return;
    SendHeld();
    const int64_t now = clock_.MonotonicMs();
    const auto send = [this](ConnectionId id, Command command, const SharedText& list = {}) {
        const std::string head = std::string(CommandWord(command)) + "&";
        transport_.Send(id, head, list);
    };
    // Worked out anew in the loop: it ends up true when at least one connection still owes
    // something, and false lets the next call return at once.
    rebuilding_ = false;
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        if (!connection.authenticated)
            continue;
        // The lists are taken from scene_ as it is at this moment, not as it was when the rebuild
        // became owed, so a single rebuild can cover several edits made since.
        if (const auto message = connection.rebuild.Next(now)) {
            switch (*message) {
                case ListRebuild::Message::RemoveText:
                    send(connection.id, Command::RemoveText);
                    break;
                case ListRebuild::Message::RemoveLines:
                    send(connection.id, Command::RemoveLines);
                    break;
                case ListRebuild::Message::Lines:
                    send(connection.id, Command::SendLineslist, scene_.SceneLines().Snapshot());
                    break;
                case ListRebuild::Message::Texts:
                    send(connection.id, Command::SendTextlist, scene_.SceneTexts().Snapshot());
                    break;
                case ListRebuild::Message::RemoveAll:
                    send(connection.id, Command::RemoveAll);
                    break;
                case ListRebuild::Message::Positions:
                    send(connection.id, Command::SendObjectlist, scene_.SceneObjects().Snapshot());
                    break;
            }
        }
        rebuilding_ = rebuilding_ || connection.rebuild.Owes();
    }
    soonerDeadline_ = soonerDeadline_ || rebuilding_;
}

// Every phase handler asks this before anything else, so a request that turns out invalid counts
// as well. False means that the handler must return without touching the round.
bool SessionHost::PassPhaseRequest(Connection& connection) {
    const int64_t now = clock_.MonotonicMs();
    if (connection.phaseRequests.Pass(now))
        return true;
    // The refusals have a limiter of their own: a flood of requests gets a few lines in answer,
    // not one for each.
    if (connection.phaseRefusals.Pass(now)) {
        BeginAnnouncement(Command::Msg).append(kTooManyPhaseRequests);
        Reply(connection.id, out_);
    }
    return false;
}

std::string& SessionHost::BeginPhase(Command command, std::size_t index) {
    AppendField(Begin(command), std::to_string(index));
    return out_;
}

// Expects the finished message in out_. Connections that know phases receive it; the others know
// only one board, so they are owed something only when that board changed. Renaming a phase, for
// example, passes false and costs them nothing.
void SessionHost::RelayPhase(bool boardChanged) {
    SendHeld();
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& connection = connections_[i];
        if (!connection.authenticated)
            continue;
        if (connection.hearsPhases) {
            transport_.Send(connection.id, out_);
        } else if (boardChanged) {
            connection.rebuild.OweBoard();
            rebuilding_ = true;
        }
    }
    if (!holding_)
        StepRebuilds();
    // Dispatch detects changes by the revision of scene_, but renaming, timing or annotating a
    // phase works on round_ alone. The hook is therefore called here for every phase change that
    // is relayed.
    if (sceneChanged_)
        sceneChanged_();
}

template <>
void SessionHost::Handle<Command::PhaseShow>(Connection& connection, std::size_t /*user*/,
                                             std::string_view rest) {
    if (!PassPhaseRequest(connection))
        return;
    const std::size_t index = PhaseIndexOf(round_, NextField(rest));
    // An index that names no usable phase is turned down by Show, and then nothing is sent.
    // Otherwise the board in scene_ is another one now, hence the true for RelayPhase.
    if (!round_.Show(index, scene_))
        return;
    BeginPhase(Command::PhaseShow, index);
    RelayPhase(true);
}

template <>
void SessionHost::Handle<Command::PhaseAdd>(Connection& connection, std::size_t /*user*/,
                                            std::string_view /*rest*/) {
    // The new phase is a copy of the current board, so its whole content counts on top of the
    // round. With 95000 lines in the round and 6000 on the board the sum is 101000, above the
    // 100000 of the refusal; with 5000 it is exactly 100000 and passes. That is why this compares
    // with > where Drawline, adding a single line, uses >=.
    if (!PassPhaseRequest(connection) ||
        RefuseWhenFull(connection.id, round_.Count() >= kMaxRoundPhases, kTooManyPhases) ||
        RefuseWhenFull(connection.id,
                       round_.LineCount(scene_) + scene_.SceneLines().Size() > kMaxRoundLineCount,
                       kTooManyRoundLines) ||
        RefuseWhenFull(connection.id,
                       round_.TextCount(scene_) + scene_.SceneTexts().Size() > kMaxRoundTextCount,
                       kTooManyRoundTexts))
        return;
    round_.AddCopy(scene_);
    // No board is sent along: a client that knows phases makes the copy from its own current
    // board. That board stays as it is, so the other clients need nothing.
    Begin(Command::PhaseAdd);
    RelayPhase(false);
}

template <>
void SessionHost::Handle<Command::PhaseDelete>(Connection& connection, std::size_t /*user*/,
                                               std::string_view rest) {
    if (!PassPhaseRequest(connection))
        return;
    const std::size_t index = PhaseIndexOf(round_, NextField(rest));
    // Asked before Remove, which may make another phase the current one. Only the removal of the
    // current phase changes the board that clients without phases see.
    const bool current = index == round_.Current();
    if (!round_.Remove(index, scene_))
        return;
    BeginPhase(Command::PhaseDelete, index);
    RelayPhase(current);
}

template <>
void SessionHost::Handle<Command::PhaseOrder>(Connection& connection, std::size_t /*user*/,
                                              std::string_view rest) {
    if (!PassPhaseRequest(connection))
        return;
    // The order is read against the present number of phases. What is relayed is the parsed order
    // written out again, not the sender's text.
    const auto order = ParsePhaseOrder(NextField(rest), round_.Count());
    if (!order || !round_.Reorder(*order))
        return;
    AppendField(Begin(Command::PhaseOrder), FormatPhaseOrder(*order));
    RelayPhase(false);
}

template <>
void SessionHost::Handle<Command::PhaseName>(Connection& connection, std::size_t /*user*/,
                                             std::string_view rest) {
    if (!PassPhaseRequest(connection))
        return;
    const std::size_t index = PhaseIndexOf(round_, NextField(rest));
    if (!round_.Rename(index, NextField(rest)))
        return;
    // Relays the name as round_ keeps it, read back after the change, so the clients show the same
    // as the host even if it was altered on storing. PhaseTime and PhaseNote do likewise.
    AppendField(BeginPhase(Command::PhaseName, index), round_.At(index).name);
    RelayPhase(false);
}

template <>
void SessionHost::Handle<Command::PhaseTime>(Connection& connection, std::size_t /*user*/,
                                             std::string_view rest) {
    if (!PassPhaseRequest(connection))
        return;
    const std::size_t index = PhaseIndexOf(round_, NextField(rest));
    if (!round_.SetTime(index, NextField(rest)))
        return;
    AppendField(BeginPhase(Command::PhaseTime, index), round_.At(index).time);
    RelayPhase(false);
}

template <>
void SessionHost::Handle<Command::PhaseNote>(Connection& connection, std::size_t /*user*/,
                                             std::string_view rest) {
    if (!PassPhaseRequest(connection))
        return;
    const std::size_t index = PhaseIndexOf(round_, NextField(rest));
    if (!round_.SetNote(index, NextField(rest)))
        return;
    AppendField(BeginPhase(Command::PhaseNote, index), round_.At(index).note);
    RelayPhase(false);
}

template <>
void SessionHost::Handle<Command::AddObject>(Connection& connection, std::size_t /*user*/,
                                             std::string_view rest) {
    if (RefuseWhenFull(connection.id, scene_.PositionsFull(), kTooManyPositions))
        return;
    const LocalDateTime now = clock_.Now();
    // Ids are seconds of the day; positions added within one second get the following ones.
    const int positionId = scene_.FreePositionId(PositionIdValue(now.hour, now.minute, now.second));
    // The host chooses the id and puts it before the sender's fields, so two clients that add
    // positions at the same time cannot pick the same one.
    AppendField(Begin(Command::AddObject), PositionIdWire(positionId));
    // Marks the end of the id field. AddPosition gets the id as a number and, from here on, only
    // the sender's fields as they are relayed.
    const std::size_t start = out_.size();
    AppendExactFields(out_, rest, FieldLimitsOf(Command::AddObject));
    scene_.AddPosition(positionId, std::string_view(out_).substr(start));
    Broadcast();
}

template <>
void SessionHost::Handle<Command::GetPicture>(Connection& connection, std::size_t /*user*/,
                                              std::string_view rest) {
    // A null answer means that nothing is sent now. An answer brings its own command word, so the
    // head stays empty.
    if (const SharedText answer = pictures_.Request(connection.id, NextField(rest)))
        Reply(connection.id, {}, answer);
}

template <>
void SessionHost::Handle<Command::GetFacts>(Connection& connection, std::size_t /*user*/,
                                            std::string_view rest) {
    // Only a connection that greeted with the feature knows the answer's word.
    if (!GreetedWith(connection.features, kFactsFeature))
        return;
    // Taken in a statement of its own because NextField moves rest forward and C++ leaves the
    // order of arguments open: with two calls in one argument list, name and sha could be swapped.
    // The upload handlers below read their fields in the same way.
    const std::string_view name = NextField(rest);
    Reply(connection.id, facts_.Request(connection.id, name, NextField(rest)));
}

template <>
void SessionHost::Handle<Command::PutFacts>(Connection& connection, std::size_t /*user*/,
                                            std::string_view rest) {
    if (!GreetedWith(connection.features, kFactsFeature))
        return;
    const std::string_view name = NextField(rest);
    const std::string_view sha = NextField(rest);
    const std::string answer = facts_.Upload(name, sha, NextField(rest));
    // Every other ending counts as refused and is noted for the host's operator; the sender gets
    // the answer in both cases.
    if (!answer.ends_with("&stored&")) {
        Note(true, ConnectionName(connection.id) + ": facts upload \"" +
                       LogText(CutTo(name, kMaxScenarioNameBytes)) + "\" refused");
    }
    Reply(connection.id, answer);
}

template <>
void SessionHost::Handle<Command::PutPicture>(Connection& connection, std::size_t /*user*/,
                                              std::string_view rest) {
    const std::string_view name = NextField(rest);
    const std::string_view sha = NextField(rest);
    AnswerUpload(connection.id, name,
                 pictures_.Offer(connection.id, name, sha, NextField(rest), clock_.MonotonicMs()));
}

template <>
void SessionHost::Handle<Command::PicturePart>(Connection& connection, std::size_t /*user*/,
                                               std::string_view rest) {
    const std::string_view name = NextField(rest);
    AnswerUpload(connection.id, name,
                 pictures_.Part(connection.id, name, NextField(rest), clock_.MonotonicMs()));
}

void SessionHost::AnswerUpload(ConnectionId id, std::string_view name, const std::string& answer) {
    // The view points into answer, which lives until the end of this method. Only the two failures
    // are noted; the remaining states belong to an ordinary upload.
    const std::string_view state = PictureStateOf(answer);
    if (state == "refused" || state == "bad") {
        Note(true, ConnectionName(id) + ": picture upload \"" +
                       LogText(CutTo(name, kMaxScenarioNameBytes)) + "\" " + std::string(state));
    }
    Reply(id, answer);
}

// Sends the refusal to the asking connection alone and returns its condition, so callers can join
// several limits with || and return when one of them is reached.
bool SessionHost::RefuseWhenFull(ConnectionId id, bool full, std::string_view refusal) {
    if (!full)
        return false;
    BeginAnnouncement(Command::Msg).append(refusal);
    Reply(id, out_);
    return true;
}

void SessionHost::HandleClosed(ConnectionId id) {
    Connection* connection = FindConnection(id);
    if (connection == nullptr)
        return;
    SendHeld();
    // Has to come before the erase, as it needs the entry's address. It does nothing for a
    // connection that has logged in and is no longer counted.
    StopWaiting(*connection);
    pictures_.Forget(id);
    facts_.Forget(id);
    // The entry's index comes from its distance to the start of the vector. After the erase the
    // pointer is invalid, so the lines below work with the id.
    connections_.erase(connections_.begin() + (connection - connections_.data()));
    const std::size_t user = UserIndexOf(id);
    // After a kick there is no user left for this id, because EndParticipation has run already;
    // the departure is thus announced once and not twice.
    if (user != kNone)
        EndParticipation(user);
}

void SessionHost::CloseConnection(Connection& connection) {
    if (connection.closing)
        return;
    // From here on OnMessage ignores the connection and Tick does not close it again. The entry
    // stays in the list until HandleClosed removes it.
    connection.closing = true;
    // What was broadcast before the close must leave before it, the kick line above all.
    SendHeld();
    transport_.Close(connection.id);
}

void SessionHost::StopWaiting(Connection& connection) {
    if (!connection.waiting)
        return;
    connection.waiting = false;
    const auto found = waitingByAddress_.find(connection.address);
    // The entry exists as long as waiting is set, since OnConnected counted it and waiting lets it
    // be taken back only once. At zero it is erased, or the map would keep every address that ever
    // connected.
    if (--found->second == 0)
        waitingByAddress_.erase(found);
}

int64_t SessionHost::LoginTimeoutMs() const {
    // Busy means more than three quarters full, reckoned without division: of 100 places, 75 give
    // 300 > 300, not busy, and 76 give 304 > 300, busy. The min below keeps the busy timeout from
    // ever being the longer one.
    const bool busy = connections_.size() * 4 > limits_.maxConnections * 3;
    return busy ? std::min(kBusyLoginTimeoutMs, limits_.loginTimeoutMs) : limits_.loginTimeoutMs;
}

void SessionHost::EndParticipation(std::size_t userIndex) {
    const ConnectionId id = userConnections_[userIndex];
    Note(false, ConnectionName(id) + " " + LogText(UserNameOf(userIndex)) + " left");
    // Goes out while the user still counts as logged in, so that somebody kicked still receives
    // the kick line if it was held.
    SendHeld();
    BeginAnnouncement(Command::Leave).append(" ** ").append(UserNameOf(userIndex));
    out_.append(" hat die Session verlassen");
    // The announcement is complete in out_ by now and no longer needs the entry. Both lists lose
    // the same index, which keeps them parallel.
    users_.erase(users_.begin() + static_cast<std::ptrdiff_t>(userIndex));
    userConnections_.erase(userConnections_.begin() + static_cast<std::ptrdiff_t>(userIndex));
    // After a close the connection is gone from the list already and nothing is found. After a
    // kick it is still there, and clearing the flag keeps the leave line from being sent to it.
    if (Connection* connection = FindConnection(id))
        connection->authenticated = false;
    UsersChanged();
    Broadcast();
}

void SessionHost::Note(bool problem, std::string text) {
    if (eventSink_)
        eventSink_({.problem = problem, .perConnection = true, .text = std::move(text)});
}

std::string& SessionHost::Begin(Command command) {
    // There is one buffer for all messages: each Begin discards the one before, which must have
    // been sent or held by then. Views into out_ end here as well.
    out_.clear();
    out_.append(CommandWord(command));
    out_.push_back('&');
    return out_;
}

std::string& SessionHost::BeginAnnouncement(Command command) {
    return Begin(command).append(Stamp());
}

void SessionHost::Broadcast() {
    if (holding_) {
        // The messages are joined and the end of each is noted: one of 10 and one of 5 bytes leave
        // the ends 10 and 15. Who receives them is settled only in SendHeld, so code that logs
        // somebody in or out has to call that first.
        held_.append(out_);
        heldEnds_.push_back(held_.size());
        return;
    }
    // By index: a send that fails only queues a close, it never changes this list.
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        if (connections_[i].authenticated)
            transport_.Send(connections_[i].id, out_);
    }
}

void SessionHost::ReleaseBroadcasts() {
    // The held broadcasts go out before the rebuilds that RelayEdit and RelayPhase put off during
    // the batch.
    SendHeld();
    holding_ = false;
    StepRebuilds();
}

// Leaves out_ alone, and must go on doing so: Reply and RelayPhase call it while out_ already
// holds the message they are about to send.
void SessionHost::SendHeld() {
    if (heldEnds_.empty())
        return;
    const std::string_view all(held_);
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        const Connection& connection = connections_[i];
        if (!connection.authenticated)
            continue;
        // A greeted connection takes the whole batch in one send. The others get each message in a
        // send of its own, cut at the noted ends: with ends 10 and 15 these are the bytes 0 to 9
        // and 10 to 14.
        if (connection.greeted) {
            transport_.Send(connection.id, all);
            continue;
        }
        std::size_t start = 0;
        for (const std::size_t end : heldEnds_) {
            transport_.Send(connection.id, all.substr(start, end - start));
            start = end;
        }
    }
    held_.clear();
    heldEnds_.clear();
}

void SessionHost::Reply(ConnectionId id, std::string_view head, const SharedText& body) {
    // Keeps the order that a client relies on. A list asked for right after a held drawline
    // contains that line already; if the list went first, the client would add the line a second
    // time.
    SendHeld();
    transport_.Send(id, head, body);
}

std::string_view SessionHost::Stamp() {
    const LocalDateTime now = clock_.Now();
    // The text is formatted anew only when the second has changed, so a run of announcements
    // shares it. The view returned is good until a later call does so.
    if (stamp_.empty() || !SameTime(now, stampTime_)) {
        stamp_ = NowStamp(now);
        stampTime_ = now;
    }
    return stamp_;
}

const SharedText& SessionHost::UserList() {
    // Built on the first request and then kept, so a change of users_ has to discard it; the
    // methods that change users_ call UsersChanged afterwards. A new string is made each time
    // instead of altering the old one, which a send may still share.
    if (!userList_) {
        auto text = std::make_shared<std::string>();
        for (const std::string& entry : users_)
            AppendField(*text, entry);
        userList_ = std::move(text);
    }
    return userList_;
}

void SessionHost::Dispatch(Connection& connection, std::size_t user, Command command,
                           std::string_view rest) {
    using Handler = void (SessionHost::*)(Connection&, std::size_t, std::string_view);
    // Built at compile time and indexed by the command. It names a Handle for each command to the
    // host, so a handler's specialization has to be declared before this point.
    static constexpr auto kHandlers = MakeHandlerTable<kCommandRows, Direction::ToHost, Handler>(
        []<Command C> { return &SessionHost::Handle<C>; });
    const Handler handler = kHandlers[static_cast<std::size_t>(command)];
    if (handler == nullptr)
        return;  // messages of the host's own direction
    if (!IsSceneCommand(command)) {
        (this->*handler)(connection, user, rest);
        return;
    }
    // The hook is called only if the handler really changed the scene. A drawline that a limit
    // refuses returns before it touches scene_, the revision stays the same, and nobody is told.
    const uint64_t revision = scene_.Revision();
    (this->*handler)(connection, user, rest);
    if (scene_.Revision() != revision && sceneChanged_)
        sceneChanged_();
}

}  // namespace kartoplan
