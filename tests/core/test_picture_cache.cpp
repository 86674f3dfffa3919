// The cache of received pictures keeps within its bytes and its count, giving up the least
// recently used picture first; a picture shown again goes last. Files that are no picture of the
// cache are neither counted nor removed.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/cache_eviction.h"
#include "map/picture_cache.h"
#include "support/problem_of.h"

namespace kartoplan {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::ProblemOf;

TEST(CacheEviction, GivesUpTheLeastRecentlyUsedUntilTheRestFits) {
    // a is the oldest, c the newest; b and b2 were used at the same moment.
    const std::vector<CachedFile> files = {
        {"c.jpg", 30, 400}, {"b2.jpg", 10, 200}, {"a.jpg", 40, 100}, {"b.jpg", 20, 200}};
    struct Case {
        const char* what;
        CacheBound bound;
        std::string keep;
        Names evicted;
    };
    const Case cases[] = {
        {"within both", {100, 4}, "c.jpg", {}},
        {"one byte over", {99, 4}, "c.jpg", {"a.jpg"}},
        {"the same time: by name", {45, 4}, "c.jpg", {"a.jpg", "b.jpg"}},
        {"one file too many", {100, 3}, "c.jpg", {"a.jpg"}},
        {"the picture just stored stays", {75, 4}, "a.jpg", {"b.jpg", "b2.jpg"}},
        {"it stays even alone above the bound", {10, 1}, "a.jpg", {"b.jpg", "b2.jpg", "c.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseEvictions(files, c.bound, c.keep), c.evicted);
    }
    EXPECT_EQ(ChooseEvictions({}, {0, 0}, "a.jpg"), Names{});
}

class PictureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kp-cache-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "kartoplan" / "pictures";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A file of `bytes` that takes no room on the disk, last used `hoursAgo`.
    void Place(const std::string& name, std::uintmax_t bytes, int hoursAgo) const {
        const fs::path path = folder_ / name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        fs::resize_file(path, bytes);
        fs::last_write_time(path, now_ - std::chrono::hours(hoursAgo));
    }
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(entry.path().filename().string());
        return names;
    }

    static constexpr std::uintmax_t kMiB = 1024 * 1024;
    const fs::file_time_type now_ = fs::file_time_type::clock::now();
    fs::path root_;
    fs::path folder_;
    PictureCache Cache() const { return PictureCache(folder_); }
};

TEST_F(PictureCacheTest, StaysWithin256MiBTheLeastRecentlyUsedGoingFirst) {
    Place("alt.jpg", 128 * kMiB, 3);
    Place("mittel.jpg", 64 * kMiB, 2);
    Place("neu.jpg", 64 * kMiB, 1);  // 256 MiB in all: just within
    // Not pictures of the cache: another kind of file, a link, and a folder.
    Place("notiz.txt", 300 * kMiB, 5);
    fs::create_symlink(folder_ / "alt.jpg", folder_ / "verweis.jpg");
    fs::create_directory(folder_ / "ordner.jpg");
    const PictureCache cache = Cache();
    cache.Touch(folder_ / "alt.jpg");  // shown again: now the most recently used

    ASSERT_TRUE(cache.Store("de_aztec", "a picture").Ok());
    EXPECT_EQ(Files(), (std::set<std::string>{"alt.jpg", "neu.jpg", "de_aztec.jpg", "notiz.txt",
                                              "verweis.jpg", "ordner.jpg"}));
    // Within the bound again: nothing more goes.
    ASSERT_TRUE(cache.Store("de_inferno", "another picture").Ok());
    EXPECT_EQ(Files().size(), 7u);
    EXPECT_EQ(fs::file_size(folder_ / "alt.jpg"), 128 * kMiB);
}

TEST_F(PictureCacheTest, KeepsAtMost1024Pictures) {
    for (int i = 0; i < 1024; ++i)
        Place("p" + std::to_string(i) + ".jpg", 1, 2000 - i);  // p0 the oldest
    ASSERT_TRUE(Cache().Store("neu", "x").Ok());
    const std::set<std::string> files = Files();
    EXPECT_EQ(files.size(), 1024u);
    EXPECT_FALSE(files.count("p0.jpg"));
    EXPECT_TRUE(files.count("p1.jpg"));
    EXPECT_TRUE(files.count("neu.jpg"));
}

// Facts count like pictures and leave with theirs; facts whose picture is elsewhere go alone.
TEST_F(PictureCacheTest, FactsCountAndGoWithTheirPicture) {
    Place("alt.jpg", 200 * kMiB, 3);
    Place("alt.kmap", 1000, 3);
    Place("fremd.kmap", 1000, 4);           // its picture lives in the user's pool
    Place("neu.jpg", 56 * kMiB - 1500, 1);  // with the new facts just beyond 256 MiB
    const ScenarioFacts facts{std::string(64, 'a'), 2.0, {}, {}, {}};
    ASSERT_TRUE(Cache().StoreFacts("neu", facts).Ok());
    EXPECT_EQ(Files(), (std::set<std::string>{"alt.jpg", "alt.kmap", "neu.jpg", "neu.kmap"}));
    ASSERT_TRUE(Cache().Store("de_aztec", std::string(1000, 'x')).Ok());
    EXPECT_EQ(Files(), (std::set<std::string>{"neu.jpg", "neu.kmap", "de_aztec.jpg"}));
}

TEST_F(PictureCacheTest, MakesItsFolderOrSaysWhyNot) {
    fs::remove_all(root_ / "kartoplan");
    ASSERT_TRUE(Cache().Store("de_aztec", "bytes").Ok());
    EXPECT_EQ(Files(), std::set<std::string>{"de_aztec.jpg"});
    Place("blocked", 1, 0);
    folder_ /= "blocked";
    EXPECT_EQ(ProblemOf(Cache().Store("de_aztec", "bytes")),
              (WriteFailure{WriteFailure::Kind::Failed, ENOTDIR}));
}

}  // namespace
}  // namespace kartoplan
