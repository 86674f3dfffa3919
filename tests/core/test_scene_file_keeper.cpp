// The scene file of a host: written at once after a quiet time, then at most once per interval
// however many changes come, each change on disk within an interval; a failed write is told
// once per streak, leaves the old file and is tried again at the next change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "map/plan_file.h"
#include "session/host_scene_plan.h"
#include "session/scene_file_keeper.h"
#include "session/write_coalescer.h"
#include "support/fake_clock.h"
#include "trace_test_support.h"

namespace kartoplan {
namespace {

using test::ReadBytes;
using test::TempFolder;

TEST(WriteCoalescer, AtOnceAfterAQuietIntervalOtherwiseAtItsEnd) {
    struct Step {
        bool write;  // else a change
        int64_t atMs;
        int64_t dueMs;  // afterwards
    };
    const Step steps[] = {
        {false, 0, 0},       // the first change: at once
        {true, 0, -1},       //
        {false, 10, 250},    // within the interval after the write: at its end
        {false, 100, 250},   // taken along
        {true, 250, -1},     //
        {false, 600, 600},   // quiet for longer than the interval: at once again
        {true, 640, -1},     // a slow write: the interval counts from its end
        {false, 700, 890},   //
        {true, 890, -1},     //
        {false, 1140, 1140}  // exactly one interval later
    };
    WriteCoalescer coalescer(250);
    EXPECT_EQ(coalescer.DueMs(), -1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.atMs);
        if (step.write) {
            coalescer.Wrote(step.atMs);
        } else {
            coalescer.Changed(step.atMs);
        }
        EXPECT_EQ(coalescer.DueMs(), step.dueMs);
    }
}

// A change every millisecond for ten seconds, each write run as soon as it is due.
TEST(WriteCoalescer, AFloodCostsOneWritePerInterval) {
    WriteCoalescer coalescer(250);
    int writes = 0;
    int64_t longestWaitMs = 0;
    int64_t firstUnwrittenMs = -1;
    for (int64_t ms = 0; ms <= 10'000; ++ms) {
        coalescer.Changed(ms);
        if (firstUnwrittenMs < 0)
            firstUnwrittenMs = ms;
        if (coalescer.DueMs() <= ms) {
            coalescer.Wrote(ms);
            ++writes;
            longestWaitMs = std::max(longestWaitMs, ms - firstUnwrittenMs);
            firstUnwrittenMs = -1;
        }
    }
    EXPECT_EQ(writes, 41);
    EXPECT_LE(longestWaitMs, 250);
}

class SceneFileKeeperTest : public ::testing::Test {
  protected:
    SceneFileKeeperTest() { std::filesystem::create_directory(folderPath); }

    std::string Expected() const { return FormatPlan(PlanOfHostScene(scene)); }
    void Draw(int x) {
        scene.AddLine(std::to_string(x) + "&1&2&2&1&");
        keeper.SceneChanged();
    }

    TempFolder folder;
    const std::string folderPath = folder.File("board");
    const std::string path = folderPath + "/scene.kplan";
    test::FakeClock clock;
    HostScene scene;
    HostRound round;
    std::vector<std::string> reports;
    SceneFileKeeper keeper{path, scene, round, clock,
                           [this](std::string_view line) { reports.emplace_back(line); }};
};

TEST_F(SceneFileKeeperTest, TheFileFollowsTheSceneWithinAnInterval) {
    // Nothing changed: no file yet, not even at the stop.
    keeper.Flush();
    EXPECT_FALSE(std::filesystem::exists(path));

    Draw(1);
    EXPECT_EQ(keeper.DueMs(), 0);
    keeper.WriteIfDue();
    EXPECT_EQ(ReadBytes(path), Expected());
    const std::string first = ReadBytes(path);

    clock.ms = 10;
    Draw(2);
    EXPECT_EQ(keeper.DueMs(), SceneFileKeeper::kWriteIntervalMs);
    clock.ms = 100;
    Draw(3);
    keeper.WriteIfDue();
    EXPECT_EQ(ReadBytes(path), first) << "not due yet";
    clock.ms = SceneFileKeeper::kWriteIntervalMs;
    keeper.WriteIfDue();
    EXPECT_EQ(ReadBytes(path), Expected());
    EXPECT_EQ(keeper.DueMs(), -1);

    // The stop writes what waits, at once.
    clock.ms = 300;
    Draw(4);
    keeper.Flush();
    EXPECT_EQ(ReadBytes(path), Expected());
    EXPECT_EQ(keeper.DueMs(), -1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SceneFileKeeperTest, AFailedWriteIsToldOncePerStreakAndTriedAgainAtTheNextChange) {
    Draw(1);
    keeper.WriteIfDue();
    const std::string kept = ReadBytes(path);
    ASSERT_EQ(kept, Expected());

    // The folder goes while the host runs: told once, however many changes follow.
    const std::string gone = folderPath + "-gone";
    std::filesystem::rename(folderPath, gone);
    for (int i = 0; i < 3; ++i) {
        clock.ms += 1000;
        Draw(5);
        keeper.WriteIfDue();
        EXPECT_EQ(keeper.DueMs(), -1) << "tried again only at the next change";
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "cannot write scene file " + path + ": " + std::strerror(ENOENT) +
                              "; it keeps the scene it had, the next change tries again");

    // Back again: the old file was never touched. The stop writes the state the failed writes
    // missed, with no change since.
    std::filesystem::rename(gone, folderPath);
    EXPECT_EQ(ReadBytes(path), kept);
    keeper.Flush();
    EXPECT_EQ(ReadBytes(path), Expected());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], "scene file " + path + " written again");

    std::filesystem::rename(folderPath, gone);
    clock.ms += 1000;
    Draw(7);
    keeper.WriteIfDue();
    EXPECT_EQ(reports.size(), 3u) << "a new streak is told again";
}

}  // namespace
}  // namespace kartoplan
