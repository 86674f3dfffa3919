// kartoplan-host: serves one session without a window. The password comes from a file or the
// environment, never from the command line, where every user of the machine could read it, nor
// from the configuration file, which is shared more freely than a credential.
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
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/config_file.h"
#include "host/host_log_output.h"
#include "host/password_file.h"
#include "host/scene_file.h"
#include "host/tls_choice.h"
#include "platform/net/discovery_responder.h"
#include "platform/net/reachable_address.h"
#include "platform/net/self_signed_identity.h"
#include "platform/net/tcp_host_server.h"
#include "protocol/clock.h"
#include "protocol/default_port.h"
#include "protocol/windows1252.h"
#include "session/certificate_fingerprint.h"
#include "session/host_picture_folders.h"
#include "session/join_link.h"
#include "session/session_host.h"

namespace kartoplan {
namespace {

// The exit status of every stop through Fail, including those that come after the options are
// read, such as a port that cannot be listened on.
constexpr int kUsageError = 2;
// The bound also keeps the conversion to bytes in range: 2^20 MiB times 2^20 is 2^40, which fits a
// 64-bit size.
constexpr uint kMaxOutputMib = 1024 * 1024;  // 1 TiB: beyond any machine's memory
constexpr uint kMaxLoginTimeoutSeconds = 3600;
constexpr const char* kPasswordVariable = "KARTOPLAN_SESSION_PASSWORD";

// What ParseOptions hands to main. The settings and the scenario folders are moved out of it
// during the start; the rest is read until the process ends, and the server is given a pointer to
// the identity in tls.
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

// Ends the process through std::exit, which does not run the destructors of the caller's local
// objects. Nothing that relies on its destructor to finish its work should be open when this is
// called.
[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "kartoplan-host: %s\n", qPrintable(message));
    std::exit(kUsageError);
}

// A password file takes precedence: when one is named, the environment variable is not looked at,
// and a file that cannot be read stops the start instead of falling back. With neither given, the
// result is an empty password.
std::string ReadStartPassword(const QString& passwordFile) {
    if (passwordFile.isEmpty())
        return EncodeWindows1252(
            QString::fromLocal8Bit(qgetenv(kPasswordVariable)).toStdU16String());
    auto read = ReadPasswordFile(passwordFile);
    if (!read.Ok())
        Fail(read.problem());
    // A note comes with a read that worked, so it is shown and the start goes on.
    if (!read.value().note.isEmpty())
        std::fprintf(stderr, "kartoplan-host: %s\n", read.value().note.toUtf8().constData());
    return std::move(read.value().password);
}

// Every option but --config, described once for --help and the configuration file.
std::vector<HostOptionDescription> OptionDescriptions() {
    const auto describe = [](const char* name, const char* valueName, QString description) {
        return HostOptionDescription{.name = QLatin1String(name),
                                     .valueName = QLatin1String(valueName),
                                     .description = std::move(description)};
    };
    // The help texts take their default numbers from here, so they stay right when the limits
    // change.
    const TcpHostServer::Limits defaults;
    std::vector<HostOptionDescription> descriptions = {
        describe("port", "N",
                 QStringLiteral("TCP port (default %1, 0: any free port).").arg(kDefaultPort)),
        describe("bind", "ADDRESS",
                 QStringLiteral("Local address to listen on (default: all IPv4).")),
        describe("session", "NAME",
                 QStringLiteral("Session name (default \"%1\").")
                     .arg(QLatin1String(kDefaultSessionName))),
        describe("password-file", "FILE",
                 QStringLiteral("Session password: the first line of FILE (a regular file of at "
                                "most 4 KiB), read again on SIGHUP. Without it, the environment "
                                "variable %1; without both, no password.")
                     .arg(QLatin1String(kPasswordVariable))),
        describe("max-connections", "N",
                 QStringLiteral("Most connections served at once (default %1).")
                     .arg(defaults.maxConnections)),
        describe("max-pending-per-address", "N",
                 QStringLiteral("Most connections from one address that have not logged in yet "
                                "(default %1).")
                     .arg(defaults.maxPendingPerAddress)),
        describe("login-timeout", "SECONDS",
                 QStringLiteral("Seconds a connection has to log in, a TLS handshake included "
                                "(default %1, at most %2); while more than three quarters of "
                                "the connection limit are in use, at most %3.")
                     .arg(defaults.loginTimeoutMs / 1000)
                     .arg(kMaxLoginTimeoutSeconds)
                     .arg(SessionHost::kBusyLoginTimeoutMs / 1000)),
        describe("max-output-mib", "N",
                 QStringLiteral("Most output held for all connections together, in MiB (default "
                                "%1), counted as the memory it takes, socket and TLS buffers "
                                "included; past it the connections holding the most are cut "
                                "off.")
                     .arg(defaults.maxOutputTotal / (1024 * 1024))),
        describe("scene-file", "FILE",
                 QStringLiteral("Keep the scene in the plan file FILE: loaded at the start, "
                                "written after every change (at most four times a second) and at "
                                "the stop. A file that is not there yet is an empty scene; a "
                                "damaged one stops the start.")),
        describe("scenarios", "DIR",
                 QStringLiteral("Serve the scenario pictures (NAME.jpg) and their facts "
                                "(NAME.kmap) of folder DIR to participants that lack one; "
                                "repeatable, the first folder holding a picture wins. Pictures "
                                "operators upload come first (default: only those).")),
        describe("discovery-port", "N",
                 QStringLiteral("UDP port on which queries for sessions on the local network are "
                                "answered (default %1, shared with other hosts of this "
                                "machine).")
                     .arg(kDefaultDiscoveryPort)),
        describe("no-discovery", "",
                 QStringLiteral("Answer no queries: the session is not listed on the local "
                                "network.")),
        describe("quiet", "",
                 QStringLiteral("Log only problems (wrong passwords, login timeouts, connections "
                                "refused or cut off, scene file and picture problems), not every "
                                "connection, login, kick and Role change.")),
        describe("tls-cert", "FILE",
                 QStringLiteral("Serve TLS only, with the PEM certificate in FILE (its chain may "
                                "follow it); needs --tls-key.")),
        describe("tls-key", "FILE",
                 QStringLiteral("The PEM private key (without a passphrase) of --tls-cert; may be "
                                "the same file.")),
        describe("tls-self-signed", "",
                 QStringLiteral("Serve TLS only, with a self-signed certificate made at the first "
                                "start and kept in the state folder (tls-identity.pem, mode 0600); "
                                "its SHA-256 fingerprint is printed at every start.")),
        describe("state-dir", "DIR",
                 QStringLiteral("State folder for --tls-self-signed (default: $STATE_DIRECTORY "
                                "under systemd, else kartoplan-host in the user's XDG state "
                                "folder).")),
    };
    // Set by name after the list is built, since describe leaves the flag false. It governs
    // repeats in the configuration file; on the command line every option may be repeated, and for
    // the others the last value counts.
    for (HostOptionDescription& option : descriptions)
        option.repeatable = option.name == QLatin1String("scenarios");
    return descriptions;
}

// The options as given, the command line's over the configuration file's, and the checks that
// name where a refused value came from.
class GivenOptionValues {
  public:
    // Each name in the map must hold at least one value, because Last takes the back of the list
    // unasked. ParseGivenOptions and the file reader both keep to this by adding a name together
    // with a value.
    explicit GivenOptionValues(GivenOptions given) : given_(std::move(given)) {}

    bool IsSet(const char* name) const { return given_.count(QLatin1String(name)) != 0; }
    // Only for a name that IsSet confirms: at throws for a missing one. When an option was
    // repeated, the value given last wins.
    const GivenValue& Last(const char* name) const { return given_.at(QLatin1String(name)).back(); }
    // An option not given and one given with empty text look the same here; callers that must tell
    // them apart ask IsSet.
    QString Value(const char* name) const { return IsSet(name) ? Last(name).text : QString(); }
    std::vector<GivenValue> Values(const char* name) const {
        return IsSet(name) ? given_.at(QLatin1String(name)) : std::vector<GivenValue>();
    }

    // A value from the file is reported with its file and line; one from the command line has no
    // origin, and the message stands alone.
    [[noreturn]] static void Refuse(const GivenValue& value, const QString& message) {
        Fail(value.origin.isEmpty() ? message : value.origin + QStringLiteral(": ") + message);
    }
    // A number within lowest and highest, else refused as "WHAT VALUE".
    uint Number(const char* name, uint lowest, uint highest, const char* what) const {
        // Text that is no unsigned number and a number out of range end the same way. For a port,
        // "70000" converts well but is above 65535, so the message is "bad port 70000".
        const GivenValue& value = Last(name);
        bool ok = false;
        const uint number = value.text.toUInt(&ok);
        if (!ok || number < lowest || number > highest)
            Refuse(value, QStringLiteral("%1 %2").arg(QLatin1String(what), value.text));
        return number;
    }

  private:
    GivenOptions given_;
};

QCommandLineOption CommandLineOption(const HostOptionDescription& option) {
    // Without a value name Qt treats the option as a switch; with one it expects a value to
    // follow.
    if (option.valueName.isEmpty())
        return QCommandLineOption(option.name, option.description);
    return QCommandLineOption(option.name, option.description, option.valueName);
}

// Merges both sources into one map by option name. The command line is parsed first, since it
// names the configuration file, but its values are put in last, so that they replace the file's.
GivenOptionValues ParseGivenOptions(const QCoreApplication& app) {
    const std::vector<HostOptionDescription> descriptions = OptionDescriptions();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hosts a Kartoplan planning session."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Kept out of the descriptions on purpose of the lookup: the file reader knows only those, so
    // a configuration file that names a further one is refused for an unknown key.
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Read options from FILE: one \"key = value\" line each, the key an "
                       "option's name without the dashes, true or false for a switch, # for a "
                       "comment, at most 64 KiB; no password. The command line overrides it."),
        QStringLiteral("FILE"));
    parser.addOption(config);
    for (const HostOptionDescription& option : descriptions)
        parser.addOption(CommandLineOption(option));

    // parse only reports what is wrong, unlike process, which would print and exit by itself. So
    // errors go out through Fail, and help and version have to be handled here.
    if (!parser.parse(app.arguments()))
        Fail(parser.errorText());
    // Help and version end the process here, before any file is read, so they work even with a
    // broken configuration file.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        Fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    }

    GivenOptions given;
    if (parser.isSet(config)) {
        // The file is checked against the same descriptions that built the parser, so both accept
        // the same names.
        auto read = ReadConfigFile(parser.value(config), descriptions);
        if (!read.Ok())
            Fail(read.problem());
        given = std::move(read).value();
    }
    for (const HostOptionDescription& option : descriptions) {
        if (!parser.isSet(option.name))
            continue;
        std::vector<GivenValue>& values = given[option.name];
        // The command line replaces an option as a whole: one --scenarios there drops all the
        // folders the file listed, and the new ones are not added to them.
        values.clear();
        if (option.valueName.isEmpty()) {
            // One empty value marks the switch as on. The command line has no way to say false, so
            // it cannot turn off a switch the file turned on.
            values.push_back({});
            continue;
        }
        for (const QString& value : parser.values(option.name))
            values.push_back({value, QString()});
    }
    return GivenOptionValues(std::move(given));
}

// Turns the given texts into checked settings and ends the process at the first one it refuses.
// Options that are not given keep the defaults of HostOptions. The password is read last, after
// every other check has passed.
HostOptions ParseOptions(const QCoreApplication& app) {
    const GivenOptionValues given = ParseGivenOptions(app);
    HostOptions options;
    if (given.IsSet("port"))
        options.port = static_cast<quint16>(given.Number("port", 0, 65535, "bad port"));
    if (given.IsSet("bind")) {
        const QString text = given.Value("bind");
        // QHostAddress reads only literal addresses and looks up no names, so localhost is
        // translated here, to the IPv4 loopback address. Any other name gives a null address and
        // is refused below.
        options.address = text == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                                             : QHostAddress(text);
        if (options.address.isNull())
            given.Refuse(given.Last("bind"), QStringLiteral("bad address %1").arg(text));
    }
    if (given.IsSet("session")) {
        const QString name = given.Value("session");
        if (name.contains(QLatin1Char('&')))
            given.Refuse(given.Last("session"), QStringLiteral("the session name may not hold &"));
        // Brought into the same encoding as the password, Windows-1252, in which the settings hold
        // both.
        options.settings.sessionName = EncodeWindows1252(name.toStdU16String());
    }
    if (given.IsSet("max-connections")) {
        options.limits.maxConnections =
            given.Number("max-connections", 1, UINT_MAX, "bad connection limit");
    }
    if (given.IsSet("max-pending-per-address")) {
        options.limits.maxPendingPerAddress =
            given.Number("max-pending-per-address", 1, UINT_MAX, "bad per-address limit");
    }
    if (given.IsSet("login-timeout")) {
        // Given in seconds, kept in milliseconds: 30 becomes 30000. The widening comes before the
        // multiplication, so it is done in 64 bits.
        options.limits.loginTimeoutMs =
            int64_t{
                given.Number("login-timeout", 1, kMaxLoginTimeoutSeconds, "bad login timeout")} *
            1000;
    }
    if (given.IsSet("max-output-mib")) {
        // Converted to size_t before multiplying: 4096 MiB is 2^32 bytes, which would wrap to 0 in
        // a 32-bit unsigned number.
        options.limits.maxOutputTotal =
            std::size_t{given.Number("max-output-mib", 1, kMaxOutputMib, "bad output budget")} *
            1024 * 1024;
    }
    if (given.IsSet("scene-file")) {
        options.sceneFile = given.Value("scene-file");
        // A name given as empty text would otherwise mean the same as no scene file, and the scene
        // would silently not be kept.
        if (options.sceneFile.isEmpty())
            given.Refuse(given.Last("scene-file"), QStringLiteral("the scene file needs a name"));
    }
    // Zero is outside the range here, although the field uses it for "off"; that is what
    // --no-discovery is for.
    if (given.IsSet("discovery-port")) {
        options.discoveryPort =
            static_cast<quint16>(given.Number("discovery-port", 1, 65535, "bad discovery port"));
    }
    if (given.IsSet("no-discovery")) {
        // The check runs on the merged options, so it also strikes when one of the two stands in
        // the configuration file and the other on the command line.
        if (given.IsSet("discovery-port"))
            Fail(QStringLiteral("--no-discovery and --discovery-port exclude each other"));
        options.discoveryPort = 0;
    }
    for (const GivenValue& folder : given.Values("scenarios")) {
        // Each folder is checked at the start and reported with its own origin. Reading is needed
        // to list a folder, and the execute right to open files in it.
        const QFileInfo info(folder.text);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            given.Refuse(folder, QStringLiteral("cannot read scenario folder %1").arg(folder.text));
        // Stored as an absolute path, so that a later change of the working directory would not
        // matter, and in the order given, which decides the winner among folders.
        options.scenarioFolders.emplace_back(
            QFile::encodeName(info.absoluteFilePath()).toStdString());
    }
    options.quiet = given.IsSet("quiet");
    // Unequal means that exactly one of the two was given.
    if (given.IsSet("tls-cert") != given.IsSet("tls-key"))
        Fail(QStringLiteral("--tls-cert and --tls-key go together"));
    if (given.IsSet("tls-self-signed") && given.IsSet("tls-cert"))
        Fail(QStringLiteral("--tls-self-signed and --tls-cert exclude each other"));
    if (given.IsSet("state-dir") && !given.IsSet("tls-self-signed"))
        Fail(
            QStringLiteral("--state-dir keeps the self-signed certificate: it needs "
                           "--tls-self-signed"));
    // At most one of these two branches can apply, as the checks above have ruled out the
    // combination. With neither, tls stays empty and the host serves plain TCP.
    if (given.IsSet("tls-cert")) {
        TlsIdentityRead read = ReadTlsIdentity(given.Value("tls-cert"), given.Value("tls-key"));
        if (!read.Ok())
            Fail(DescribeTlsProblem(read.problem()));
        options.tls = std::move(read).value();
        options.tlsSource = QStringLiteral("certificate in %1").arg(given.Value("tls-cert"));
    } else if (given.IsSet("tls-self-signed")) {
        const QString folder = HostStateFolder(given.Value("state-dir"));
        // Filled in by SelfSignedIdentity and used only for the log text, which calls the
        // certificate new when this is true.
        bool made = false;
        TlsIdentityRead read = SelfSignedIdentity(folder, &made);
        if (!read.Ok()) {
            // Never replaced unasked: participants pinned its fingerprint.
            const TlsFileFailure& failure = read.problem();
            // The advice to remove the file is added for every kind of problem but CannotStore.
            Fail(failure.kind == TlsFileProblem::CannotStore
                     ? DescribeTlsProblem(failure)
                     : DescribeTlsProblem(failure) +
                           QStringLiteral("; remove it to make a new one (whose fingerprint "
                                          "differs)"));
        }
        options.tls = std::move(read).value();
        options.tlsSource =
            QStringLiteral("%1self-signed certificate in %2")
                .arg(made ? QStringLiteral("new ") : QString(),
                     folder + QLatin1Char('/') + QLatin1String(kSelfSignedFileName));
    }
    options.passwordFile = given.Value("password-file");
    options.settings.password = ReadStartPassword(options.passwordFile);
    return options;
}

// SIGINT, SIGTERM and SIGHUP reach the event loop through a socket pair: the handler only
// writes one byte, which is all a signal handler may safely do.
int gSignalFds[2] = {-1, -1};
// The two values travel through the socket pair and must differ, since the reader tells stop from
// reload by nothing else.
constexpr char kStopByte = 1;
constexpr char kReloadByte = 2;

// Runs in signal context, so it must not allocate, lock, log or call Qt. It picks the byte and
// writes it; everything else happens later in the notifier in main.
void OnSignal(int signal) {
    const char byte = signal == SIGHUP ? kReloadByte : kStopByte;
    [[maybe_unused]] const auto written = ::write(gSignalFds[0], &byte, 1);
}

void InstallStopSignals() {
    // The pair has to exist before the handlers are installed, as a signal may arrive right after.
    // End 0 is written by the handler and end 1 is read by the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalFds) != 0) {
        Fail(QStringLiteral("cannot set up signal handling"));
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are restarted where the system allows it, so they need
    // not fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// A broken file keeps the password in use: a typo while editing it locks nobody out.
void ReloadPassword(const QString& passwordFile, SessionHost& host, HostLogOutput& log) {
    // Logged as a problem so that it shows under --quiet too: whoever sent the signal should learn
    // that nothing happened.
    if (passwordFile.isEmpty()) {
        log.Say(true, "SIGHUP: no password file to read again; the password stays as it was");
        return;
    }
    auto taken = ReadPasswordFile(passwordFile);
    if (!taken.Ok()) {
        log.Say(true, (taken.problem() + QStringLiteral("; the password stays as it was"))
                          .toUtf8()
                          .toStdString());
        return;
    }
    PasswordTaken& read = taken.value();
    // Works on a copy of the current settings and changes only the password in it, so the session
    // name and the rest go back as they were.
    HostSettings settings = host.Settings();
    // Said either way: under systemd the file is a copy made at the start, which a changed
    // source file does not change until a restart.
    const QString outcome = settings.password == read.password
                                ? QStringLiteral("the password is unchanged")
                                : QStringLiteral("the password changed");
    // The comparison above has to come first, since this move takes the text out of what was read.
    settings.password = std::move(read.password);
    host.SetSettings(std::move(settings));
    const QString said =
        read.note.isEmpty()
            ? QStringLiteral("password file %1 read again: %2").arg(passwordFile, outcome)
            : read.note + QStringLiteral("; read again: ") + outcome;
    // With a note the line counts as a problem and passes --quiet; a plain success is left out
    // there.
    log.Say(!read.note.isEmpty(), said.toUtf8().toStdString());
}

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    using namespace kartoplan;
    // Has to come before ParseOptions, which takes the arguments from it, and before the timers
    // and notifiers, which need its event loop.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kartoplan-host"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral(KARTOPLAN_VERSION " (Qt %1)").arg(QLatin1String(qVersion())));
    // Writing to a connection the other side has closed then fails with an error the caller can
    // handle, instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    HostOptions options = ParseOptions(app);
    // Until here the signals keep their default effect, so an interrupt during the reading of
    // options simply ends the process.
    InstallStopSignals();

    SystemClock clock;
    // The settings are moved into the server. From now on the current ones are those of
    // server.Host(), which is where ReloadPassword gets them.
    TcpHostServer server(clock, std::move(options.settings), options.limits);
    // The server gets a pointer to the identity inside options. That object must stay where it is
    // and must not be reset while the server runs.
    if (options.tls)
        server.ServeTls(&*options.tls);
    // Must stay ahead of the next call, which moves the same list away; the other way round the
    // facts would be given an empty list.
    server.Host().SetFactsFolders(options.scenarioFolders);
    server.Host().SetPictureFolders(
        std::make_unique<FolderPictures>(std::move(options.scenarioFolders)));
    HostLogOutput log(clock, options.quiet);
    // Set before the scene is loaded and before listening, so that events from the first
    // connection on reach the log.
    server.SetEventSink([&log](const HostEvent& event) { log.Record(event); });
    std::optional<SceneFileWriter> sceneFile;
    if (!options.sceneFile.isEmpty()) {
        // The scene is loaded before the port opens, so nobody can join a session that is still
        // without it. The writer is created only after a successful load; a file that cannot be
        // loaded ends the start before there is anything that could write over it.
        if (const auto loaded = LoadSceneFile(options.sceneFile, server.Host(), clock);
            !loaded.Ok())
            Fail(loaded.problem());
        sceneFile.emplace(options.sceneFile, server.Host(), clock);
    }
    // From here on peers can connect, though they are served only once the event loop runs at the
    // end of main.
    if (const auto listening = server.Listen(options.address, options.port); !listening.Ok()) {
        Fail(QStringLiteral("cannot listen on port %1: %2")
                 .arg(options.port)
                 .arg(listening.problem()));
    }

    // Not being listed on the local network is no reason to stop hosting.
    DiscoveryResponder discovery(
        clock, [&server] { return AdvertOf(server.Host(), server.Port(), server.ServesTls()); });
    // A host bound to loopback is found only from this machine.
    const QHostAddress discoveryAddress =
        options.address.isLoopback() ? options.address : QHostAddress(QHostAddress::AnyIPv4);
    if (options.discoveryPort != 0) {
        if (const auto answering = discovery.Start(discoveryAddress, options.discoveryPort);
            !answering.Ok()) {
            // Only a message, and the start goes on.
            std::fprintf(stderr,
                         "kartoplan-host: cannot answer on discovery port %u (%s); the session is "
                         "not listed on the local network\n",
                         static_cast<unsigned>(options.discoveryPort),
                         qPrintable(answering.problem()));
        }
    }

    // Signals that arrive before the event loop starts are not lost: their bytes wait in the
    // socket until the notifier is served.
    QSocketNotifier signalNotifier(gSignalFds[1], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        // Several signals may be waiting and are taken in one read. Should there be more than 16
        // bytes, the notifier fires again for the rest.
        char bytes[16];
        const ssize_t got = ::read(gSignalFds[1], bytes, sizeof bytes);
        const std::string_view received(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
        // A stop wins over reloads taken in the same read: with the bytes 2 and 1 waiting, the 1
        // is found and the password is not read again.
        if (received.find(kStopByte) == std::string_view::npos) {
            ReloadPassword(options.passwordFile, server.Host(), log);
            return;
        }
        // Switched off first, so that a second signal during the stop does not start it over.
        signalNotifier.setEnabled(false);
        // The last changes may still be waiting for their turn to be written, so they are flushed
        // while the session is still up, before the server stops.
        if (sceneFile)
            sceneFile->Flush();
        server.Stop();
        QCoreApplication::exit(0);
    });

    // The port is asked of the server and not taken from the options, where 0 stands for any free
    // port.
    log.Say(false, QStringLiteral("listening on %1 port %2")
                       .arg(options.address.toString())
                       .arg(server.Port())
                       .toStdString());
    // Taken once for the log line, the printed line and the link, so all three name the same
    // certificate. Empty over plain TCP, where none of them uses it.
    const std::string fingerprint = options.tls ? options.tls->Fingerprint() : std::string();
    if (options.tls) {
        // The log shows the fingerprint in groups, for people to compare; standard output below
        // has it ungrouped.
        log.Say(false,
                QStringLiteral("serving TLS only with the %1; SHA-256 fingerprint %2")
                    .arg(options.tlsSource, QString::fromStdString(GroupedFingerprint(fingerprint)))
                    .toStdString());
    }
    // These lines go to standard output while the log goes to standard error, so a script can read
    // the port and the link apart from the log.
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
        // This form carries the fingerprint as well, so the link has to be passed on anew when the
        // certificate changes.
        std::printf("link %s\n",
                    FormatEncryptedJoinLink(address, server.Port(), fingerprint).c_str());
    } else {
        std::printf("link %s\n", FormatJoinLink(address, server.Port()).c_str());
    }
    // Output to a pipe or file is buffered in blocks, and the process now stays in the event loop.
    // Without the flush, a reader would see these lines only when the host stops.
    std::fflush(stdout);
    return QCoreApplication::exec();
}
