/*
 * Runs the client's connection to a host, and the host itself when a session is opened here. Host
 * starts the server and then joins it through Connect, the same path a remote join takes. Connect
 * begins a pending join, which ends with the first user list, a failure, too long a silence or a
 * cancel. Messages from the socket pass through OnMessage to the dispatcher. A refused certificate
 * can lead to a question and a second Connect to the same target_.
 */
#include "app/session_controller.h"

#include <QHostAddress>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_folder.h"
#include "app/paint_hold.h"
#include "platform/text/qt_text.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "session/certificate_fingerprint.h"
#include "session/encryption_notice.h"
#include "session/host_picture_folders.h"

namespace kartoplan {
namespace {

// The picture files of the pool's folders, as the host serves them and an operator offers them.
FolderPictures PictureFolders(const ScenarioPool& pool) {
    return FolderPictures({pool.Folders().begin(), pool.Folders().end()});
}

// How often a pending join looks at the clock; the silence it waits for is far longer.
constexpr int kPendingWatchMs = 250;
// How often the greeting and a picture's download look at the clock and the bytes come so
// far; their waits are ten and fifty times as long.
constexpr int kGreetingWatchMs = 100;

// The line of every failed connect and transfer, as the original program writes it.
QString TransferErrorLine() {
    return SessionController::tr("*** Error during transfer!");
}

QString Grouped(const std::string& fingerprint) {
    return QString::fromStdString(GroupedFingerprint(fingerprint));
}

}  // namespace

// Empty text, text that is no number and a number out of range each get a message of their own.
// Port 0 is refused like 65536.
Result<quint16, QString> ParsePortText(const QString& text) {
    if (text.isEmpty())
        return Failed{SessionController::tr("Es ist keine Portnummer angegeben.")};
    const auto number = ParseNumber(ToWire(text));
    if (!number)
        return Failed{SessionController::tr("\"%1\" ist keine gültige Portnummer.").arg(text)};
    if (*number < 1 || *number > 65535)
        return Failed{
            SessionController::tr("Der Port %1 liegt nicht zwischen 1 und 65535.").arg(*number)};
    // The range check above keeps this cast from losing anything; without it 70000 would wrap to
    // 4464.
    return static_cast<quint16>(*number);
}

// An unknown host is named without its port, which plays no part in the lookup; the other lines
// name host and port. An error without a wording of its own falls through to the text passed in.
QString ConnectFailureLine(QAbstractSocket::SocketError error, const QString& text,
                           const QString& host, quint16 port) {
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return SessionController::tr("*** Verbindung abgelehnt: an %1 läuft keine Session.")
                .arg(where);
        case QAbstractSocket::HostNotFoundError:
            return SessionController::tr("*** Host nicht gefunden: die Adresse %1 ist unbekannt.")
                .arg(host);
        case QAbstractSocket::NetworkError:
            return SessionController::tr("*** Netzwerkfehler: %1 ist nicht erreichbar.").arg(where);
        case QAbstractSocket::SocketTimeoutError:
            return SessionController::tr("*** Zeitüberschreitung: %1 antwortet nicht.").arg(where);
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            return SessionController::tr("*** TLS-Fehler: keine verschlüsselte Verbindung zu %1.")
                .arg(where);
        default:
            // Both values go into one arg call, so a "%1" or "%2" occurring inside the error text
            // is not replaced in turn.
            return SessionController::tr("*** Keine Verbindung zu %1: %2").arg(where, text);
    }
}

// The advert for discovery is built from the server at each call, so it follows the host's current
// settings, port and TLS state rather than those at construction.
SessionController::SessionController(ClientState& state, ClientView& view,
                                     ScenarioSource& scenarios, const Clock& clock, QObject* parent)
    : QObject(parent),
      state_(state),
      view_(view),
      clock_(clock),
      server_(clock, HostSettings{}, TcpHostServer::Limits{}),
      discovery_(clock,
                 [this] { return AdvertOf(server_.Host(), server_.Port(), server_.ServesTls()); }),
      dispatcher_(state, view, scenarios, dispatcherSender_, clock) {
    const ScenarioPool pool = ProgramScenarios();
    server_.Host().SetPictureFolders(std::make_unique<FolderPictures>(PictureFolders(pool)));
    server_.Host().SetFactsFolders({pool.Folders().begin(), pool.Folders().end()});
    server_.SetLogSink([this](std::string_view line) { view_.AddChatLine(line, false); });
    failureFlush_.setInterval(1000);
    connect(&failureFlush_, &QTimer::timeout, this, [this] { dispatcher_.FlushFailureLines(); });
    pendingWatch_.setInterval(kPendingWatchMs);
    connect(&pendingWatch_, &QTimer::timeout, this, &SessionController::CheckPendingJoin);
    greetingWatch_.setObjectName(QStringLiteral("greetingWatch"));
    greetingWatch_.setInterval(kGreetingWatchMs);
    // The three checks run before WatchGreeting, so the timer stops in the same tick when they
    // have cleared the last deadline.
    connect(&greetingWatch_, &QTimer::timeout, this, [this] {
        dispatcher_.CheckPictureWait(client_.UndeliveredInput());
        dispatcher_.CheckGreeting();
        dispatcher_.CheckPhaseRequests();
        WatchGreeting();
    });
    client_.SetHandlers({
        .onMessage = [this](Command command,
                            std::string_view message) { OnMessage(command, message); },
        .onDisconnected = [this] { OnDisconnected(); },
        .onError = [this](const QString&) { AddLine(TransferErrorLine()); },
        .onConnectFailed =
            [this](QAbstractSocket::SocketError error, const QString& text) {
                AddLine(TransferErrorLine());
                AddLine(ConnectFailureLine(error, text, target_.host, target_.port));
                OnConnectFailed();  // no disconnect follows
            },
        .onBegun = [this](Command command) { dispatcher_.MessageBegun(command); },
        .onEncrypted = [this](const TlsSession& session) { OnEncrypted(session); },
        .onTlsRefused = [this](const TlsRefusal& refusal) { OnTlsRefused(refusal); },
    });
}

SessionController::~SessionController() = default;

// The order matters: settings and TLS are in place before the server listens, and the own join
// needs the port the server listens on. If that join cannot start, the server is stopped again.
// Discovery comes last, and its failure only adds a line, since the session works without it.
Result<void, QString> SessionController::Host(const std::string& sessionName,
                                              const std::string& password, quint16 port,
                                              const TlsIdentity* tls) {
    server_.Host().SetSettings({sessionName, password});
    server_.ServeTls(tls);
    hostFingerprint_ = tls != nullptr ? tls->Fingerprint() : std::string();
    if (const auto listening = server_.Listen(QHostAddress::AnyIPv4, port); !listening.Ok()) {
        return Failed{tr("Die Session kann nicht eröffnet werden: Port %1 ist belegt oder "
                         "nicht verfügbar (%2).")
                          .arg(port)
                          .arg(listening.problem())};
    }
    state_.joinPassword = password;
    // The own join knows the certificate: nothing to pin, nothing to ask.
    Target own{QStringLiteral("localhost"), server_.Port(), std::nullopt, true};
    if (tls != nullptr)
        own.tls = JoinSecurity{true, hostFingerprint_};
    if (auto connecting = Connect(own); !connecting.Ok()) {
        server_.Stop();
        hostFingerprint_.clear();
        return connecting;
    }
    // Where the finders ask only loopback (as in tests), the session answers only there too.
    const QHostAddress answerOn = discoveryLoopbackOnly_ ? QHostAddress(QHostAddress::LocalHost)
                                                         : QHostAddress(QHostAddress::AnyIPv4);
    // Discovery port 0 means the session is not announced; it is already open by now, so this is a
    // success.
    if (discoveryPort_ == 0)
        return {};
    if (const auto answering = discovery_.Start(answerOn, discoveryPort_); !answering.Ok()) {
        AddLine(tr("** Die Session wird im lokalen Netz nicht angezeigt: UDP-Port %1 ist nicht "
                   "verfügbar (%2).")
                    .arg(discoveryPort_)
                    .arg(answering.problem()));
    }
    return {};
}

Result<void, QString> SessionController::Join(const QString& hostAddress, const QString& portText,
                                              const JoinSecurity& security) {
    const auto parsed = ParsePortText(portText);
    if (!parsed.Ok())
        return Failed{parsed.problem()};
    Target target{hostAddress, parsed.value(), std::nullopt, false};
    // Only an encrypted join carries its security along; a link fingerprint that comes with
    // encrypted off is dropped.
    if (security.encrypted)
        target.tls = security;
    return Connect(target);
}

// Success means only that the attempt has started; its outcome arrives later through the client's
// handlers. A pending join is ended first, with its own line, because target_ and pending_ hold
// just one join at a time.
Result<void, QString> SessionController::Connect(const Target& target) {
    // A join still waiting for its host gives way to the new one.
    if (pending_)
        EndPendingJoin(tr("*** Verbindungsaufbau abgebrochen."));
    std::optional<TlsJoin> tls;
    if (target.tls) {
        // The pin is looked up afresh at each attempt, so a retry after the user accepted a
        // certificate finds the one just kept. For the own host, or without a pin store, it stays
        // empty.
        tls = TlsJoin{target.tls->linkFingerprint, pins_ != nullptr && !target.ownHost
                                                       ? pins_->Find(target.host, target.port)
                                                       : std::string()};
    }
    if (!client_.Connect(target.host, target.port, tls))
        return Failed{tr("Es besteht schon eine Verbindung zu einem Host.")};
    // From here on the attempt is accepted; a refusal above leaves target_ and the dispatcher as
    // they were. On a retry, target is target_ itself, and the assignment changes nothing.
    target_ = target;
    dispatcher_.Restart();
    if (paintHold_ != nullptr)
        paintHold_->Start();
    // The silence is counted from the start of the attempt, so the time spent connecting belongs
    // to it.
    pending_ = PendingJoin{target.Where(), clock_.MonotonicMs()};
    pendingWatch_.start();
    failureFlush_.start();
    AddLine(target.tls ? tr("** Verbinde verschlüsselt mit %1 ...").arg(pending_->where)
                       : tr("** Verbinde mit %1 ...").arg(pending_->where));
    // "Session verlassen" cancels the pending join.
    view_.UpdateCommandState();
    return {};
}

// A pending join is aborted at once with a line of its own. An established connection is
// deactivated instead, and OnDisconnected does the clean-up.
void SessionController::Quit() {
    if (pending_) {
        EndPendingJoin(tr("*** Verbindungsaufbau abgebrochen."));
        return;
    }
    client_.Deactivate();
}

void SessionController::StopHosting() {
    discovery_.Stop();
    server_.Stop();
    hostFingerprint_.clear();
    // A join that has not connected yet gets no disconnect event, so it must be ended here or its
    // timers would run on.
    if (pending_ && !client_.IsActive()) {
        EndPendingJoin(tr("*** Verbindungsaufbau abgebrochen."));
        return;
    }
    // Read before Deactivate, which changes the answer. With a live connection OnDisconnected
    // updates the commands; without one nothing else would, so it is done below.
    const bool disconnectFollows = client_.IsActive();
    client_.Deactivate();
    if (!disconnectFollows)
        view_.UpdateCommandState();
}

void SessionController::Send(std::string_view message) {
    if (!client_.IsActive())
        return;
    // True means the dispatcher has taken the message over for now. NoteSent is called only for a
    // message that really went out here.
    if (!dispatcher_.HoldWhileLoading(message)) {
        client_.Send(message);
        dispatcher_.NoteSent(message);
    }
    WatchGreeting();
}

void SessionController::LoadScenario(std::string_view name, const ScenarioPool& pool) {
    if (!client_.IsActive())
        return;
    const PictureFile file = PictureFolders(pool).ReadFile(name);
    // A picture that could not be read is passed on as nothing instead of dropping the command.
    // The view points into file and holds only for this call.
    dispatcher_.LoadScenario(
        name, file.bytes ? std::optional<std::string_view>(*file.bytes) : std::nullopt);
    WatchGreeting();
}

// True says the request was queued, not that the host has answered it. False covers both a missing
// connection and a refusal by the dispatcher.
bool SessionController::SendPhaseRequest(std::string message) {
    if (!client_.IsActive() || !dispatcher_.QueuePhaseRequest(std::move(message)))
        return false;
    WatchGreeting();
    return true;
}

// Keeps the watch timer running just while a deadline is open; a negative deadline means none. It
// must be called after each step that may set a deadline, or nobody would notice it passing.
void SessionController::WatchGreeting() {
    if (!client_.IsActive() ||
        (dispatcher_.GreetingDeadlineMs() < 0 && dispatcher_.PictureDeadlineMs() < 0 &&
         dispatcher_.PhaseRequestDeadlineMs() < 0)) {
        greetingWatch_.stop();
    } else if (!greetingWatch_.isActive()) {
        // Started only when idle: starting a running QTimer begins its interval anew, so messages
        // arriving faster than every 100 ms would keep pushing the checks back.
        greetingWatch_.start();
    }
}

void SessionController::OnMessage(Command command, std::string_view message) {
    // A host serving TLS only says so before it closes; our own line says what to do.
    if (pending_ && !pending_->heardHost && IsExpectsEncryptionMessage(command, message)) {
        EndPendingJoin(tr("*** %1 erwartet eine verschlüsselte Verbindung: mit \"Verschlüsselt\" "
                          "oder einem Link mit kartoplans:// beitreten.")
                           .arg(pending_->where));
        return;
    }
    if (pending_) {
        // Each message renews the time allowed, so a slow join goes on as long as the host keeps
        // talking. heardHost later decides which line a timeout gets.
        pending_->lastHeardMs = clock_.MonotonicMs();
        pending_->heardHost = true;
    }
    // Handling the message may itself end the connection, which is why pending_ and the client are
    // tested again below before the join counts as complete.
    dispatcher_.HandleServerMessage(command, message);
    if (applied_)
        applied_(command, message);
    // The first user list completes the join: from here on the session's commands apply.
    if (pending_ && client_.IsActive() && command == Command::SendUserlist) {
        pending_.reset();
        pendingWatch_.stop();
    }
    WatchGreeting();
    ReleasePaintsWhenJoined();
}

void SessionController::OnDisconnected() {
    pending_.reset();
    pendingWatch_.stop();
    greetingWatch_.stop();
    failureFlush_.stop();
    // The flush timer has just stopped, so failure lines still gathered are written now, above the
    // closing line.
    dispatcher_.FlushFailureLines();
    view_.AddChatLine(ToWire(tr("*** Verbindung beendet")), false);
    view_.PlayCue("_disconnect");
    view_.UpdateCommandState();
    ReleasePaintsWhenJoined();
}

// Clears up after an attempt that never became a session: no closing line and no sound, unlike
// OnDisconnected. The callers write the reason.
void SessionController::OnConnectFailed() {
    failureFlush_.stop();
    pending_.reset();
    pendingWatch_.stop();
    view_.UpdateCommandState();
    ReleasePaintsWhenJoined();
}

void SessionController::OnEncrypted(const TlsSession& session) {
    AddLine(tr("** Die Verbindung ist verschlüsselt (%1, %2). Fingerabdruck des Host-Zertifikats "
               "(SHA-256): %3")
                .arg(session.protocol, session.cipher, Grouped(session.fingerprint)));
    // Named by the link and matching: the next join without the link knows it too.
    if (session.verdict == CertificateVerdict::TrustedByLink && pins_ != nullptr &&
        !target_.ownHost) {
        pins_->Keep(target_.host, target_.port, session.fingerprint);
    }
}

void SessionController::OnTlsRefused(const TlsRefusal& refusal) {
    // Must come before the retry below: Connect would otherwise find the old join still pending
    // and report it as cancelled.
    OnConnectFailed();
    const QString where = target_.Where();
    bool again = false;
    switch (refusal.kind) {
        case TlsRefusal::Kind::PlainHost:
            AddLine(tr("*** %1 erwartet eine unverschlüsselte Verbindung: ohne \"Verschlüsselt\" "
                       "beitreten.")
                        .arg(where));
            break;
        case TlsRefusal::Kind::Handshake:
            AddLine(tr("*** Keine verschlüsselte Verbindung zu %1: %2").arg(where, refusal.detail));
            break;
        case TlsRefusal::Kind::Certificate:
            again = RefusedCertificate(refusal);
            break;
    }
    if (!again)
        return;
    // Reached only after the user accepted the certificate and it was kept as the pin, which
    // Connect now looks up.
    if (const auto connecting = Connect(target_); !connecting.Ok())
        AddLine(QStringLiteral("*** ") + connecting.problem());
}

// Tells whether to connect again. Only a changed or a first-seen certificate can be accepted by
// the user; one that contradicts the link, names another host or is invalid is refused without a
// question.
bool SessionController::RefusedCertificate(const TlsRefusal& refusal) {
    const QString where = target_.Where();
    const QString seen = Grouped(refusal.fingerprint);
    switch (refusal.verdict) {
        case CertificateVerdict::NotTheLinks:
            AddLine(tr("*** %1 zeigt ein anderes Zertifikat, als der Link nennt: Fingerabdruck %2 "
                       "statt %3. Verbindung abgelehnt.")
                        .arg(where, seen, Grouped(target_.tls->linkFingerprint)));
            return false;
        case CertificateVerdict::Changed: {
            // Read before Keep overwrites it, since both the chat line and the question show the
            // old fingerprint beside the new one.
            const std::string pinned = pins_->Find(target_.host, target_.port);
            AddLine(
                tr("*** Das Zertifikat von %1 hat sich geändert: bisher Fingerabdruck %2, jetzt "
                   "%3. Verbindung abgelehnt.")
                    .arg(where, Grouped(pinned), seen));
            // Without a question installed the answer counts as no, and the old pin stays.
            if (!questions_.replace || !questions_.replace(where, pinned, refusal.fingerprint))
                return false;
            pins_->Keep(target_.host, target_.port, refusal.fingerprint);
            AddLine(tr("** Das neue Zertifikat von %1 ersetzt das alte.").arg(where));
            return true;
        }
        case CertificateVerdict::OtherName:
            AddLine(tr("*** Das Zertifikat von %1 ist für %2 ausgestellt, nicht für %3. Verbindung "
                       "abgelehnt.")
                        .arg(where, refusal.detail, target_.host));
            return false;
        case CertificateVerdict::Invalid:
            AddLine(tr("*** Das Zertifikat von %1 ist nicht gültig (%2). Verbindung abgelehnt.")
                        .arg(where, refusal.detail));
            return false;
        case CertificateVerdict::AskFirstUse:
            // Without a pin store the user is not even asked: the answer could not be kept, and
            // the retry would meet the same question again.
            if (pins_ == nullptr || !questions_.firstUse ||
                !questions_.firstUse(where, refusal.fingerprint)) {
                AddLine(tr("*** Dem Zertifikat von %1 wird nicht vertraut. Verbindung abgelehnt.")
                            .arg(where));
                return false;
            }
            pins_->Keep(target_.host, target_.port, refusal.fingerprint);
            AddLine(tr("** Dem Zertifikat von %1 wird von nun an vertraut.").arg(where));
            return true;
        // These verdicts are no refusals, so there is nothing to report and nothing to try again.
        case CertificateVerdict::Trusted:
        case CertificateVerdict::TrustedByLink:
            break;
    }
    return false;
}

void SessionController::CheckPendingJoin() {
    // Measures silence, not the length of the whole join. The watch ticks every 250 ms, so the end
    // can come about a quarter of a second after the limit.
    if (!pending_ || clock_.MonotonicMs() - pending_->lastHeardMs < kJoinSilenceMs)
        return;
    const int seconds = static_cast<int>(kJoinSilenceMs / 1000);
    // The three lines follow how far the join got: no connection yet, connected but no message
    // heard, or messages heard without the user list that completes it.
    if (client_.IsConnecting()) {
        EndPendingJoin(tr("*** Keine Verbindung zu %1: keine Antwort nach %2 Sekunden.")
                           .arg(pending_->where)
                           .arg(seconds));
    } else if (!pending_->heardHost) {
        EndPendingJoin(tr("*** %1 meldet sich nicht als Session-Host: keine Antwort nach %2 "
                          "Sekunden.")
                           .arg(pending_->where)
                           .arg(seconds));
    } else {
        EndPendingJoin(tr("*** Der Host %1 antwortet nicht mehr: Anmeldung nach %2 Sekunden "
                          "nicht abgeschlossen.")
                           .arg(pending_->where)
                           .arg(seconds));
    }
}

void SessionController::EndPendingJoin(const QString& line) {
    // Must be read before Abort drops the connection: the disconnect sound is only for a join that
    // had got as far as being connected.
    const bool wasConnected = client_.IsActive();
    client_.Abort();
    // The callers build their line from pending_ before this call, so it can be cleared before the
    // line is written.
    pending_.reset();
    pendingWatch_.stop();
    greetingWatch_.stop();
    failureFlush_.stop();
    dispatcher_.FlushFailureLines();
    AddLine(line);
    if (wasConnected)
        view_.PlayCue("_disconnect");
    view_.UpdateCommandState();
    ReleasePaintsWhenJoined();
}

void SessionController::AddLine(const QString& line) {
    view_.AddChatLine(ToWire(line), false);
}

// Called last wherever a join completes or ends, after pending_ is updated, so the hold begun in
// Connect is let go after a failure as well as after a success.
void SessionController::ReleasePaintsWhenJoined() {
    if (paintHold_ != nullptr && !JoinChainRunning())
        paintHold_->Release();
}

}  // namespace kartoplan
