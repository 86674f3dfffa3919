// LogTrace as the user meets it: the real main window and session window, a real host on
// loopback, files given in place of the file dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/session_window.h"
#include "chat/chat_log_rules.h"
#include "map/ui/map_view.h"
#include "map/ui/position_marker.h"
#include "platform/net/tcp_host_server.h"
#include "session/server_message_dispatcher.h"
#include "support/controls.h"
#include "support/fake_clock.h"
#include "support/jumping_events.h"
#include "support/map_probe.h"
#include "support/memory_settings_store.h"
#include "support/raw_peer.h"
#include "support/recording_boxes.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

using test::RawPeer;
using test::WaitFor;

// Acts at each pause of a replay, recognised by the blinking key picture: checks what the
// window shows then and types a key. A pause nobody expected is counted and ended, and a
// replay that stops pausing is ended, so no test hangs.
class PauseDriver {
  public:
    using Step = std::function<void()>;

    PauseDriver(TfrmMain& window, QLabel& keyPicture) : window_(window), keyPicture_(keyPicture) {
        // At every turn of the event loop: the replay's waits jump the clock, not sleep.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(0);
        sinceLastPause_.start();
    }

    // What to check at the next pause; then a key ends it, unless the step ended the replay.
    void AtPause(Step step) { steps_.push_back(std::move(step)); }

    int pausesSeen = 0;
    int unexpectedPauses = 0;

  private:
    void Tick() {
        if (keyPicture_.isVisible() && !inPause_) {
            inPause_ = true;
            ++pausesSeen;
            sinceLastPause_.restart();
            if (steps_.empty()) {
                ++unexpectedPauses;
            } else {
                Step step = std::move(steps_.front());
                steps_.pop_front();
                step();
            }
            QTest::keyClick(test::Find<QTextEdit>(window_, "mem_chat"), Qt::Key_X);
        }
        if (!keyPicture_.isVisible())
            inPause_ = false;
        if (!steps_.empty() && sinceLastPause_.elapsed() > 5000) {
            ADD_FAILURE() << steps_.size() << " pauses did not come";
            steps_.clear();
            window_.Command(CommandId::StopLog)->trigger();
        }
    }

    TfrmMain& window_;
    QLabel& keyPicture_;
    QTimer timer_;
    QElapsedTimer sinceLastPause_;
    std::deque<Step> steps_;
    bool inPause_ = false;
};

class LogTraceWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override { ASSERT_TRUE(files_.isValid()); }

    void Open(bool autoPlay = false) {
        TearDown();
        auto settings = std::make_unique<test::MemorySettingsStore>();
        settings->Set("Version", QStringLiteral("beta4"));
        settings->Set("AutoPlay", int32_t{autoPlay ? 1 : 0});
        settings->Set("ChatSnd", int32_t{0});
        settings->Set("MapSnd", int32_t{0});
        auto boxes = std::make_unique<test::RecordingBoxes>();
        boxes_ = boxes.get();
        window_ = std::make_unique<TfrmMain>(std::move(settings), std::move(boxes));
        session_ = std::make_unique<SessionWindow>(*window_, clock_, events_);
        session_->SetTracePathDialogs([this](QWidget*) { return recordTo_; },
                                      [this](QWidget*) { return replayFrom_; });
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override {
        session_.reset();
        window_.reset();
    }

    QString Path(const char* name) const { return files_.filePath(QString::fromLatin1(name)); }
    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
    static void WriteFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // "LogTrace öffnen..." with the file; returns once the replay handler has.
    void Replay(const QString& path) {
        replayFrom_ = Bytes(path);
        window_->Command(CommandId::OpenLog)->trigger();
    }

    // "Session beitreten..." through its dialog, as the user fills it in.
    void JoinThroughDialog(quint16 port, const QString& name) {
        QTimer::singleShot(0, [port, name] {
            ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->findChild<QLineEdit*>("edi_session")
                ->setText(QString("127.0.0.1:%1").arg(port));
            dialog->findChild<QLineEdit*>("edi_password")->clear();
            dialog->findChild<QLineEdit*>("edi_username")->setText(name);
            dialog->findChild<QPushButton*>("btnOk")->click();
        });
        window_->Command(CommandId::JoinSession)->trigger();
    }

    QLabel& KeyPicture() const {
        return *test::Find<QScrollArea>(*window_, "scb")->findChild<QLabel*>("img_key");
    }
    QString ChatLog() const { return test::Find<QTextEdit>(*window_, "mem_chat")->toPlainText(); }
    bool Enabled(CommandId id) const { return window_->Command(id)->isEnabled(); }
    const ClientScene& Scene() const { return session_->State().scene; }

    // The commands of a copy with no connection and no recording.
    void ExpectUnconnectedCommands() const {
        EXPECT_TRUE(Enabled(CommandId::HostSession));
        EXPECT_TRUE(Enabled(CommandId::JoinSession));
        EXPECT_TRUE(Enabled(CommandId::OpenLog));
        EXPECT_FALSE(Enabled(CommandId::StartLog));
        EXPECT_FALSE(Enabled(CommandId::StopLog));
    }
    void ExpectReplayCommands() const {
        EXPECT_FALSE(Enabled(CommandId::HostSession));
        EXPECT_FALSE(Enabled(CommandId::JoinSession));
        EXPECT_FALSE(Enabled(CommandId::OpenLog));
        EXPECT_FALSE(Enabled(CommandId::StartLog));
        EXPECT_TRUE(Enabled(CommandId::StopLog));
    }
    // The local reset after a replay: the map is empty, the chat log is kept.
    void ExpectResetMap() const {
        EXPECT_TRUE(Scene().Scenario().empty());
        EXPECT_TRUE(Scene().Positions().empty());
        EXPECT_TRUE(Scene().Lines().empty());
        EXPECT_TRUE(session_->Map().Markers().empty());
        EXPECT_FALSE(test::PictureShown(session_->Map()));
        EXPECT_EQ(window_->windowTitle(), "Kartoplan Beta 4");
        EXPECT_FALSE(session_->State().replay.replaying);
    }

    QTemporaryDir files_;
    std::optional<std::string> recordTo_;
    std::optional<std::string> replayFrom_;
    test::RecordingBoxes* boxes_ = nullptr;
    test::FakeClock clock_;
    test::JumpingEvents events_{clock_};
    std::unique_ptr<TfrmMain> window_;
    std::unique_ptr<SessionWindow> session_;
};

// A session joined through the dialog is recorded from a fresh copy of the scene; the
// connection's end leaves the recording open, and a replay then writes into it until it is
// stopped during a pause, which stops the recording too.
TEST_F(LogTraceWindow, RecordsWhatTheClientReceivesAndKeepsRecordingIntoAReplay) {
    Open();
    // The host's stamps and position ids come from this fixed time of day.
    test::FakeClock clock;
    clock.now = {2024, 5, 4, 20, 15, 30};
    auto host =
        std::make_unique<TcpHostServer>(clock, HostSettings{"Abend", ""}, TcpHostServer::Limits{});
    const auto listening = host->Listen(QHostAddress::LocalHost, 0);
    ASSERT_TRUE(listening.Ok()) << listening.problem().toStdString();
    RawPeer anna(host->Port());
    ASSERT_TRUE(anna.Join("Anna"));
    anna.Send("set_scene&de_dust");
    anna.Send("add_object&100&200&Alpha&CT&");
    anna.Send("add_object&700&500&Bravo&TT&");
    anna.Send("drawline&10&20&300&400&2&");
    anna.Send("drawtext&Bombe A&500&100&560&120&6&");
    anna.Send("set_pointer&400&300&");

    ASSERT_TRUE(WaitFor([&] { return host->Host().Scene().HasPointer(); }));

    JoinThroughDialog(host->Port(), "Bert");
    ASSERT_TRUE(
        WaitFor([&] { return Scene().Pointer().has_value() && Enabled(CommandId::StartLog); }));
    EXPECT_EQ(Scene().Positions().size(), 2u);

    const QString recording = Path("sitzung.ltr");
    WriteFile(recording, "old content that is replaced\r\n");
    recordTo_ = Bytes(recording);
    window_->Command(CommandId::StartLog)->trigger();
    EXPECT_TRUE(ChatLog().endsWith("** LogTrace gestartet"));
    EXPECT_TRUE(Enabled(CommandId::StopLog));
    EXPECT_FALSE(Enabled(CommandId::StartLog));
    // The fresh copy has arrived once its last answer is in the file.
    ASSERT_TRUE(WaitFor([&] { return ReadFile(recording).endsWith("set_pointer&400&300&\r\n"); }));
    anna.Send("chat&Anna&Los geht's");
    anna.Send("drawline&300&400&320&420&4&");
    ASSERT_TRUE(WaitFor([&] { return Scene().Lines().size() == 2; }));

    // The host goes away: the recording stays open, only its stop is offered.
    host.reset();
    ASSERT_TRUE(WaitFor([&] { return ChatLog().endsWith("*** Verbindung beendet"); }));
    EXPECT_TRUE(Enabled(CommandId::StopLog));
    EXPECT_FALSE(Enabled(CommandId::StartLog));
    EXPECT_TRUE(Enabled(CommandId::OpenLog));

    const QString replayed = Path("kurz.ltr");
    WriteFile(replayed,
              "chat&[01.01.2024 10:00:00]&Cleo&hallo&\r\n"
              "drawline&1&2&3&4&1&\r\n"
              "drawline&5&6&7&8&1&\r\n");
    PauseDriver driver(*window_, KeyPicture());
    driver.AtPause([] {});  // the chat pause
    driver.AtPause([&] {    // after the first line: stop
        ExpectReplayCommands();
        window_->Command(CommandId::StopLog)->trigger();
        ExpectResetMap();
    });
    Replay(replayed);
    EXPECT_EQ(driver.unexpectedPauses, 0);
    EXPECT_TRUE(ChatLog().endsWith("*** LogTrace beendet\n** LogTrace beendet"))
        << ChatLog().toStdString();
    ExpectUnconnectedCommands();

    EXPECT_EQ(ReadFile(recording).toStdString(),
              "set_scene&de_dust\r\n"
              "send_objectlist&201530&100&200&Alpha&CT&201531&700&500&Bravo&TT&\r\n"
              "send_lineslist&10&20&300&400&2&\r\n"
              "send_textlist&Bombe A&500&100&560&120&6&\r\n"
              "set_pointer&400&300&\r\n"
              "chat&[04.05.2024 20:15:30]&Anna&Los geht's&\r\n"
              "drawline&300&400&320&420&4&\r\n"
              "chat&[01.01.2024 10:00:00]&Cleo&hallo&\r\n"
              "drawline&1&2&3&4&1&\r\n");
}

// The pauses of a replay without AutoPlay, each ended by a typed key: after a loaded
// scenario, after a new position, once before the first line after a run of chat, after a
// line; none for a move of an unknown position. At the end the map is reset and the chat log
// keeps the replay.
TEST_F(LogTraceWindow, ReplayPausesUntilAKeyAndEndsWithTheLocalReset) {
    Open();
    const QString file = Path("replay.ltr");
    WriteFile(file,
              "auth_beta4&session&Abend&Bert&\r\n"
              "set_scene&de_dust\r\n"
              "add_object&201530&100&200&Alpha&CT&\r\n"
              "chat&[04.05.2024 20:15:30]&Anna&eins&\r\n"
              "chat&[04.05.2024 20:15:31]&Anna&zwei&\r\n"
              "drawline&10&20&300&400&2&\n"
              "move_object&999&5&5&\r"
              "Chat&kein Chat\r\n");
    // The key picture sits at the top right of the visible part, wherever the map is scrolled.
    QScrollArea* area = test::Find<QScrollArea>(*window_, "scb");
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    ASSERT_GT(area->horizontalScrollBar()->value(), 0);

    PauseDriver driver(*window_, KeyPicture());
    driver.AtPause([&] {
        EXPECT_EQ(Scene().Scenario(), "de_dust");
        EXPECT_TRUE(Scene().Positions().empty());
        EXPECT_EQ(window_->windowTitle(), "Kartoplan Beta 4 - Abend");
        ExpectReplayCommands();
        EXPECT_EQ(KeyPicture().parentWidget(), area->viewport());
        EXPECT_EQ(KeyPicture().geometry(), QRect(area->viewport()->width() - 56, 0, 56, 16));
    });
    driver.AtPause([&] {
        ASSERT_EQ(session_->Map().Markers().size(), 1u);
        EXPECT_FALSE(session_->Map().Markers().front()->TakesMouse());
        EXPECT_FALSE(ChatLog().contains("eins"));
    });
    driver.AtPause([&] {
        EXPECT_TRUE(ChatLog().contains("<Anna> eins\n[04.05.2024 20:15:31] <Anna> zwei"));
        EXPECT_TRUE(Scene().Lines().empty());
    });
    driver.AtPause([&] { EXPECT_EQ(Scene().Lines().size(), 1u); });
    Replay(file);

    EXPECT_EQ(driver.pausesSeen, 4);
    EXPECT_EQ(driver.unexpectedPauses, 0);
    EXPECT_FALSE(KeyPicture().isVisible());
    EXPECT_TRUE(ChatLog().endsWith("<Anna> zwei\n*** LogTrace beendet")) << ChatLog().toStdString();
    ExpectResetMap();
    ExpectUnconnectedCommands();
    EXPECT_TRUE(boxes_->errors.empty());
}

// With AutoPlay a pause ends by itself after two seconds; the key picture shows twice.
TEST_F(LogTraceWindow, AutoPlayEndsAPauseAfterTwoSecondsWithTwoBlinks) {
    Open(/*autoPlay=*/true);
    const QString file = Path("auto.ltr");
    WriteFile(file, "drawline&10&20&300&400&2&\r\n");
    int shows = 0;
    QTimer watch;
    bool wasShown = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (KeyPicture().isVisible() && !wasShown)
            ++shows;
        wasShown = KeyPicture().isVisible();
    });
    watch.start(0);
    const int64_t start = clock_.ms;
    Replay(file);
    EXPECT_GE(clock_.ms - start, 2000);
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(ChatLog().endsWith("*** LogTrace beendet"));
}

// A recording that holds a flood replays bounded: the 16 positions a session holds, one line
// for those left out, a long chat line shown cut.
TEST_F(LogTraceWindow, AFloodInARecordingIsShownBounded) {
    Open();
    const QString file = Path("flood.ltr");
    QByteArray trace = "set_scene&de_dust\r\nsend_objectlist&";
    for (int i = 0; i < 100'000; ++i)
        trace += QByteArray::number(i) + "&300&200&P&TT&";
    trace += "\r\nchat&[04.05.2024 20:15:30]&Anna&" + QByteArray(60'000, 'x') + "&\r\n";
    WriteFile(file, trace);
    PauseDriver driver(*window_, KeyPicture());
    driver.AtPause([] {});  // the scenario
    driver.AtPause([&] {
        EXPECT_EQ(session_->Map().Markers().size(), 16u);
        EXPECT_TRUE(ChatLog().endsWith(QString::fromStdString(LeftOutPositionsLine(99'984))));
    });
    Replay(file);
    EXPECT_EQ(driver.unexpectedPauses, 0);
    const QStringList lines = ChatLog().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("[04.05.2024 20:15:30] <Anna> xxx"));
    EXPECT_EQ(lines[lines.size() - 2].size(), static_cast<int>(kMaxShownLineBytes) + 1);
    EXPECT_TRUE(ChatLog().endsWith("*** LogTrace beendet"));
}

// Closing the window during a pause ends the replay (no reset on the way out) and then
// closes; a close confirmed while the open dialog is up starts no replay at all.
TEST_F(LogTraceWindow, ClosingDuringAReplayOrItsDialogEndsThenCloses) {
    Open();
    const QString file = Path("close.ltr");
    WriteFile(file, "set_scene&de_dust\r\nchat&[04.05.2024 20:15:30]&Anna&nie&\r\n");
    {
        PauseDriver driver(*window_, KeyPicture());
        driver.AtPause([&] {
            window_->close();
            EXPECT_TRUE(window_->isVisible());  // not while the replay handler runs
        });
        Replay(file);
        EXPECT_FALSE(ChatLog().contains("nie"));
        EXPECT_TRUE(ChatLog().endsWith("*** LogTrace beendet"));
        EXPECT_EQ(Scene().Scenario(), "de_dust");  // no reset on the way out
        EXPECT_FALSE(session_->State().replay.replaying);
        EXPECT_TRUE(WaitFor([&] { return !window_->isVisible(); }));
        EXPECT_TRUE(boxes_->questions.empty());
    }

    Open();
    session_->SetTracePathDialogs({}, [&](QWidget*) {
        window_->close();
        return std::optional<std::string>(Bytes(file));
    });
    window_->Command(CommandId::OpenLog)->trigger();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(ChatLog().contains("Lade Szenario"));
    EXPECT_FALSE(ChatLog().contains("LogTrace beendet"));
}

// A file that cannot be read, or a line the handler fails on, is reported in the error box
// once the handler has returned; the replay state stays, with no end line, until
// "LogTrace beenden", which then leaves a copy that can join again.
TEST_F(LogTraceWindow, AFailingReplayIsReportedAndStaysUntilStopped) {
    struct Case {
        const char* name;
        std::optional<QByteArray> content;  // none: no such file
        const char* errorStart;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "Die LogTrace-Datei"},
        {"bad line",
         "auth_beta4&session&Abend&Bert&\r\nset_pointer&abc&1&\r\n"
         "chat&[04.05.2024 20:15:31]&Anna&nachher&\r\n",
         "Die Wiedergabe von"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        const QString file = Path("failing.ltr");
        QFile::remove(file);
        if (c.content)
            WriteFile(file, *c.content);
        Replay(file);
        ASSERT_TRUE(WaitFor([&] { return !boxes_->errors.empty(); }));
        EXPECT_TRUE(boxes_->errors.front().startsWith(c.errorStart))
            << boxes_->errors.front().toStdString();
        EXPECT_FALSE(ChatLog().contains("nachher"));
        EXPECT_FALSE(ChatLog().contains("LogTrace beendet"));
        ExpectReplayCommands();
        EXPECT_TRUE(session_->State().replay.replaying);

        window_->Command(CommandId::StopLog)->trigger();
        ExpectResetMap();
        ExpectUnconnectedCommands();
    }
}

// The recording shipped for new users replays to its end, pausing at every map change, and
// builds the planned round on the map before the local reset.
TEST_F(LogTraceWindow, TheShippedExampleReplaysToItsEnd) {
    Open();
    const QString file =
        qEnvironmentVariable("KARTOPLAN_SOURCE_DIR") + "/data/LogTraces/de_dust_beispiel.ltr";
    ASSERT_TRUE(QFile::exists(file));
    std::size_t mostLines = 0;
    std::size_t mostMarkers = 0;
    PauseDriver driver(*window_, KeyPicture());
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostLines = std::max(mostLines, Scene().Lines().size());
        mostMarkers = std::max(mostMarkers, session_->Map().Markers().size());
    });
    watch.start(0);
    Replay(file);
    EXPECT_GT(driver.pausesSeen, 20);
    EXPECT_EQ(mostMarkers, 5u);
    EXPECT_EQ(mostLines, 8u);
    EXPECT_TRUE(ChatLog().contains("<Anna> So spielen wir es. Danke!\n*** LogTrace beendet"))
        << ChatLog().toStdString();
    EXPECT_TRUE(boxes_->errors.empty());
    ExpectResetMap();
}

}  // namespace
}  // namespace kartoplan
