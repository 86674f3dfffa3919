// The selection of the tool "Zeigen" on the real map view, driven by mouse events as the window
// system delivers them: what each drag asks of the host, at two zooms, and when the pointer
// goes instead.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "map/client_scene.h"
#include "map/ui/item_editor.h"
#include "map/ui/map_tools.h"
#include "map/ui/map_view.h"
#include "map/ui/scene_presenter.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

using Sent = std::vector<std::string>;

// Wires the scene, its presenter, the view, the editor and the tools together without a session.
// Requests are only recorded in sent_ and nothing answers them, so the scene changes only when a
// test changes it.
class ItemEditorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallUiFonts(); }

    void SetUp() override {
        // Set before the scenario and the items are added, so the presenter hears of each of them.
        scene_.SetListener(&presenter_);
        scene_.ShowScenario("leer", {});
        const LineEntry line{100, 300, 500, 300, "2"};
        scene_.AppendLine({line.Format(), line});
        const TextEntry text{"Rauch", 600, 100, 650, 150, "3"};
        scene_.AppendText({text.Format(), text});
        view_.show();
        // The mouse events go to the native window, which has to be on screen before the first
        // press.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        ItemEditorHooks editing;
        // Read afresh at each call, so a test can withdraw the right in the middle by setting
        // mayEdit_.
        editing.mayEdit = [this] { return mayEdit_; };
        editing.send = [this](std::string_view request) { sent_.emplace_back(request); };
        editing.openMenu = [this] { ++menus_; };
        editing.shownLayers = [] { return ShownLayers{}; };
        editor_ = std::make_unique<ItemEditor>(scene_, view_, std::move(editing));
        MapToolsHooks hooks;
        // Shares sent_ with the editor's hook, so one list shows in order whether a drag became an
        // edit or moved the pointer.
        hooks.send = [this](std::string_view message) { sent_.emplace_back(message); };
        hooks.canEdit = [] { return true; };
        hooks.replaying = [] { return false; };
        hooks.selectedTool = [] { return MapTool::Show; };
        hooks.selectedLineKind = [] { return 1; };
        hooks.askNewPosition = [] { return std::nullopt; };
        hooks.askText = [] { return std::nullopt; };
        hooks.openMarkerMenu = [] {};
        hooks.playCue = [](std::string_view) {};
        hooks.cursorPos = [] { return QPoint(); };
        tools_ = std::make_unique<MapTools>(view_, std::move(hooks), editor_.get());
    }

    // In map pixels, at the view's zoom.
    QPoint View(QPoint map) const {
        // Aims at the middle of the map pixel as it appears on screen. At zoom 2, map x 300 covers
        // view pixels 600 and 601 and gives 601; at zoom 1 it gives 300.
        const double f = view_.Zoom().Factor();
        return {static_cast<int>(map.x() * f + f / 2), static_cast<int>(map.y() * f + f / 2)};
    }
    QWindow* Window() { return view_.windowHandle(); }
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(Window(), button, {}, View(from));
        // The stop halfway gives a drag two moves, which is why a pointer drag is expected to send
        // three positions: press, middle and end.
        QTest::mouseMove(Window(), View((from + to) / 2));
        QTest::mouseMove(Window(), View(to));
        QTest::mouseRelease(Window(), button, {}, View(to));
    }

    ClientScene scene_;
    MapView view_;
    ScenePresenter presenter_{scene_, view_, [] { return true; }};
    // Members are destroyed from the bottom up, so tools_ goes before the editor it points to, and
    // both go before the view and scene they use.
    std::unique_ptr<ItemEditor> editor_;
    std::unique_ptr<MapTools> tools_;
    Sent sent_;
    bool mayEdit_ = true;
    int menus_ = 0;
};

TEST_F(ItemEditorTest, EachDragAsksForItsItemAtItsNewPlace) {
    struct Case {
        const char* what;
        QPoint from, to;
        Sent expected;
    };
    // A request names the item's index and old fields, then the new fields. The item moves by the
    // distance dragged and does not jump to the pointer: pressed at x 101 and released at 80 is
    // -21, so the start goes from 100 to 79. In the pointer case, the middle of y 330 and 335 is
    // 332.5, which QPoint rounds to 333.
    const Case cases[] = {
        {"a whole line by its middle",
         {300, 301},
         {320, 341},
         {"edit_line&0&100&300&500&300&2&120&340&520&340&2&"}},
        {"a line by its start",
         {101, 300},
         {80, 280},
         {"edit_line&0&100&300&500&300&2&79&280&500&300&2&"}},
        {"a line by its end",
         {499, 301},
         {560, 400},
         {"edit_line&0&100&300&500&300&2&100&300&561&399&2&"}},
        {"a marker by its spot",
         {600, 100},
         {580, 90},
         {"edit_text&0&Rauch&600&100&650&150&3&Rauch&580&90&650&150&3&"}},
        {"a marker by its label",
         {670, 150},
         {700, 200},
         {"edit_text&0&Rauch&600&100&650&150&3&Rauch&600&100&680&200&3&"}},
        {"a click moves nothing", {300, 300}, {300, 300}, {}},
        {"beside any item the pointer goes",
         {300, 330},
         {310, 335},
         {"set_pointer&300&330&", "set_pointer&305&333&", "set_pointer&310&335&"}},
    };
    // The expected requests are the same at both zooms because they are in map pixels.
    for (const double zoom : {1.0, 2.0}) {
        view_.SetZoom(MapZoom(zoom));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (zoom == 1.0 ? " at 100 %" : " at 200 %"));
            sent_.clear();
            Drag(c.from, c.to);
            EXPECT_EQ(sent_, c.expected);
            // The scene still has the item at its old place, as no request is answered. Dropping
            // the selection lets the next case start as the first one did.
            editor_->Deselect();
        }
    }
}

TEST_F(ItemEditorTest, TheSelectionFollowsItsItemOrGoesWithIt) {
    QTest::mouseClick(Window(), Qt::LeftButton, {}, View({300, 300}));
    ASSERT_TRUE(editor_->HasSelection());
    // Another line put in before it: the selection follows to its new place.
    const LineEntry other{1, 1, 50, 50, "1"};
    scene_.InsertLineAt(0, {other.Format(), other});
    editor_->SceneChanged();
    editor_->RecolourSelection(4);
    // Index 1, since the line put in at 0 pushed the selected one back. Only the last field
    // differs between old and new: colour 2 becomes 4.
    EXPECT_EQ(sent_, Sent{"edit_line&1&100&300&500&300&2&100&300&500&300&4&"});
    // Its change on its way and back: still selected, now as it was asked for.
    const LineEntry red{100, 300, 500, 300, "4"};
    // Exactly what the recolouring asked for, at the same index. That is how the editor can tell
    // its own change from one made by somebody else.
    scene_.ChangeLineAt(1, {red.Format(), red});
    editor_->SceneChanged();
    sent_.clear();
    editor_->DeleteSelection();
    EXPECT_EQ(sent_, Sent{"delete_line&1&100&300&500&300&4&"});
    // The selection goes with the request itself; the line is still in the scene, so it can be
    // clicked again below.
    EXPECT_FALSE(editor_->HasSelection());

    // Changed by someone else, or gone, it is no longer selected.
    QTest::mouseClick(Window(), Qt::LeftButton, {}, View({300, 300}));
    ASSERT_TRUE(editor_->HasSelection());
    // No request asked for this move, so it counts as another user's change.
    const LineEntry moved{100, 310, 500, 310, "4"};
    scene_.ChangeLineAt(1, {moved.Format(), moved});
    editor_->SceneChanged();
    EXPECT_FALSE(editor_->HasSelection());

    // A right press selects and opens the menu; without the right nothing is taken.
    QTest::mouseClick(Window(), Qt::RightButton, {}, View({300, 310}));
    EXPECT_TRUE(editor_->HasSelection());
    EXPECT_EQ(menus_, 1);
    mayEdit_ = false;
    editor_->SceneChanged();
    EXPECT_FALSE(editor_->HasSelection());
    sent_.clear();
    // The press lies right on the line, which now runs at y 310. Without the right to edit it
    // moves the pointer, as it would beside any item.
    Drag({300, 310}, {320, 330});
    EXPECT_EQ(sent_,
              (Sent{"set_pointer&300&310&", "set_pointer&310&320&", "set_pointer&320&330&"}));
}

}  // namespace
}  // namespace kartoplan
