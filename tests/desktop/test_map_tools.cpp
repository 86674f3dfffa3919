// The map tools driven by mouse events on the real map view, as the window system delivers
// them (hit-testing, the implicit grab of a press), checked against the requests that would
// reach the host and against the pixels of the map picture.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "map/client_scene.h"
#include "map/ui/map_tools.h"
#include "map/ui/map_view.h"
#include "map/ui/map_zoom.h"
#include "map/ui/position_marker.h"
#include "map/ui/scene_presenter.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

// Every pixel differs from its neighbours, so an inverted or shifted pixel shows.
DecodedPicture Pattern() {
    DecodedPicture picture;
    picture.width = kMapWidth;
    picture.height = kMapHeight;
    picture.pixels.resize(static_cast<std::size_t>(kMapWidth) * kMapHeight);
    // A channel that repeats does not make two pixels equal: columns 0 and 251 of the top row both
    // have red 0, but their blue values are 0 and 251 * 7 % 256 = 221.
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            picture.pixels[static_cast<std::size_t>(y * kMapWidth + x)] =
                qRgb(x % 251, y % 241, (x * 7 + y * 3) % 256);
    return picture;
}

using Sent = std::vector<std::string>;

// Plays the host around MapTools. The hooks read the members at the moment of the call, so a test
// can change a right or a line kind in the middle of a drag. scene_ and view_ are declared before
// presenter_ and tools_, which are built on them and must be destroyed first.
class MapToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_.SetListener(&presenter_);
        scene_.ShowScenario("muster", Pattern());
        QCoreApplication::sendPostedEvents();
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        MapToolsHooks hooks;
        hooks.send = [this](std::string_view message) { sent_.emplace_back(message); };
        hooks.canEdit = [this] { return canEdit_; };
        hooks.replaying = [this] { return replaying_; };
        hooks.selectedTool = [this] { return tool_; };
        hooks.selectedLineKind = [this] { return kind_; };
        hooks.askNewPosition = [this] {
            // Counted before the outcome is known, so a cancelled dialog counts too. duringDialog_
            // runs before the result is returned, the way messages arrive while a real dialog is
            // open.
            ++dialogs_;
            duringDialog_();
            return position_;
        };
        hooks.askText = [this] {
            ++dialogs_;
            duringDialog_();
            return text_;
        };
        hooks.openMarkerMenu = [this] { ++menus_; };
        hooks.playCue = [this](std::string_view cue) { cues_.emplace_back(cue); };
        hooks.cursorPos = [this] { return cursor_; };
        tools_ = std::make_unique<MapTools>(view_, std::move(hooks));
    }

    // tbtShowClick takes no argument and is called here for every tool, so the tools learn the
    // choice from the selectedTool hook and tool_ must be set first.
    void Select(MapTool tool) {
        tool_ = tool;
        tools_->tbtShowClick();
    }
    QWindow* Window() { return view_.windowHandle(); }
    // cursor_ is set before the event, in global coordinates, because the tools can ask the
    // cursorPos hook while they handle it. Move and Release do the same.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        cursor_ = view_.mapToGlobal(at);
        QTest::mousePress(Window(), button, {}, at);
    }
    void Move(QPoint at) {
        cursor_ = view_.mapToGlobal(at);
        QTest::mouseMove(Window(), at);
    }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        cursor_ = view_.mapToGlobal(at);
        QTest::mouseRelease(Window(), button, {}, at);
    }
    QImage Picture() { return view_.findChild<QWidget*>("img")->grab().toImage(); }
    // A marker the scene shows, as a relayed position creates it.
    PositionMarker* AddMarker(int id, QPoint at, const char* name, bool isCT) {
        // The marker must be in the view's list when AddPosition returns, as no events are handled
        // in between. The point is a map pixel, not the widget's corner: "Ziel" at 200, 200 stands
        // at 177, 195.
        scene_.AddPosition({id, at.x(), at.y(), name, isCT ? "CT" : "TT"});
        return view_.Markers().back();
    }

    ClientScene scene_;
    MapView view_;
    ScenePresenter presenter_{scene_, view_, [] { return true; }};
    std::unique_ptr<MapTools> tools_;
    Sent sent_;
    std::vector<std::string> cues_;
    bool canEdit_ = true;
    bool replaying_ = false;
    MapTool tool_ = MapTool::Show;
    // This default and the two below appear in the expected messages: the closing 6, Alpha with
    // CT, and the text with its outer blanks, as in drawtext& Hier &200&200&260&180&6&.
    int kind_ = 6;
    std::optional<NewPosition> position_ = NewPosition{"Alpha", true};
    std::optional<std::string> text_ = std::string(" Hier ");
    int dialogs_ = 0;
    std::function<void()> duringDialog_ = [] {};  // what relayed messages do meanwhile
    int menus_ = 0;
    QPoint cursor_;
};

struct DragCase {
    const char* name;
    MapTool tool;
    Qt::MouseButton button;
    QPoint press;
    std::vector<QPoint> moves;
    QPoint release;
    Sent expected;
    int dialogs = 0;
};

TEST_F(MapToolsTest, PressDragAndReleaseSendWhatTheToolAsksForAndLeaveThePictureAsItWas) {
    // The pointer sends on the press and on each move, but nothing on the release, and its
    // coordinates may leave the picture. A position takes the press point, whatever the later
    // moves. Lines and texts are sent once, at the release, and end there: at 300, 210 and not at
    // the last move 300, 200. If that point equals the press, nothing is sent and no dialog opens,
    // even when the mouse moved in between.
    const DragCase cases[] = {
        {"pointer follows press and every move",
         MapTool::Show,
         Qt::LeftButton,
         {10, 20},
         {{11, 21}, {40, 50}},
         {40, 50},
         {"set_pointer&10&20&", "set_pointer&11&21&", "set_pointer&40&50&"}},
        {"pointer dragged off the picture",
         MapTool::Show,
         Qt::LeftButton,
         {3, 3},
         {{-8, 700}},
         {-8, 700},
         {"set_pointer&3&3&", "set_pointer&-8&700&"}},
        {"position at the press",
         MapTool::Position,
         Qt::LeftButton,
         {120, 340},
         {{200, 400}},
         {200, 400},
         {"add_object&120&340&Alpha&CT&"},
         1},
        {"line",
         MapTool::Line,
         Qt::LeftButton,
         {100, 100},
         {{150, 120}, {300, 200}},
         {300, 210},
         {"drawline&100&100&300&210&6&"}},
        {"line released off the picture",
         MapTool::Line,
         Qt::LeftButton,
         {850, 600},
         {{900, 650}, {1000, 700}, {-30, 20}},
         {-40, -5},
         {"drawline&850&600&-40&-5&6&"}},
        {"text to the right",
         MapTool::Text,
         Qt::LeftButton,
         {200, 200},
         {{260, 180}},
         {260, 180},
         {"drawtext& Hier &200&200&260&180&6&"},
         1},
        {"text to the left",
         MapTool::Text,
         Qt::LeftButton,
         {500, 300},
         {{420, 330}},
         {420, 330},
         {"drawtext& Hier &500&300&420&330&6&"},
         1},
        {"line clicked without movement",
         MapTool::Line,
         Qt::LeftButton,
         {77, 88},
         {},
         {77, 88},
         {}},
        {"text moved and back to the press",
         MapTool::Text,
         Qt::LeftButton,
         {77, 88},
         {{90, 95}},
         {77, 88},
         {}},
        {"line with the right button",
         MapTool::Line,
         Qt::RightButton,
         {100, 100},
         {{200, 200}},
         {200, 200},
         {}},
        {"pointer with the right button",
         MapTool::Show,
         Qt::RightButton,
         {100, 100},
         {{200, 200}},
         {200, 200},
         {}},
        {"position with the right button",
         MapTool::Position,
         Qt::RightButton,
         {100, 100},
         {},
         {100, 100},
         {}},
    };
    const QImage before = Picture();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.tool);
        sent_.clear();
        dialogs_ = 0;
        Press(c.press, c.button);
        for (const QPoint& at : c.moves)
            Move(at);
        // A band is expected only after a left drag with at least one move; a mere press has no
        // second point to draw to.
        if (c.button == Qt::LeftButton && !c.moves.empty() &&
            (c.tool == MapTool::Line || c.tool == MapTool::Text)) {
            EXPECT_NE(Picture(), before) << "rubber band shown while dragging";
        }
        Release(c.release, c.button);
        EXPECT_EQ(sent_, c.expected);
        EXPECT_EQ(dialogs_, c.dialogs);
        EXPECT_EQ(Picture(), before) << "nothing painted before the host relays it";
    }
}

TEST_F(MapToolsTest, LineKindIsReadAtTheRelease) {
    Select(MapTool::Line);
    for (int kind = 1; kind <= 6; ++kind) {
        // Each press happens under kind 1 and the kind changes before the release, so the message
        // for row 30 must end in 3, not 1.
        kind_ = 1;
        Press({10, 10 * kind});
        Move({60, 10 * kind});
        kind_ = kind;
        Release({60, 10 * kind});
    }
    const Sent expected = {"drawline&10&10&60&10&1&", "drawline&10&20&60&20&2&",
                           "drawline&10&30&60&30&3&", "drawline&10&40&60&40&4&",
                           "drawline&10&50&60&50&5&", "drawline&10&60&60&60&6&"};
    EXPECT_EQ(sent_, expected);
}

TEST_F(MapToolsTest, CancelledDialogsSendNothingAndTheSideIsTakenFromTheDialog) {
    Select(MapTool::Position);
    position_ = std::nullopt;
    Press({50, 60});
    Release({50, 60});
    position_ = NewPosition{"Bravo", false};
    Press({70, 80});
    Release({70, 80});
    Select(MapTool::Text);
    text_ = std::nullopt;
    Press({10, 10});
    Move({40, 40});
    Release({40, 40});
    EXPECT_EQ(sent_, Sent{"add_object&70&80&Bravo&TT&"});
    EXPECT_EQ(dialogs_, 3);
}

TEST_F(MapToolsTest, ARightLostWhileADialogIsOpenSendsNothing) {
    // The right goes while the dialog is open and the hook still returns a filled result, so the
    // tools have to ask canEdit again after the dialog. The count of 2 below shows that both
    // dialogs did open and nothing was stopped earlier.
    duringDialog_ = [this] { canEdit_ = false; };
    for (const MapTool tool : {MapTool::Position, MapTool::Text}) {
        canEdit_ = true;
        Select(tool);
        Press({100, 100});
        Move({150, 150});
        Release({150, 150});
    }
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(sent_, Sent{});
}

TEST_F(MapToolsTest, WithoutTheRightOrDuringAReplayNothingHappens) {
    view_.AddPositionMarker(93015, {600, 400}, "Ziel", true, true);
    const QImage before = Picture();
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replaying" : "no right to edit");
        // Both flags follow replay, which gives two rounds with one obstacle each: no right and no
        // replay, then the right during a replay.
        canEdit_ = replay;
        replaying_ = replay;
        for (const MapTool tool :
             {MapTool::Show, MapTool::Position, MapTool::Line, MapTool::Text}) {
            Select(tool);
            Press({100, 100});
            Move({200, 150});
            EXPECT_EQ(Picture(), before) << "no rubber band";
            Release({200, 150});
            Press({600, 400}, Qt::RightButton);
            Release({600, 400}, Qt::RightButton);
            tools_->mnDeleteClick();
        }
        Select(MapTool::Show);
        Press({600, 400});
        Move({650, 450});
        Release({650, 450});
        EXPECT_EQ(sent_, Sent{});
        EXPECT_EQ(dialogs_ + menus_, 0);
        EXPECT_EQ(cues_, std::vector<std::string>{});
    }
}

TEST_F(MapToolsTest, ToolButtonsClickAndSweepTheMarkers) {
    PositionMarker* marker = AddMarker(1, {300, 300}, "A", true);
    // The values alternate, so a click that changed nothing would fail. Line and Text leave
    // presses on a marker to the picture beneath, where a drawing can then start.
    const std::pair<MapTool, bool> tools[] = {{MapTool::Line, false},
                                              {MapTool::Show, true},
                                              {MapTool::Text, false},
                                              {MapTool::Position, true}};
    for (const auto& [tool, takes] : tools) {
        Select(tool);
        EXPECT_EQ(marker->TakesMouse(), takes);
    }
    EXPECT_EQ(cues_, std::vector<std::string>(4, "_click"));
    // Like every action of the tools, the click needs the right to edit.
    canEdit_ = false;
    Select(MapTool::Line);
    EXPECT_TRUE(marker->TakesMouse());
    EXPECT_EQ(cues_.size(), 4u);
}

struct MarkerCase {
    MapTool tool;
    Sent expected;
};

TEST_F(MapToolsTest, APressOnAMarkerDragsItOrStartsALineBeneathIt) {
    const MarkerCase cases[] = {
        {MapTool::Show, {"move_object&93015&260&250&"}},
        {MapTool::Position, {"move_object&93015&260&250&"}},
        {MapTool::Line, {"drawline&200&200&260&250&6&"}},
        {MapTool::Text, {"drawtext& Hier &200&200&260&250&6&"}},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        scene_.ClearPositions();
        PositionMarker* marker = AddMarker(93015, {200, 200}, "Ziel", true);
        Select(c.tool);
        sent_.clear();
        dialogs_ = 0;
        Press({200, 200});
        Move({230, 220});
        Move({260, 250});
        const bool drags = c.tool == MapTool::Show || c.tool == MapTool::Position;
        // While dragged, the marker stands 24 left of the cursor and 5 above it: 260, 250 gives
        // 236, 245. Under Line and Text it keeps the place the scene gave it, which is only 23 to
        // the left of 200.
        EXPECT_EQ(marker->pos(), drags ? QPoint(260 - 24, 250 - 9 + 4) : QPoint(177, 195))
            << "only a dragged marker follows the mouse";
        EXPECT_EQ(sent_, Sent{}) << "neither pointer nor dialog while dragging";
        Release({260, 250});
        EXPECT_EQ(sent_, c.expected);
        EXPECT_EQ(dialogs_, c.tool == MapTool::Text ? 1 : 0);
    }
}

TEST_F(MapToolsTest, AMarkerMovesOnlyWhenDraggedWithTheLeftButton) {
    PositionMarker* marker = AddMarker(42, {200, 200}, "Ziel", false);
    const QPoint start = marker->pos();
    // No tool is selected first, so Show is in force and the marker has to take the mouse from the
    // start. A click without movement sends nothing.
    Press({200, 200});
    Release({200, 200});
    Press({200, 200}, Qt::RightButton);
    Move({300, 300});
    Release({300, 300}, Qt::RightButton);
    EXPECT_EQ(marker->pos(), start);
    EXPECT_EQ(sent_, Sent{});
    EXPECT_EQ(menus_, 1) << "the right button opens the popup";
    // Dragged away and back to where it stood still sends its new place.
    Press({200, 200});
    Move({250, 200});
    // 201 - 24 = 177 puts the marker exactly where the scene first placed it for 200. The request
    // is still sent, with the cursor's 201, so the movement counts and not a comparison of places.
    Move({201, 200});
    Release({201, 200});
    EXPECT_EQ(sent_, Sent{"move_object&42&201&200&"});
}

TEST_F(MapToolsTest, DeleteActsOnThePressedMarkerWhileItExists) {
    AddMarker(5, {100, 100}, "Eins", true);
    AddMarker(6, {300, 300}, "Zwei", true);
    tools_->mnDeleteClick();
    EXPECT_EQ(sent_, Sent{}) << "no marker pressed yet";
    Press({300, 300}, Qt::RightButton);
    Release({300, 300}, Qt::RightButton);
    tools_->mnDeleteClick();
    EXPECT_EQ(sent_, Sent{"remove_object&6&"});

    // Destroyed by a relayed message while the popup was open: before and after its deletion.
    sent_.clear();
    // The argument is a place in the list, not an id: 1 is the second marker, with id 6, the one
    // last pressed.
    scene_.RemovePosition(1);
    tools_->mnDeleteClick();
    // Naming DeferredDelete carries out pending deleteLater calls at once, without an event loop,
    // so the next Delete meets a marker whose object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tools_->mnDeleteClick();
    EXPECT_EQ(sent_, Sent{});

    Press({100, 100}, Qt::RightButton);
    Release({100, 100}, Qt::RightButton);
    canEdit_ = false;
    tools_->mnDeleteClick();
    EXPECT_EQ(sent_, Sent{});
}

// A relayed change painted while the band is shown must survive the band's erasing.
TEST_F(MapToolsTest, RelayedPaintingDuringADragKeepsEveryPixel) {
    const LineEntry crossing{100, 300, 500, 100, "4"};
    // The reference view receives the same picture and line without a drag. The dragged view must
    // end up equal to it: band gone, crossing line kept, and its own line absent, since that waits
    // for the host's relay.
    ClientScene referenceScene;
    MapView reference;
    ScenePresenter referencePresenter(referenceScene, reference, [] { return true; });
    referenceScene.SetListener(&referencePresenter);
    referenceScene.ShowScenario("muster", Pattern());
    referenceScene.AppendLine({crossing.Format(), crossing});
    QCoreApplication::sendPostedEvents();

    Select(MapTool::Line);
    Press({100, 100});
    Move({400, 400});
    scene_.AppendLine({crossing.Format(), crossing});  // painted on top
    QCoreApplication::sendPostedEvents();
    // This move erases a band drawn before the crossing line arrived; putting back pixels saved at
    // that time would wipe the line out.
    Move({500, 300});
    Press({50, 50}, Qt::RightButton);  // moves DownPoint, not the band already drawn
    scene_.ReplaceLines({{crossing.Format(), crossing}});  // redrawn from Backdrop
    QCoreApplication::sendPostedEvents();
    Move({450, 250});
    Release({450, 250});
    Release({450, 250}, Qt::RightButton);
    EXPECT_EQ(Picture(), reference.findChild<QWidget*>("img")->grab().toImage());
    // The start is 50, 50 because the right press moved it, so the band has to be erased by the
    // points it was drawn with. The left release sends the line; the right release after it adds
    // nothing.
    EXPECT_EQ(sent_, Sent{"drawline&50&50&450&250&6&"}) << "the release ends the drawing";
}

}  // namespace
}  // namespace kartoplan

namespace kartoplan {
namespace {

// The view point a user clicks for a map pixel: the far corner of its square when the zoom
// enlarges (the near one is checked with the pointer), its only view pixel otherwise.
QPoint OnScreen(const MapZoom& zoom, QPoint map) {
    // At factor 2 the pixel 12, 8 covers the view pixels 24 to 25 by 16 to 17: ToView of 13, 9 is
    // 26, 18, and one less gives the corner 25, 17. At 0.5 the result is 6, 4.
    const QPoint farCorner = zoom.ToView(map + QPoint(1, 1)) - QPoint(1, 1);
    return zoom.Factor() >= 1.0 ? farCorner : zoom.ToView(map);
}

TEST_F(MapToolsTest, EveryToolSendsTheMapPixelUnderTheCursorAtEveryZoom) {
    struct Action {
        const char* name;
        MapTool tool;
        QPoint from;
        QPoint to;
        std::string expected;
    };
    // All coordinates are multiples of 4, so that at factor 0.25 they fall on whole view pixels
    // and come back unchanged: 444 becomes 111 and again 444. A value such as 250 would be lost
    // there, so the marker drag below ends at 248.
    const Action actions[] = {
        {"pointer", MapTool::Show, {12, 8}, {12, 8}, "set_pointer&12&8&"},
        {"position", MapTool::Position, {120, 340}, {120, 340}, "add_object&120&340&Alpha&CT&"},
        {"line", MapTool::Line, {40, 52}, {444, 600}, "drawline&40&52&444&600&6&"},
        {"text", MapTool::Text, {800, 4}, {640, 96}, "drawtext& Hier &800&4&640&96&6&"},
    };
    for (const double factor : {0.25, 0.5, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0}) {
        const MapZoom zoom(factor);
        view_.SetZoom(zoom);
        for (const Action& action : actions) {
            SCOPED_TRACE(testing::Message() << action.name << " at " << factor);
            sent_.clear();
            Select(action.tool);
            Press(OnScreen(zoom, action.from));
            if (action.from != action.to) {
                Move(OnScreen(zoom, action.to));
                Release(OnScreen(zoom, action.to));
            } else {
                Release(OnScreen(zoom, action.from));
            }
            ASSERT_FALSE(sent_.empty());
            EXPECT_EQ(sent_.back(), action.expected);
        }
        SCOPED_TRACE(testing::Message() << "marker drag at " << factor);
        sent_.clear();
        Select(MapTool::Show);
        // Markers of earlier factors are not cleared, so each round needs its own id: factor 0.25
        // gives 93040, factor 4.0 gives 93415.
        PositionMarker* marker =
            AddMarker(93015 + static_cast<int>(factor * 100), {200, 200}, "Ziel", true);
        EXPECT_EQ(marker->size(), zoom.ToView(QRect(QPoint(0, 0), marker->MapSize())).size());
        // Taken from the widget itself, so the press hits the marker at every size. The request
        // carries the map pixel under the cursor at the release, not the marker's corner.
        const QPoint grip = marker->geometry().center();
        Press(grip);
        Move(OnScreen(zoom, {260, 248}));
        Release(OnScreen(zoom, {260, 248}));
        EXPECT_EQ(sent_, Sent{"move_object&" + std::to_string(marker->Id()) + "&260&248&"});
    }
}

}  // namespace
}  // namespace kartoplan
