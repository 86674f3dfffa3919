/*
 * Exercises LogTrace, which records messages to a file and plays such files back, against a fake
 * window whose log shows in order what the trace asked of it. A replayed line goes from the trace
 * to the window, whose hook hands it back to Record, so an open recording also takes in what is
 * replayed. Replay keeps control until its loop ends, so whatever should happen during a pause is
 * scheduled with window.At before the call and runs inside it. The expected file contents are
 * compared byte for byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "logtrace/log_trace.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::Failure;
using test::FakeTraceWindow;
using test::FullDisk;
using test::PauseRequested;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Log = std::vector<std::string>;

// Stands in for the splitter LogTrace is given: the line goes on uncut as a single message, so one
// replayed line gives one "handle" entry in the log.
void WholeLine(std::string_view line, const EachMessage& each) {
    each(line);
}

// The hook is set in the constructor body, when trace already exists; it captures this, so it is
// good only as long as the fixture lives.
class LogTraceTest : public ::testing::Test {
  protected:
    LogTraceTest() : trace(window, replay, window.clock, WholeLine) {
        // As the message handler does: every message reaches the recording hook first.
        window.onHandled = [this](std::string_view message) { trace.Record(message); };
    }

    // Looks for the whole entry anywhere in the log, for tests where its place among the others
    // doesn't matter.
    bool Logged(const std::string& entry) const {
        return std::find(window.log.begin(), window.log.end(), entry) != window.log.end();
    }
    // The bytes are written as given, so a caller supplies its own \r\n. The name is fixed, so a
    // test that needs two replay files at once has to write the other one itself.
    std::string ReplayFile(const std::string& bytes) {
        const std::string path = folder.File("replay.ltr");
        WriteBytes(path, bytes);
        return path;
    }

    // The order of these members counts: trace is built from window, its clock and replay, so it
    // comes last and is destroyed first, while what it refers to still exists.
    TempFolder folder;
    FakeTraceWindow window;
    ReplayState replay;
    LogTrace trace;
};

TEST_F(LogTraceTest, StartingRecordsAFreshSceneAndStoppingClosesTheFile) {
    const std::string path = folder.File("rec.ltr");
    trace.StartRecording(path);
    EXPECT_TRUE(trace.Recording());
    // The scene is cleared before it is requested, and comparing the whole vector pins that order.
    // The parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(window.log, (Log{"line ** LogTrace gestartet", "clear scene", "send get_scene&"}));
    EXPECT_EQ(window.traceStateChanges, 1);

    trace.Record("set_scene&de_dust");
    trace.Record("chat&[01.02.2027 10:00:00]&Anna&hallo");
    trace.StopClick();
    EXPECT_FALSE(trace.Recording());
    EXPECT_EQ(window.log.back(), "line ** LogTrace beendet");
    EXPECT_EQ(window.traceStateChanges, 2);
    // Messages are separated by \r\n and keep their inner "&"; the window's own "LogTrace" lines
    // don't get into the file.
    EXPECT_EQ(ReadBytes(path), "set_scene&de_dust\r\nchat&[01.02.2027 10:00:00]&Anna&hallo\r\n");
    EXPECT_TRUE(window.problems.empty());
}

TEST_F(LogTraceTest, AFileThatCannotBeCreatedStartsNothing) {
    trace.StartRecording(folder.File("no/such/folder.ltr"));
    EXPECT_FALSE(trace.Recording());
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.traceStateChanges, 0);
    // An ASSERT, because the next check reads problems[0], which must not be touched if the list
    // is empty.
    ASSERT_EQ(window.problems.size(), 1u);
    EXPECT_EQ(window.problems[0].kind, TraceProblem::Kind::CreateFailed);

    // A pipe is no file to record into, and stays as it is.
    const std::string pipe = folder.File("pipe.ltr");
    // Opening a pipe for writing normally blocks until somebody reads it, so a recorder that
    // simply opened this path would hang here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    trace.StartRecording(pipe);
    EXPECT_FALSE(trace.Recording());
    ASSERT_EQ(window.problems.size(), 2u);
    EXPECT_EQ(window.problems[1].write, (WriteFailure{WriteFailure::Kind::Pipe, 0}));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(LogTraceTest, AFailingWriteStopsTheRecordingAndReportsIt) {
    // Creating the file still works and only writing fails, so the problem is WriteFailed, not
    // CreateFailed, and the state changes twice: at the start and at the forced stop.
    const FullDisk full(0);
    trace.StartRecording(folder.File("full.ltr"));
    trace.Record("msg&hallo");
    EXPECT_FALSE(trace.Recording());
    EXPECT_EQ(window.log.back(), "line ** LogTrace beendet");
    EXPECT_EQ(window.traceStateChanges, 2);
    ASSERT_EQ(window.problems.size(), 1u);
    EXPECT_EQ(window.problems[0].kind, TraceProblem::Kind::WriteFailed);
}

TEST_F(LogTraceTest, AFailingWriteDuringAReplayKeepsTheReplayStoppable) {
    const std::string replayed = ReplayFile("msg&a\r\nmsg&b\r\n");
    const std::string paused = folder.File("paused.ltr");
    // Both replay files are finished before the full disk begins, so that only the recording is
    // hit by it.
    WriteBytes(paused, "remove_all&\r\n");
    const std::string recorded = folder.File("full.ltr");
    const FullDisk full(0);
    trace.StartRecording(recorded);
    trace.Replay(replayed);
    // The replay ran on to its end; its stop then found nothing more to stop.
    EXPECT_TRUE(Logged("line ** LogTrace beendet"));
    EXPECT_EQ(window.log.back(), "update commands");
    // One problem for two replayed lines: the first failed write closes the recording, so "msg&b"
    // is no longer written.
    ASSERT_EQ(window.problems.size(), 1u);
    EXPECT_EQ(window.problems[0].kind, TraceProblem::Kind::WriteFailed);

    window.log.clear();
    trace.StartRecording(recorded);
    window.outcomes["remove_all&"] = PauseRequested();
    window.autoPlay = false;
    window.At(100, [this] {
        // The recording has stopped; the replay still needs its stop.
        EXPECT_FALSE(trace.Recording());
        EXPECT_TRUE(trace.Replaying());
        trace.StopClick();
    });
    trace.Replay(paused);
    EXPECT_FALSE(trace.Replaying());
}

TEST_F(LogTraceTest, AReplayAppliesEveryLineThenEndsAndResets) {
    trace.Replay(ReplayFile("enter&** Anna kommt\r\nmsg&hallo\r\n"));
    // A replay ends with three stars in its line, a recording with two. Both messages are handled
    // @0, since neither asks for a pause.
    EXPECT_EQ(window.log, (Log{"handle enter&** Anna kommt @0", "handle msg&hallo @0",
                               "line *** LogTrace beendet", "update commands"}));
    EXPECT_FALSE(trace.Replaying());
    EXPECT_FALSE(trace.ReplayRunning());
}

TEST_F(LogTraceTest, AnEmptyFileEndsAtOnce) {
    trace.Replay(ReplayFile(""));
    // No line is handled, yet the end line and the reset of the commands still come.
    EXPECT_EQ(window.log, (Log{"line *** LogTrace beendet", "update commands"}));
}

TEST_F(LogTraceTest, AReplayDisablesSessionCommandsWhileItRuns) {
    // The checks sit in a callback because the replay is already over when Replay returns.
    window.At(0, [this] {
        EXPECT_TRUE(trace.Replaying());
        EXPECT_TRUE(trace.ReplayRunning());
        EXPECT_EQ(window.traceStateChanges, 1) << "the commands follow the replay's start";
        trace.KeyTyped();
    });
    window.outcomes["drawline&1&1&2&2&1&"] = PauseRequested();
    trace.Replay(ReplayFile("drawline&1&1&2&2&1&\r\n"));
    EXPECT_FALSE(trace.Replaying());
}

TEST_F(LogTraceTest, StoppingDuringAPauseAlsoStopsAnOpenRecording) {
    const std::string recording = folder.File("rec.ltr");
    trace.StartRecording(recording);
    window.log.clear();
    window.outcomes["add_object&1&2&3&Bob&CT&"] = PauseRequested();
    window.At(900, [this] { trace.StopClick(); });
    trace.Replay(ReplayFile("add_object&1&2&3&Bob&CT&\r\nmsg&never\r\n"));
    // The hint to press a key appears 600 into the pause and goes with the click at 900. The
    // replay ends before the recording, and "msg&never" is not reached.
    EXPECT_EQ(window.log,
              (Log{"handle add_object&1&2&3&Bob&CT& @0", "key shown @600", "update commands",
                   "key hidden @900", "line *** LogTrace beendet", "line ** LogTrace beendet"}));
    EXPECT_FALSE(trace.Recording());
    // The line is in the file although the replay stopped in its pause: it was recorded when
    // handled, before the waiting began.
    EXPECT_EQ(ReadBytes(recording), "add_object&1&2&3&Bob&CT&\r\n");
}

TEST_F(LogTraceTest, StoppingDuringAPauseWithoutARecordingJustEnds) {
    window.outcomes["remove_all&"] = PauseRequested();
    window.At(100, [this] { trace.StopClick(); });
    trace.Replay(ReplayFile("remove_all&\r\n"));
    // The click at 100 comes before the key hint is due at 600, so no key entries appear. Here the
    // commands are updated before the end line; a replay that runs out does it the other way
    // round.
    EXPECT_EQ(window.log,
              (Log{"handle remove_all& @0", "update commands", "line *** LogTrace beendet"}));
}

TEST_F(LogTraceTest, AReplayRunToItsEndLeavesARecordingOpen) {
    const std::string recording = folder.File("rec.ltr");
    trace.StartRecording(recording);
    trace.Replay(ReplayFile("msg&a\r\nchat&x&y&z\r\n"));
    // Only a stop closes the recording along with the replay; running out of lines leaves it open.
    EXPECT_TRUE(trace.Recording());
    EXPECT_EQ(ReadBytes(recording), "msg&a\r\nchat&x&y&z\r\n");
}

TEST_F(LogTraceTest, ReplayingTheOpenRecordingStopsAtTheLinesItHeldWhenOpened) {
    const std::string recording = folder.File("rec.ltr");
    trace.StartRecording(recording);
    trace.Record("msg&a");
    trace.Record("chat&x&y&z");
    window.log.clear();
    // Every replayed line is recorded into the same file again.
    trace.Replay(recording);
    // Two lines were there at opening, so two are handled, though the file holds four afterwards.
    // Reading on to the current end would feed the replay its own output without end.
    EXPECT_EQ(window.log, (Log{"handle msg&a @0", "handle chat&x&y&z @0",
                               "line *** LogTrace beendet", "update commands"}));
    EXPECT_EQ(ReadBytes(recording), "msg&a\r\nchat&x&y&z\r\nmsg&a\r\nchat&x&y&z\r\n");
}

TEST_F(LogTraceTest, ClosingTheWindowEndsTheReplayWithoutAResetAndClosesTheRecording) {
    const std::string recording = folder.File("rec.ltr");
    trace.StartRecording(recording);
    window.log.clear();
    window.outcomes["drawtext&"] = PauseRequested();
    window.At(300, [this] {
        trace.WindowClosing();
        // The replay handler is still running: the window must wait for it.
        EXPECT_TRUE(trace.ReplayRunning());
    });
    trace.Replay(ReplayFile("drawtext&\r\nmsg&never\r\n"));
    EXPECT_FALSE(trace.ReplayRunning());
    // Unlike StopClick, closing the window leaves the commands as they are.
    EXPECT_FALSE(Logged("update commands"));
    EXPECT_EQ(window.log.back(), "line ** LogTrace beendet");
    EXPECT_FALSE(trace.Recording());
    EXPECT_EQ(ReadBytes(recording), "drawtext&\r\n");
}

TEST_F(LogTraceTest, ClosingTheWindowWhileIdleClosesTheRecordingWhole) {
    const std::string recording = folder.File("rec.ltr");
    trace.StartRecording(recording);
    trace.Record("msg&last words");
    trace.WindowClosing();
    EXPECT_FALSE(trace.Recording());
    // Read while trace still exists, so WindowClosing itself must have brought the last message
    // into the file.
    EXPECT_EQ(ReadBytes(recording), "msg&last words\r\n");
}

TEST_F(LogTraceTest, AFailingLineEndsTheLoopAndKeepsTheReplayStateUntilStopped) {
    const std::string path = ReplayFile("msg&a\r\nmove_object&x&1&2&\r\nmsg&never\r\n");
    window.outcomes["move_object&x&1&2&"] = Failure("keine Zahl: x");
    trace.Replay(path);
    EXPECT_EQ(window.log, (Log{"handle msg&a @0", "handle move_object&x&1&2& @0"}));
    // The two states part here: the loop has ended, so nothing is running, but the replay still
    // counts as open until StopClick, and neither end line nor reset has been logged.
    EXPECT_TRUE(trace.Replaying());
    EXPECT_FALSE(trace.ReplayRunning());
    ASSERT_EQ(window.problems.size(), 1u);
    EXPECT_EQ(window.problems[0].kind, TraceProblem::Kind::MessageFailed);
    EXPECT_EQ(window.problems[0].detail, "keine Zahl: x");
    EXPECT_EQ(window.problems[0].path, path);

    trace.StopClick();
    EXPECT_FALSE(trace.Replaying());
    EXPECT_EQ(window.log.back(), "update commands");
}

TEST_F(LogTraceTest, AFileThatCannotBeReadKeepsTheReplayStateUntilStopped) {
    trace.Replay(folder.File("gone.ltr"));
    EXPECT_TRUE(trace.Replaying());
    EXPECT_TRUE(window.log.empty());
    ASSERT_EQ(window.problems.size(), 1u);
    EXPECT_EQ(window.problems[0].kind, TraceProblem::Kind::OpenFailed);
    trace.StopClick();
    // The stop resets the commands but writes no end line, as no line was ever replayed.
    EXPECT_EQ(window.log, Log{"update commands"});
}

}  // namespace
}  // namespace kartoplan
