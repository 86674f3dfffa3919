// kartoplan-host: serves one session without a window. The password comes from a file or the
// environment, never from the command line, where every user of the machine could read it.
// SIGHUP reads the password file again. Plain TCP unless asked for TLS, with a certificate of
// the user's or one made once and kept in the state folder.

#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/host_log_output.h"
#include "host/password_file.h"
#include "host/scene_file.h"
#include "host/tls_choice.h"
#include "platform/net/discovery_responder.h"
#include "platform/net/reachable_address.h"
#include "platform/net/self_signed_identity.h"
#include "platform/net/tcp_host_server.h"
#include "protocol/clock.h"
#include "protocol/windows1252.h"
#include "session/certificate_fingerprint.h"
#include "session/host_picture_folders.h"
#include "session/join_link.h"

namespace kartoplan {
namespace {

constexpr int kUsageError = 2;
constexpr quint16 kDefaultPort = 4199;
constexpr uint kMaxOutputMib = 1024 * 1024;  // 1 TiB: beyond any machine's memory
constexpr const char* kPasswordVariable = "KARTOPLAN_SESSION_PASSWORD";

struct HostOptions {
    QHostAddress address{QHostAddress::AnyIPv4};
    quint16 port = kDefaultPort;
    HostSettings settings;
    TcpHostServer::Limits limits;
    QString sceneFile;                                   // empty: the scene is kept in memory only
    std::vector<std::filesystem::path> scenarioFolders;  // looked through in this order
    quint16 discoveryPort = kDefaultDiscoveryPort;       // 0: queries are not answered
    QString passwordFile;                                // empty: none, read again on SIGHUP
    bool quiet = false;                                  // log problems only
    std::optional<TlsIdentity> tls;                      // none: plain TCP
    QString tlsSource;                                   // for the log: "certificate in FILE"
};

[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "kartoplan-host: %s\n", qPrintable(message));
    std::exit(kUsageError);
}

std::string ToWire(const QString& text) {
    return EncodeWindows1252(text.toStdU16String());
}

std::string ReadStartPassword(const QString& passwordFile) {
    if (passwordFile.isEmpty())
        return ToWire(QString::fromLocal8Bit(qgetenv(kPasswordVariable)));
    PasswordRead read = ReadPasswordFile(passwordFile);
    if (!read.password)
        Fail(read.problem);
    if (!read.note.isEmpty())
        std::fprintf(stderr, "kartoplan-host: %s\n", read.note.toUtf8().constData());
    return std::move(*read.password);
}

HostOptions ParseOptions(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hosts a Kartoplan planning session."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("TCP port (default 4199, 0: any free port)."),
                                  QStringLiteral("N"));
    const QCommandLineOption bind(QStringLiteral("bind"),
                                  QStringLiteral("Local address to listen on (default: all IPv4)."),
                                  QStringLiteral("ADDRESS"));
    const QCommandLineOption session(
        QStringLiteral("session"),
        QStringLiteral("Session name (default \"Tactical Ops Server\")."), QStringLiteral("NAME"));
    const QCommandLineOption passwordFile(
        QStringLiteral("password-file"),
        QStringLiteral("Session password: the first line of FILE (a regular file of at most "
                       "4 KiB), read again on SIGHUP. Without it, the environment variable %1; "
                       "without both, no password.")
            .arg(QLatin1String(kPasswordVariable)),
        QStringLiteral("FILE"));
    const QCommandLineOption maxConnections(
        QStringLiteral("max-connections"),
        QStringLiteral("Most connections served at once (default 1024)."), QStringLiteral("N"));
    const QCommandLineOption maxPendingPerAddress(
        QStringLiteral("max-pending-per-address"),
        QStringLiteral("Most connections from one address that have not logged in yet "
                       "(default 16)."),
        QStringLiteral("N"));
    const QCommandLineOption maxOutput(
        QStringLiteral("max-output-mib"),
        QStringLiteral("Most output held for all connections together, in MiB (default 256); "
                       "past it the connections holding the most are cut off."),
        QStringLiteral("N"));
    const QCommandLineOption sceneFile(
        QStringLiteral("scene-file"),
        QStringLiteral("Keep the scene in the plan file FILE: loaded at the start, written after "
                       "every change (at most four times a second) and at the stop. A file that "
                       "is not there yet is an empty scene; a damaged one stops the start."),
        QStringLiteral("FILE"));
    const QCommandLineOption discoveryPort(
        QStringLiteral("discovery-port"),
        QStringLiteral("UDP port on which queries for sessions on the local network are answered "
                       "(default 4199, shared with other hosts of this machine)."),
        QStringLiteral("N"));
    const QCommandLineOption noDiscovery(
        QStringLiteral("no-discovery"),
        QStringLiteral("Answer no queries: the session is not listed on the local network."));
    const QCommandLineOption scenarios(
        QStringLiteral("scenarios"),
        QStringLiteral("Serve the scenario pictures (NAME.jpg) of folder DIR to participants "
                       "that lack one; repeatable, the first folder holding a picture wins. "
                       "Pictures operators upload come first (default: only those)."),
        QStringLiteral("DIR"));
    const QCommandLineOption quiet(
        QStringLiteral("quiet"),
        QStringLiteral("Log only problems (wrong passwords, login timeouts, connections refused "
                       "or cut off, scene file and picture problems), not every connection, "
                       "login, kick and Role change."));
    const QCommandLineOption tlsCert(
        QStringLiteral("tls-cert"),
        QStringLiteral("Serve TLS only, with the PEM certificate in FILE (its chain may follow "
                       "it); needs --tls-key."),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(
        QStringLiteral("tls-key"),
        QStringLiteral("The PEM private key (without a passphrase) of --tls-cert; may be the "
                       "same file."),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsSelfSigned(
        QStringLiteral("tls-self-signed"),
        QStringLiteral("Serve TLS only, with a self-signed certificate made at the first start "
                       "and kept in the state folder (tls-identity.pem, mode 0600); its SHA-256 "
                       "fingerprint is printed at every start."));
    const QCommandLineOption stateDir(
        QStringLiteral("state-dir"),
        QStringLiteral("State folder for --tls-self-signed (default: $STATE_DIRECTORY under "
                       "systemd, else kartoplan-host in the user's XDG state folder)."),
        QStringLiteral("DIR"));
    parser.addOptions({port, bind, session, passwordFile, maxConnections, maxPendingPerAddress,
                       maxOutput, sceneFile, scenarios, discoveryPort, noDiscovery, quiet, tlsCert,
                       tlsKey, tlsSelfSigned, stateDir});

    if (!parser.parse(app.arguments()))
        Fail(parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        Fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    }

    HostOptions options;
    if (parser.isSet(port)) {
        bool ok = false;
        const uint value = parser.value(port).toUInt(&ok);
        if (!ok || value > 65535)
            Fail(QStringLiteral("bad port %1").arg(parser.value(port)));
        options.port = static_cast<quint16>(value);
    }
    if (parser.isSet(bind)) {
        const QString text = parser.value(bind);
        options.address = text == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                                             : QHostAddress(text);
        if (options.address.isNull())
            Fail(QStringLiteral("bad address %1").arg(text));
    }
    if (parser.isSet(session)) {
        const QString name = parser.value(session);
        if (name.contains(QLatin1Char('&')))
            Fail(QStringLiteral("the session name may not hold &"));
        options.settings.sessionName = ToWire(name);
    }
    if (parser.isSet(maxConnections)) {
        bool ok = false;
        const uint value = parser.value(maxConnections).toUInt(&ok);
        if (!ok || value == 0) {
            Fail(QStringLiteral("bad connection limit %1").arg(parser.value(maxConnections)));
        }
        options.limits.maxConnections = value;
    }
    if (parser.isSet(maxPendingPerAddress)) {
        bool ok = false;
        const uint value = parser.value(maxPendingPerAddress).toUInt(&ok);
        if (!ok || value == 0) {
            Fail(
                QStringLiteral("bad per-address limit %1").arg(parser.value(maxPendingPerAddress)));
        }
        options.limits.maxPendingPerAddress = value;
    }
    if (parser.isSet(maxOutput)) {
        bool ok = false;
        const uint value = parser.value(maxOutput).toUInt(&ok);
        if (!ok || value == 0 || value > kMaxOutputMib)
            Fail(QStringLiteral("bad output budget %1").arg(parser.value(maxOutput)));
        options.limits.maxOutputTotal = std::size_t{value} * 1024 * 1024;
    }
    if (parser.isSet(sceneFile)) {
        options.sceneFile = parser.value(sceneFile);
        if (options.sceneFile.isEmpty())
            Fail(QStringLiteral("the scene file needs a name"));
    }
    if (parser.isSet(discoveryPort)) {
        bool ok = false;
        const uint value = parser.value(discoveryPort).toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            Fail(QStringLiteral("bad discovery port %1").arg(parser.value(discoveryPort)));
        options.discoveryPort = static_cast<quint16>(value);
    }
    if (parser.isSet(noDiscovery)) {
        if (parser.isSet(discoveryPort))
            Fail(QStringLiteral("--no-discovery and --discovery-port exclude each other"));
        options.discoveryPort = 0;
    }
    for (const QString& folder : parser.values(scenarios)) {
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            Fail(QStringLiteral("cannot read scenario folder %1").arg(folder));
        options.scenarioFolders.emplace_back(
            QFile::encodeName(info.absoluteFilePath()).toStdString());
    }
    options.quiet = parser.isSet(quiet);
    if (parser.isSet(tlsCert) != parser.isSet(tlsKey))
        Fail(QStringLiteral("--tls-cert and --tls-key go together"));
    if (parser.isSet(tlsSelfSigned) && parser.isSet(tlsCert))
        Fail(QStringLiteral("--tls-self-signed and --tls-cert exclude each other"));
    if (parser.isSet(stateDir) && !parser.isSet(tlsSelfSigned))
        Fail(
            QStringLiteral("--state-dir keeps the self-signed certificate: it needs "
                           "--tls-self-signed"));
    if (parser.isSet(tlsCert)) {
        TlsIdentityRead read = ReadTlsIdentity(parser.value(tlsCert), parser.value(tlsKey));
        if (!read.identity)
            Fail(DescribeTlsProblem(read));
        options.tls = std::move(read.identity);
        options.tlsSource = QStringLiteral("certificate in %1").arg(parser.value(tlsCert));
    } else if (parser.isSet(tlsSelfSigned)) {
        const QString folder = HostStateFolder(parser.value(stateDir));
        bool made = false;
        TlsIdentityRead read = SelfSignedIdentity(folder, &made);
        if (!read.identity) {
            // Never replaced unasked: participants pinned its fingerprint.
            Fail(read.problem == TlsFileProblem::CannotStore
                     ? DescribeTlsProblem(read)
                     : DescribeTlsProblem(read) +
                           QStringLiteral("; remove it to make a new one (whose fingerprint "
                                          "differs)"));
        }
        options.tls = std::move(read.identity);
        options.tlsSource =
            QStringLiteral("%1self-signed certificate in %2")
                .arg(made ? QStringLiteral("new ") : QString(),
                     folder + QLatin1Char('/') + QLatin1String(kSelfSignedFileName));
    }
    options.passwordFile = parser.value(passwordFile);
    options.settings.password = ReadStartPassword(options.passwordFile);
    return options;
}

// SIGINT, SIGTERM and SIGHUP reach the event loop through a socket pair: the handler only
// writes one byte, which is all a signal handler may safely do.
int gSignalFds[2] = {-1, -1};
constexpr char kStopByte = 1;
constexpr char kReloadByte = 2;

void OnSignal(int signal) {
    const char byte = signal == SIGHUP ? kReloadByte : kStopByte;
    [[maybe_unused]] const auto written = ::write(gSignalFds[0], &byte, 1);
}

void InstallStopSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalFds) != 0) {
        Fail(QStringLiteral("cannot set up signal handling"));
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// A broken file keeps the password in use: a typo while editing it locks nobody out.
void ReloadPassword(const QString& passwordFile, SessionHost& host, HostLogOutput& log) {
    if (passwordFile.isEmpty()) {
        log.Say(true, "SIGHUP: no password file to read again; the password stays as it was");
        return;
    }
    PasswordRead read = ReadPasswordFile(passwordFile);
    if (!read.password) {
        log.Say(true, (read.problem + QStringLiteral("; the password stays as it was"))
                          .toUtf8()
                          .toStdString());
        return;
    }
    HostSettings settings = host.Settings();
    // Said either way: under systemd the file is a copy made at the start, which a changed
    // source file does not change until a restart.
    const QString outcome = settings.password == *read.password
                                ? QStringLiteral("the password is unchanged")
                                : QStringLiteral("the password changed");
    settings.password = std::move(*read.password);
    host.SetSettings(std::move(settings));
    const QString said =
        read.note.isEmpty()
            ? QStringLiteral("password file %1 read again: %2").arg(passwordFile, outcome)
            : read.note + QStringLiteral("; read again: ") + outcome;
    log.Say(!read.note.isEmpty(), said.toUtf8().toStdString());
}

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    using namespace kartoplan;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kartoplan-host"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral(KARTOPLAN_VERSION " (Qt %1)").arg(QLatin1String(qVersion())));
    std::signal(SIGPIPE, SIG_IGN);

    HostOptions options = ParseOptions(app);
    InstallStopSignals();

    SystemClock clock;
    TcpHostServer server(clock, std::move(options.settings), options.limits);
    if (options.tls)
        server.ServeTls(&*options.tls);
    server.Host().SetPictureFolders(
        std::make_unique<FolderPictures>(std::move(options.scenarioFolders)));
    HostLogOutput log(clock, options.quiet);
    server.SetEventSink([&log](const HostEvent& event) { log.Record(event); });
    std::optional<SceneFileWriter> sceneFile;
    if (!options.sceneFile.isEmpty()) {
        const QString problem = LoadSceneFile(options.sceneFile, server.Host(), clock);
        if (!problem.isEmpty())
            Fail(problem);
        sceneFile.emplace(options.sceneFile, server.Host(), clock);
    }
    QString error;
    if (!server.Listen(options.address, options.port, &error)) {
        Fail(QStringLiteral("cannot listen on port %1: %2").arg(options.port).arg(error));
    }

    // Not being listed on the local network is no reason to stop hosting.
    DiscoveryResponder discovery(
        clock, [&server] { return AdvertOf(server.Host(), server.Port(), server.ServesTls()); });
    // A host bound to loopback is found only from this machine.
    const QHostAddress discoveryAddress =
        options.address.isLoopback() ? options.address : QHostAddress(QHostAddress::AnyIPv4);
    if (options.discoveryPort != 0 &&
        !discovery.Start(discoveryAddress, options.discoveryPort, &error)) {
        std::fprintf(stderr,
                     "kartoplan-host: cannot answer on discovery port %u (%s); the session is not "
                     "listed on the local network\n",
                     static_cast<unsigned>(options.discoveryPort), qPrintable(error));
    }

    QSocketNotifier signalNotifier(gSignalFds[1], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char bytes[16];
        const ssize_t got = ::read(gSignalFds[1], bytes, sizeof bytes);
        const std::string_view received(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
        if (received.find(kStopByte) == std::string_view::npos) {
            ReloadPassword(options.passwordFile, server.Host(), log);
            return;
        }
        signalNotifier.setEnabled(false);
        if (sceneFile)
            sceneFile->Flush();
        server.Stop();
        QCoreApplication::exit(0);
    });

    log.Say(false, QStringLiteral("listening on %1 port %2")
                       .arg(options.address.toString())
                       .arg(server.Port())
                       .toStdString());
    const std::string fingerprint = options.tls ? options.tls->Fingerprint() : std::string();
    if (options.tls) {
        log.Say(false,
                QStringLiteral("serving TLS only with the %1; SHA-256 fingerprint %2")
                    .arg(options.tlsSource, QString::fromStdString(GroupedFingerprint(fingerprint)))
                    .toStdString());
    }
    std::printf("listening on port %u\n", static_cast<unsigned>(server.Port()));
    // The link to pass on: the address chosen with --bind, or the one other machines most
    // likely reach when the host listens on all of them. Over TLS it names the fingerprint,
    // so that a join through it asks nothing.
    const QHostAddress reachable = options.address == QHostAddress(QHostAddress::AnyIPv4)
                                       ? ReachableIPv4Address()
                                       : options.address;
    const std::string address = reachable.toString().toStdString();
    if (options.tls) {
        std::printf("fingerprint %s\n", fingerprint.c_str());
        std::printf("link %s\n",
                    FormatEncryptedJoinLink(address, server.Port(), fingerprint).c_str());
    } else {
        std::printf("link %s\n", FormatJoinLink(address, server.Port()).c_str());
    }
    std::fflush(stdout);
    return QCoreApplication::exec();
}
