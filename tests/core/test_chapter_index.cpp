/*
 * Checks the chapter index of a recorded session against the replay it stands for. The tests write
 * a recording to a temporary folder and let a ChapterIndexer hand its messages to an OfflineBoard,
 * whose answer to a message says whether the replay pauses there. The chapters are then compared,
 * by position, count or rebuilt board, with those pauses. An indexer works in slices, so it is
 * advanced until it no longer says Working, and only then are its chapters looked at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtrace/chapter_index.h"
#include "logtrace/offline_board.h"
#include "map/plan.h"
#include "map/plan_file.h"
#include "pictures/picture_transfer.h"
#include "support/jpeg_writer.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Indexes the whole recording on a fresh board and returns the chapters. sliceLines is what one
// Advance may read; the default of one line interrupts the indexer as often as possible, so
// anything it fails to carry from slice to slice shows up here.
std::vector<Chapter> IndexOf(const std::string& path, std::size_t sliceLines = 1) {
    TraceReader reader;
    EXPECT_TRUE(reader.Open(path).Ok());
    OfflineBoard board;
    ChapterIndexer indexer(reader, SplitJoinedMessages,
                           [&](std::string_view message) { return board.Apply(message); });
    ChapterIndexer::Status status;
    while ((status = indexer.Advance(sliceLines)) == ChapterIndexer::Status::Working) {
    }
    EXPECT_EQ(status, ChapterIndexer::Status::Done);
    return indexer.TakeChapters();
}

// Which lines start chapters: where a replay pauses, as resume points (line number here).
TEST(ChapterIndex, ChaptersAreThePausesOfTheReplay) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::size_t> chapterLines;  // line index each chapter resumes at
        // The time each chapter shows, from the last stamped message before it, or empty where
        // none came. It carries over: the line drawn after the phase change still shows the
        // heading's 10:01:00.
        std::vector<std::string> stamps;
    };
    const Case cases[] = {
        {"a drawn line pauses after it", {"drawline&1&2&3&4&1&", "msg&x"}, {1}, {""}},
        {"a run of chat pauses before the next line",
         {"chat&[1.1.2026 10:00:00]&A&a&", "chat&[1.1.2026 10:00:05]&B&b&", "msg&x", "msg&y"},
         {2},
         {"1.1.2026 10:00:05"}},
        {"chat at the end makes no chapter", {"chat&[t]&A&a&"}, {}, {}},
        {"a move of no marker is no pause", {"move_object&7&1&2&", "remove_lines&"}, {}, {}},
        {"remove_all always pauses", {"remove_all&", "remove_all&"}, {1, 2}, {"", ""}},
        {"a pointer only holds", {"set_pointer&1&2&"}, {}, {}},
        {"a phase change is one chapter, once its board is shown",
         {"msg&[1.1.2026 10:01:00] ** Phase 2 \"Execute\" 1:25", "set_pointer&1&2&", "remove_all&",
          "send_objectlist&5&1&1&A&CT&", "send_lineslist&1&2&3&4&1&", "send_textlist&",
          "drawline&1&2&3&4&1&"},
         {6, 7},
         {"1.1.2026 10:01:00", "1.1.2026 10:01:00"}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scenario loads first: its own pause, then the case's.
        std::string bytes = "set_scene&de_dust\r\n";
        // offsets[i] is the byte at which line i of the case starts. The scene line takes 19 bytes
        // with its line end, so offsets[0] is 19; a first drawline of 21 bytes puts offsets[1] at
        // 40.
        std::vector<uint64_t> offsets;
        for (const auto& line : c.lines) {
            offsets.push_back(bytes.size());
            bytes += line + "\r\n";
        }
        // The end of the file counts as a start too, because a pause after the last line resumes
        // there: index 2 for the two remove_all lines.
        offsets.push_back(bytes.size());
        const std::string path = folder.File("t.ltr");
        WriteBytes(path, bytes);
        const auto chapters = IndexOf(path);
        // One more than the case lists, for the pause of the scene line. A mismatch has to end the
        // test, since the loop below indexes chapters by the case's count.
        ASSERT_EQ(chapters.size(), c.chapterLines.size() + 1);
        EXPECT_EQ(chapters[0].resume, (TracePosition{offsets[0], 0}));
        for (std::size_t i = 0; i < c.chapterLines.size(); ++i) {
            EXPECT_EQ(chapters[i + 1].resume, (TracePosition{offsets[c.chapterLines[i]], 0}));
            EXPECT_EQ(chapters[i + 1].Stamp(), c.stamps[i]);
        }
    }
}

// The index keeps a bounded number of chapters and says when the recording had more.
TEST(ChapterIndex, KeepsNoMoreThanItsBound) {
    TempFolder folder;
    const std::string path = folder.File("t.ltr");
    WriteBytes(path, "remove_all&\r\nremove_all&\r\nremove_all&\r\nremove_all&\r\n");
    // Four remove_all lines make four chapters. Bound 2 keeps two and reports Full; bound 4 holds
    // exactly all four and does not, so Full means that a chapter found no room, not that the list
    // is filled.
    for (const std::size_t bound : {std::size_t{2}, std::size_t{4}}) {
        TraceReader reader;
        ASSERT_TRUE(reader.Open(path).Ok());
        OfflineBoard board;
        ChapterIndexer indexer(
            reader, SplitJoinedMessages,
            [&](std::string_view message) { return board.Apply(message); }, bound);
        while (indexer.Advance(1) == ChapterIndexer::Status::Working) {
        }
        EXPECT_EQ(indexer.Chapters().size(), std::min<std::size_t>(bound, 4)) << bound;
        EXPECT_EQ(indexer.Full(), bound < 4) << bound;
    }
}

// A copy that lacks the scenario's picture pauses where the recording brings the picture, in the
// index as in the replay: both run the same dispatcher over the same folders.
TEST(ChapterIndex, APictureCarriedByTheRecordingPausesWhereItArrives) {
    // Has no picture for any scenario, so set_scene alone makes no pause here, unlike in the table
    // above.
    class NoPictures final : public ScenarioSource {
      public:
        ScenarioPicture Load(std::string_view) override { return {}; }
    } none;
    const auto jpeg = test::EncodeJpeg(16, 12, [](int x, int y) { return x * 0x100 + y; });
    const std::string file(jpeg.begin(), jpeg.end());
    const std::string lines[] = {
        "set_scene&karte",
        SendPictureMessage("karte", Sha256Hex(file), EncodeBase64(file)),
        "drawline&1&2&3&4&1&",
        "msg&x",
    };
    std::string bytes;
    std::vector<uint64_t> offsets;
    for (const std::string& line : lines) {
        offsets.push_back(bytes.size());
        bytes += line + "\r\n";
    }
    TempFolder folder;
    const std::string path = folder.File("t.ltr");
    WriteBytes(path, bytes);
    TraceReader reader;
    ASSERT_TRUE(reader.Open(path).Ok());
    OfflineBoard board(&none);
    ChapterIndexer indexer(reader, SplitJoinedMessages,
                           [&](std::string_view message) { return board.Apply(message); });
    while (indexer.Advance(1) == ChapterIndexer::Status::Working) {
    }
    const auto& chapters = indexer.Chapters();
    // The scene and its picture make one chapter together, the drawn line makes the second, and
    // msg makes none.
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].resume, (TracePosition{offsets[2], 0})) << "after the picture";
    EXPECT_EQ(chapters[1].resume, (TracePosition{offsets[3], 0})) << "after the line";
    EXPECT_EQ(board.State().scene.Scenario(), "karte");
}

// The board rebuilt up to a chapter is the board a straight replay shows when it pauses there.
TEST(ChapterIndex, RebuildingToAChapterGivesTheBoardOfAStraightReplay) {
    TempFolder folder;
    const std::string path = folder.File("t.ltr");
    // The joined line holds two drawlines, so one pause falls in the middle of it, where the
    // offset of the line alone would not say which message comes next.
    WriteBytes(
        path,
        "set_scene&de_dust\r\ndrawline&1&1&2&2&1&\r\ndrawtext&a&1&1&2&2&1&\r\nremove_last_line&\r\n"
        "drawline&3&3&4&4&2&drawline&5&5&6&6&3&\r\nremove_all&\r\ndrawline&7&7&8&8&4&\r\n");
    const auto chapters = IndexOf(path, 2);
    // The steps 1, 2, 4 and size - 1 tried below need enough chapters to be valid and to differ.
    ASSERT_GE(chapters.size(), 5u);

    // The straight replay's boards at each pause.
    std::vector<std::string> straight;
    {
        OfflineBoard board;
        TraceReader reader;
        ASSERT_TRUE(reader.Open(path).Ok());
        std::string line;
        while (reader.Next(line) == ReadStatus::Line) {
            SplitJoinedMessages(line, [&](std::string_view message) {
                if (board.Apply(message).replayPause)
                    straight.push_back(FormatPlan(PlanOf(board.State().scene)));
            });
        }
    }
    // Equal counts let straight[i] stand for chapter i, and keep the lookups below in range.
    ASSERT_EQ(straight.size(), chapters.size());
    // Back and forth in any order.
    for (std::size_t step :
         {chapters.size(), std::size_t{2}, std::size_t{4}, std::size_t{1}, chapters.size() - 1}) {
        // step counts chapters from 1, hence the step - 1 below. Board and reader are new each
        // time, so no rebuild can lean on the one before.
        SCOPED_TRACE(step);
        OfflineBoard board;
        TraceReader reader;
        ASSERT_TRUE(reader.Open(path).Ok());
        EXPECT_TRUE(ApplyUpTo(reader, chapters[step - 1].resume, SplitJoinedMessages,
                              [&](std::string_view message) { return board.Apply(message); })
                        .Ok());
        EXPECT_EQ(FormatPlan(PlanOf(board.State().scene)), straight[step - 1]);
    }
}

// A large recording is indexed in slices; the index grows with the chapters, never with the
// bytes of the lines.
TEST(ChapterIndex, ALargeRecordingIndexesInSlicesWithFixedEntries) {
    // The recording below has about 4 MB, while 4001 chapters of at most 40 bytes stay near 160
    // KB.
    static_assert(sizeof(Chapter) <= 40, "a chapter holds offsets and a short stamp only");
    TempFolder folder;
    const std::string path = folder.File("large.ltr");
    std::string bytes = "set_scene&de_dust\r\n";
    const std::string longChat = "chat&[t]&A&" + std::string(2000, 'x') + "&\r\n";
    for (int i = 0; i < 2000; ++i)
        bytes += longChat + "drawline&1&1&2&2&1&\r\n";
    WriteBytes(path, bytes);
    TraceReader reader;
    ASSERT_TRUE(reader.Open(path).Ok());
    OfflineBoard board;
    ChapterIndexer indexer(reader, SplitJoinedMessages,
                           [&](std::string_view message) { return board.Apply(message); });
    int slices = 0;
    while (indexer.Advance(500) == ChapterIndexer::Status::Working)
        ++slices;
    // 4001 lines at 500 a slice take eight full slices and one more line; the bound leaves one
    // slice of room.
    EXPECT_GE(slices, 7);
    // The scenario, then the chat pause and the line's each time.
    EXPECT_EQ(indexer.Chapters().size(), 4001u);
}

}  // namespace
}  // namespace kartoplan
