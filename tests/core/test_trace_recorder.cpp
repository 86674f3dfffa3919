/*
 * Checks that messages are recorded as single lines ended by CR LF, and what is left on disk when
 * creating or writing fails. A recorder goes through Create, WriteLine and Close, or is destroyed
 * without Close, and the bytes of the file are compared with the expected ones. One test also
 * sends the file through TraceReader and a second recorder, so writing and reading are held to the
 * same line format. FullDisk limits how much can be written and is set up before the recorder in
 * the tests that need a failing write.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "logtrace/trace_reader.h"
#include "logtrace/trace_recorder.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::FullDisk;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Received texts as they come: Windows-1252 umlauts and the euro sign, an empty message, a
// field-less command and bytes no text should hold.
const std::vector<std::string> kReceived = {
    "set_scene&de_dust",
    "chat&[01.02.2027 10:00:00]&J\xFCrgen&Gr\xFC\xDF"
    "e \x80 5&",
    "",
    "remove_all&",
    std::string("msg&\x01\x00\xFF", 7),
};

TEST(TraceRecorder, WritesEachMessageAsOneLineAndReadsBackTheSame) {
    TempFolder folder;
    const std::string path = folder.File("session.ltr");
    {
        TraceRecorder recorder;
        ASSERT_TRUE(recorder.Create(path).Ok());
        for (const auto& text : kReceived)
            ASSERT_TRUE(recorder.WriteLine(text).Ok());
        ASSERT_TRUE(recorder.Close().Ok());
    }
    std::string expected;
    // The expected bytes are built without the recorder: no escaping and no change of encoding,
    // just the received text and CR LF. The empty message is therefore a bare CR LF.
    for (const auto& text : kReceived)
        expected += text + "\r\n";
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, expected);

    TraceReader reader;
    ASSERT_TRUE(reader.Open(path).Ok());
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line) == ReadStatus::Line)
        lines.push_back(line);
    // The empty message must come back as an empty line, and the NUL and the bytes above ASCII
    // unchanged.
    EXPECT_EQ(lines, kReceived);

    // Written again from what was read: the same bytes.
    const std::string again = folder.File("again.ltr");
    TraceRecorder recorder;
    ASSERT_TRUE(recorder.Create(again).Ok());
    for (const auto& text : lines)
        ASSERT_TRUE(recorder.WriteLine(text).Ok());
    ASSERT_TRUE(recorder.Close().Ok());
    EXPECT_EQ(ReadBytes(again), bytes);
}

TEST(TraceRecorder, ReplacesAnExistingFileAndKeepsLinesWhenDestroyedOpen) {
    TempFolder folder;
    const std::string path = folder.File("old.ltr");
    WriteBytes(path, "older content that must go\r\n");
    {
        // Close is left out on purpose; the end of the block destroys the recorder while its file
        // is still open.
        TraceRecorder recorder;
        ASSERT_TRUE(recorder.Create(path).Ok());
        ASSERT_TRUE(recorder.WriteLine("enter&Anna").Ok());
        // Others may follow the file while it is open.
        EXPECT_EQ(ReadBytes(path), "enter&Anna\r\n");
        // This line is written after the file was last looked at, so the check below the block
        // covers what the destructor leaves behind.
        ASSERT_TRUE(recorder.WriteLine("leave&Anna").Ok());
    }
    EXPECT_EQ(ReadBytes(path), "enter&Anna\r\nleave&Anna\r\n");
}

TEST(TraceRecorder, ALineEndInsideAMessageKeepsItOneLine) {
    TempFolder folder;
    const std::string path = folder.File("raw.ltr");
    TraceRecorder recorder;
    ASSERT_TRUE(recorder.Create(path).Ok());
    ASSERT_TRUE(recorder.WriteLine("chat&[s]&Jz&a\r\nb\rc\nd&").Ok());
    ASSERT_TRUE(recorder.Close().Ok());
    // A CR or LF inside the text becomes one blank each, so CR LF gives two: "a\r\nb" turns into
    // "a  b". Left as they were, they would split the message into several lines on reading, and
    // "b" would pass for a message of its own.
    EXPECT_EQ(ReadBytes(path), "chat&[s]&Jz&a  b c d&\r\n");
}

TEST(TraceRecorder, ReportsAFileThatCannotBeCreated) {
    TempFolder folder;
    // The folder "missing" does not exist and Create does not make it, hence ENOENT.
    const std::string path = folder.File("missing/session.ltr");
    TraceRecorder recorder;
    const auto created = recorder.Create(path);
    ASSERT_FALSE(created.Ok());
    EXPECT_EQ(created.problem().kind, TraceProblem::Kind::CreateFailed);
    EXPECT_EQ(created.problem().path, path);
    EXPECT_EQ(created.problem().write, (WriteFailure{WriteFailure::Kind::Failed, ENOENT}));
    EXPECT_FALSE(recorder.IsOpen());
    // Writing without an open file reports success and not a second problem, so a caller can keep
    // passing messages on after the recording could not start.
    EXPECT_TRUE(recorder.WriteLine("chat&x&y&z&").Ok());
}

TEST(TraceRecorder, AFailingWriteClosesTheRecording) {
    TempFolder folder;
    // With a limit of 0 bytes the empty file can still be created, and the first line is what
    // fails.
    const FullDisk full(0);
    TraceRecorder recorder;
    ASSERT_TRUE(recorder.Create(folder.File("full.ltr")).Ok());
    const auto lineWritten = recorder.WriteLine("drawline&1&2&3&4&1&");
    ASSERT_FALSE(lineWritten.Ok());
    EXPECT_EQ(lineWritten.problem().kind, TraceProblem::Kind::WriteFailed);
    EXPECT_EQ(lineWritten.problem().errorCode, EFBIG);
    EXPECT_FALSE(recorder.IsOpen());
    // The failure was already reported by WriteLine; closing afterwards does not report it again.
    EXPECT_TRUE(recorder.Close().Ok());
}

// The disk fills in the middle of a line: the file is cut back to its last whole line, so a
// replay never applies a half message.
TEST(TraceRecorder, AWriteThatFailsPartWayLeavesOnlyWholeLines) {
    TempFolder folder;
    const std::string path = folder.File("full.ltr");
    const std::string line = "drawline&100&200&300&400&3&";  // 27 bytes and CR LF
    // Declared outside the block because the recorder is gone when the problem is checked.
    std::optional<TraceProblem> problem;
    int written = 0;
    {
        // A line takes 29 bytes with its CR LF. The first ends at byte 29, the second would end at
        // 58, so the limit of 50 strikes in the middle of the second, after 21 of its bytes.
        const FullDisk full(50);
        TraceRecorder recorder;
        ASSERT_TRUE(recorder.Create(path).Ok());
        // Only a failed write leaves the loop; the limit makes sure that one comes.
        for (;;) {
            if (const auto lineWritten = recorder.WriteLine(line); !lineWritten.Ok()) {
                problem = lineWritten.problem();
                break;
            }
            ++written;
        }
        EXPECT_FALSE(recorder.IsOpen());
    }

    EXPECT_EQ(written, 1);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, TraceProblem::Kind::WriteFailed);
    EXPECT_EQ(problem->errorCode, EFBIG);
    // The part of the second line that still fitted is gone from the file.
    EXPECT_EQ(ReadBytes(path), line + "\r\n");
}

}  // namespace
}  // namespace kartoplan
