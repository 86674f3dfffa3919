/*
 * Checks how the bytes of a recording are cut into lines and how reading ends. The tests write raw
 * bytes to a file in a temporary folder, read it until a status other than Line comes back, and
 * compare the collected lines, the last status and the problem. ReadBytesAsLines writes the file
 * and hands it to ReadAll, which opens and drains the reader; the test of the missing file calls
 * ReadAll directly. The line cap is passed through both, so a test can choose a small one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtrace/trace_reader.h"
#include "pictures/picture_transfer.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::TempFolder;
using test::WriteBytes;

struct ReadOut {
    std::vector<std::string> lines;
    ReadStatus last = ReadStatus::End;
    std::optional<TraceProblem> problem;
};

ReadOut ReadAll(const std::string& path, std::size_t maxLineBytes) {
    TraceReader reader(maxLineBytes);
    ReadOut out;
    // No line is asked for after a failed open, so the helper sets Failed itself and takes the
    // problem from the result of Open instead of from the reader.
    if (const auto opened = reader.Open(path); !opened.Ok()) {
        out.last = ReadStatus::Failed;
        out.problem = opened.problem();
        return out;
    }
    std::string line;
    // The status that ends the loop stays in out.last, which lets a test tell a normal end from a
    // failure after some good lines.
    while ((out.last = reader.Next(line)) == ReadStatus::Line)
        out.lines.push_back(line);
    out.problem = reader.Problem();
    return out;
}

ReadOut ReadBytesAsLines(const std::string& bytes,
                         std::size_t maxLineBytes = TraceReader::kDefaultMaxLineBytes) {
    // The folder lives until ReadAll has returned, and the result holds copies of the lines.
    TempFolder folder;
    const std::string path = folder.File("trace.ltr");
    WriteBytes(path, bytes);
    return ReadAll(path, maxLineBytes);
}

// CR, LF and CR LF each end one line. A break at the very end adds no empty line after it, and
// text without a final break still counts as a line. So "a\r\r\n" is "a" ended by CR, then an
// empty line ended by CR LF.
TEST(TraceReader, SplitsAtEveryKindOfLineBreak) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // 65535 letters make the CR byte 65536, the last one of a 64 KiB read. A reader that forgot
    // this CR would take the LF of the next read for a second break and report an extra empty
    // line.
    const std::string chunk(64 * 1024 - 1, 'x');  // CR in the first read, LF in the next
    // Rows with a NUL inside give the length explicitly, as a plain literal would end at the NUL.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\r", {"a"}},
        {"a\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\r", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n\n\n", {"", "", ""}},
        {std::string("\0b\xFF\r\n\x80", 6), {std::string("\0b\xFF", 3), "\x80"}},
        {chunk + "\r\nnext", {chunk, "next"}},
        {chunk + "\r", {chunk}},
        {std::string(200'000, 'y') + "\nz", {std::string(200'000, 'y'), "z"}},
    };
    for (const auto& c : cases) {
        const ReadOut out = ReadBytesAsLines(c.bytes);
        EXPECT_EQ(out.last, ReadStatus::End);
        EXPECT_EQ(out.lines, c.lines) << "bytes: " << c.bytes.substr(0, 40);
    }
}

TEST(TraceReader, StopsAtALineLongerThanItsCap) {
    // The cap counts the text without its break: "123456" has exactly 6 bytes and passes, and
    // "12345" passes although CR LF brings it to 7.
    const ReadOut fits = ReadBytesAsLines("12345\r\n123456", 6);
    EXPECT_EQ(fits.last, ReadStatus::End);
    EXPECT_EQ(fits.lines, (std::vector<std::string>{"12345", "123456"}));

    const ReadOut tooLong = ReadBytesAsLines("ok\r\n1234567\r\nnever", 6);
    EXPECT_EQ(tooLong.last, ReadStatus::Failed);
    // Lines before the long one stay delivered; neither a cut piece of it nor the line after it
    // comes out.
    EXPECT_EQ(tooLong.lines, std::vector<std::string>{"ok"});
    ASSERT_TRUE(tooLong.problem);
    EXPECT_EQ(tooLong.problem->kind, TraceProblem::Kind::LineTooLong);
}

// A recording keeps the pictures that came: the longest send_picture line, of a 4 MiB
// picture under a name of 255 bytes, is read whole under the default cap.
TEST(TraceReader, TakesTheLongestPictureLineOfARecording) {
    // Base64 turns 3 bytes into 4 letters, and adding 2 before the division rounds up to whole
    // groups. For 4194304 bytes that is 1398102 groups, or 5592408 letters.
    const std::string line = "send_picture&" + std::string(255, 'n') + "&" +
                             std::string(kSha256HexChars, 'a') + "&" +
                             std::string((kMaxPictureBytes + 2) / 3 * 4, 'A') + "&";
    ASSERT_LT(line.size(), TraceReader::kDefaultMaxLineBytes);
    const ReadOut out = ReadBytesAsLines(line + "\r\nset_pointer&1&2&\r\n");
    EXPECT_EQ(out.last, ReadStatus::End);
    // The second line shows that reading goes on normally after the long one.
    ASSERT_EQ(out.lines.size(), 2U);
    EXPECT_EQ(out.lines[0], line);
}

TEST(TraceReader, ReportsAFileThatCannotBeOpened) {
    TempFolder folder;
    const ReadOut out = ReadAll(folder.File("gone.ltr"), TraceReader::kDefaultMaxLineBytes);
    ASSERT_TRUE(out.problem);
    EXPECT_EQ(out.problem->kind, TraceProblem::Kind::OpenFailed);
    EXPECT_EQ(out.problem->path, folder.File("gone.ltr"));
}

}  // namespace
}  // namespace kartoplan
