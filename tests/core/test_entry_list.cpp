/*
 * Checks a list that keeps its entries joined in one text and hands that text out as shared
 * snapshots. A held snapshot must survive any of the changes tried here unaltered, yet with none
 * held a change must reuse the stored string instead of copying it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "session/entry_list.h"

namespace kartoplan {
namespace {

EntryList ThreeLines() {
    EntryList list;
    list.Append("1&1&");
    list.Append("2&2&");
    list.Append("3&3&");
    return list;
}

// A snapshot handed out (a list answer still queued for a slow reader) keeps its text whatever
// changes the list afterwards.
TEST(EntryList, ASnapshotStaysAsItWasWhenTheListChanges) {
    struct Case {
        const char* change;
        std::function<void(EntryList&)> apply;
        std::string after;
    };
    const Case cases[] = {
        {"append", [](EntryList& l) { l.Append("4&", "4&"); }, "1&1&2&2&3&3&4&4&"},
        {"remove at", [](EntryList& l) { l.RemoveAt(0); }, "2&2&3&3&"},
        {"remove last", [](EntryList& l) { l.RemoveLast(); }, "1&1&2&2&"},
        {"replace at", [](EntryList& l) { l.ReplaceAt(1, "9&9&9&"); }, "1&1&9&9&9&3&3&"},
        {"insert first", [](EntryList& l) { l.InsertAt(0, "0&"); }, "0&1&1&2&2&3&3&"},
        {"insert inside", [](EntryList& l) { l.InsertAt(2, "5&5&5&"); }, "1&1&2&2&5&5&5&3&3&"},
        {"insert at the end", [](EntryList& l) { l.InsertAt(3, "4&"); }, "1&1&2&2&3&3&4&"},
        {"clear", [](EntryList& l) { l.Clear(); }, ""},
    };
    for (const Case& c : cases) {
        EntryList list = ThreeLines();
        // Has to stay alive across the change, since it is this second owner that keeps the list
        // from writing into the shared text.
        const SharedText before = list.Snapshot();
        c.apply(list);
        EXPECT_EQ(*before, "1&1&2&2&3&3&") << c.change;
        EXPECT_EQ(list.Text(), c.after) << c.change;
        EXPECT_EQ(*list.Snapshot(), c.after) << c.change;
    }
}

// The entries after an insertion are found where they now stand.
TEST(EntryList, EntriesAfterAnInsertionMoveDownByOne) {
    EntryList list = ThreeLines();
    // The new entry has 6 bytes where the others have 4, so the two entries behind it now start at
    // 10 and 14 instead of 4 and 8.
    list.InsertAt(1, "7&7&7&");
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.Entry(0), "1&1&");
    EXPECT_EQ(list.Entry(1), "7&7&7&");
    EXPECT_EQ(list.Entry(2), "2&2&");
    EXPECT_EQ(list.Entry(3), "3&3&");
    list.RemoveAt(1);
    EXPECT_EQ(list.Text(), "1&1&2&2&3&3&");
}

TEST(EntryList, AChangeWritesInPlaceWhileNoSnapshotIsHeld) {
    EntryList list = ThreeLines();
    // The temporary snapshot is released at the end of this statement, leaving just its address
    // for comparison. Keeping the snapshot itself would make Append copy the text.
    const std::string* stored = list.Snapshot().get();
    list.Append("4&4&");
    EXPECT_EQ(list.Snapshot().get(), stored);
    EXPECT_EQ(list.Entry(3), "4&4&");
}

}  // namespace
}  // namespace kartoplan
