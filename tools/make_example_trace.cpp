// Writes data/LogTraces/de_dust_beispiel.ltr: the real window joins a loopback host as "Bert"
// and records while two scripted participants plan a round on de_dust.
//   make_example_trace <source folder>
// Needs the scenario beside the executable (the build copies it there) and runs offscreen.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/app_settings.h"
#include "app/main_window.h"
#include "app/session_window.h"
#include "logtrace/ui/window_events.h"
#include "platform/net/tcp_host_server.h"
#include "platform/settings/qsettings_store.h"
#include "platform/text/qt_text.h"
#include "support/raw_peer.h"

namespace kartoplan {
namespace {

void Require(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "make_example_trace: %s\n", what);
    std::exit(1);
}

// An evening's time of day that the script moves on, so stamps and ids tell a story.
class ScriptClock final : public Clock {
  public:
    LocalDateTime Now() const override {
        const int s = 20 * 3600 + 15 * 60 + seconds_;
        return {2026, 12, 20, s / 3600, s / 60 % 60, s % 60};
    }
    int64_t MonotonicMs() const override { return system_.MonotonicMs(); }
    void Advance(int seconds) { seconds_ += seconds; }

  private:
    SystemClock system_;
    int seconds_ = 0;
};

// A scripted participant; every step must succeed, or the recording is not written.
class Peer {
  public:
    explicit Peer(quint16 port) : peer_(port) {}
    void Send(const QString& message) {
        Require(peer_.Send(QByteArray::fromStdString(ToWire(message))), "a send hangs");
    }
    void Receives(const QByteArray& bytes) { Require(peer_.Receives(bytes), bytes.constData()); }
    void Join(const QByteArray& name) { Require(peer_.Join(name), "a peer could not join"); }
    // The id the host gave the position of that name, from its relayed add_object.
    QString IdOf(const QString& name) const {
        const QRegularExpression added(QStringLiteral("add_object&([0-9]{6})&[0-9]+&[0-9]+&") +
                                       QRegularExpression::escape(name) + QLatin1Char('&'));
        const QRegularExpressionMatch match = added.match(QString::fromLatin1(peer_.Received()));
        Require(match.hasMatch(), "a position was not relayed");
        return match.captured(1);
    }

  private:
    test::RawPeer peer_;
};

int Run(const QString& sourceFolder) {
    const QString target = sourceFolder + QStringLiteral("/data/LogTraces/de_dust_beispiel.ltr");
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);

    auto settings = std::make_unique<QSettingsStore>();
    settings->WriteString(QStringLiteral("Version"), QString::fromLatin1(kProgramVersion));
    settings->WriteInteger(QStringLiteral("ChatSnd"), 0);
    settings->WriteInteger(QStringLiteral("MapSnd"), 0);
    TfrmMain window(std::move(settings));
    const SystemClock clock;
    ApplicationEvents events;
    SessionWindow session(window, clock, events);
    session.SetTracePathDialogs(
        [&](QWidget*) {
            return std::optional<std::string>(QFile::encodeName(target).toStdString());
        },
        [](QWidget*) { return std::optional<std::string>(); });
    window.show();

    ScriptClock clock;
    TcpHostServer host(clock, HostSettings{"Taktik Abend", ""}, TcpHostServer::Limits{});
    Require(host.Listen(QHostAddress::LocalHost, 0).Ok(), "cannot listen");

    Peer anna(host.Port());
    anna.Join("Anna");
    anna.Send(QStringLiteral("set_scene&de_dust"));
    const char* team[][3] = {
        {"420", "72", "Anna"}, {"476", "72", "Cleo"}, {"400", "98", "Dirk"}, {"496", "98", "Emil"}};
    for (const auto& [x, y, name] : team) {
        clock.Advance(1);
        anna.Send(QStringLiteral("add_object&%1&%2&%3&CT&").arg(x, y, name));
    }
    clock.Advance(1);
    anna.Send(QStringLiteral("add_object&448&300&TT?&TT&"));
    anna.Send(QStringLiteral("set_pointer&448&40&"));

    Peer cleo(host.Port());
    cleo.Join("Cleo");
    clock.Advance(20);
    anna.Send(QStringLiteral("set_mode&Cleo&editor&"));
    cleo.Receives("zum Editor.");

    session.JoinWith({QStringLiteral("127.0.0.1"), QString::number(host.Port()), QString(),
                      QStringLiteral("Bert")});
    // The pointer is the last answer of the join's snapshot.
    Require(test::WaitFor([&] { return session.State().scene.Pointer().has_value(); }),
            "the window did not join");

    window.Command(CommandId::StartLog)->trigger();
    const auto recordedLines = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
    };
    Require(test::WaitFor([&] {
                QFile file(target);
                return file.open(QIODevice::ReadOnly) && file.readAll().contains("set_pointer&");
            }),
            "the fresh copy of the scene did not come");
    // Each step is one message to the window: the next waits until it is recorded.
    const auto step = [&](Peer& peer, int seconds, const QString& message) {
        clock.Advance(seconds);
        const qsizetype before = recordedLines();
        peer.Send(message);
        Require(test::WaitFor([&] { return recordedLines() > before; }), qPrintable(message));
    };
    // Who sends, how many seconds after the step before, what; a move names the position whose
    // id fills in "%1".
    struct Step {
        Peer* peer;
        int seconds;
        const char* message;
        const char* moved = nullptr;
    };
    const Step planning[] = {
        {&anna, 5, "chat&Anna&Runde 2: wir halten A, Emil bleibt in der Mitte."},
        {&cleo, 4, "chat&Cleo&Verstanden. Wer wirft die Smoke?"},
        {&anna, 6, "chat&Anna&Du die Smoke, Dirk die Flash."},
        {&anna, 8, "drawline&448&110&448&140&1&"},
        {&anna, 3, "drawline&448&140&125&140&1&"},
        {&anna, 3, "drawline&125&140&125&280&1&"},
        {&anna, 2, "drawline&448&140&700&140&4&"},
        {&anna, 3, "chat&Anna&Falsche Farbe, weg damit."},
        {&anna, 2, "remove_last_line&"},
        {&anna, 4, "move_object&%1&112&170&", "Anna"},
        {&cleo, 3, "move_object&%1&146&160&", "Cleo"},
        {&cleo, 4, "drawline&146&170&300&330&3&"},
        {&cleo, 3, "drawtext&Smoke&300&330&330&300&3&"},
        {&cleo, 2, "chat&Cleo&Die Smoke sperrt den Weg von der Mitte."},
        {&anna, 5, "drawline&130&200&220&330&5&"},
        {&anna, 3, "drawtext&Flash (Dirk)&220&330&240&342&5&"},
        {&anna, 4, "drawline&448&150&448&280&4&"},
        {&anna, 3, "drawline&470&120&470&320&6&"},
        {&anna, 3, "drawtext&Emil hält&470&120&520&190&6&"},
        {&anna, 4, "drawline&90&250&160&250&2&"},
    };
    const Step ending[] = {
        {&anna, 2, "drawtext&Retake von hier&125&330&175&240&4&"},
        {&anna, 6, "chat&Anna&Alle bereit?"},
        {&cleo, 3, "chat&Cleo&bereit"},
        {&anna, 2, "chat&Anna&go"},
        {&anna, 3, "move_object&%1&110&290&", "Anna"},
        {&cleo, 2, "move_object&%1&150&250&", "Cleo"},
        {&anna, 10, "chat&Anna&So spielen wir es. Danke!"},
    };
    const auto play = [&](std::span<const Step> steps) {
        for (const Step& s : steps) {
            const QString message = QString::fromUtf8(s.message);
            step(*s.peer, s.seconds,
                 s.moved ? message.arg(anna.IdOf(QString::fromLatin1(s.moved))) : message);
        }
    };
    play(planning);
    // The pointer dragged from the middle over to site A.
    for (int i = 0; i <= 8; ++i)
        step(anna, 0, QStringLiteral("set_pointer&%1&%2&").arg(448 - i * 40).arg(140 + i * 24));
    play(ending);
    window.Command(CommandId::StopLog)->trigger();
    std::printf("%s\n", qPrintable(target));
    return 0;
}

}  // namespace
}  // namespace kartoplan

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_trace <source folder>\n");
        return 2;
    }
    // Settings of its own, never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kartoplan::Run(QString::fromLocal8Bit(argv[1]));
}
