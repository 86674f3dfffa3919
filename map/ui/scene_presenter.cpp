/*
 * Mirrors scene changes on the map view. Markers and the pointer are passed on directly, while
 * line, text and picture changes set flags and counts that Paint later works off in one go. Those
 * flags say whether a picture is to be loaded, whether everything is to be redrawn and whether a
 * paint is waiting; the counts say how far into the scene's lists the picture has got. Paint
 * resets all of them, so it may run early, from a scale change or a display switch, and the
 * waiting timer then finds nothing to do.
 */
#include "map/ui/scene_presenter.h"

#include <QTimer>
#include <vector>

#include "map/ui/kind_colors.h"
#include "map/ui/map_view.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// The items that show something: entries whose numbers converted.
std::vector<MapLine> MapLinesOf(std::span<const SceneLine> lines) {
    // The result can be shorter than the input. The painted counts refer to scene entries, so
    // callers cut the span first and convert afterwards: three lines with one unconverted count as
    // 3 but give two items.
    std::vector<MapLine> shown;
    shown.reserve(lines.size());
    for (const SceneLine& line : lines) {
        if (const auto& e = line.entry)
            shown.push_back({QPoint(e->x1, e->y1), QPoint(e->x2, e->y2), KindColor(e->kind)});
    }
    return shown;
}

std::vector<MapText> MapTextsOf(std::span<const SceneText> texts) {
    std::vector<MapText> shown;
    shown.reserve(texts.size());
    for (const SceneText& text : texts) {
        if (const auto& e = text.entry)
            shown.push_back({FromWire(e->text), QPoint(e->x1, e->y1), QPoint(e->x2, e->y2),
                             KindColor(e->kind)});
    }
    return shown;
}

}  // namespace

// Scene and view are held by reference and must outlive the presenter.
ScenePresenter::ScenePresenter(const ClientScene& scene, MapView& view,
                               std::function<bool()> newMarkersTakeMouse, QObject* parent)
    : QObject(parent),
      scene_(scene),
      view_(view),
      newMarkersTakeMouse_(std::move(newMarkersTakeMouse)) {
    connect(&view_, &MapView::ScaleChanged, this, &ScenePresenter::Rescale);
}

// The items the picture shows now; what waits to be painted follows at the next Paint.
void ScenePresenter::Rescale() {
    const std::span<const SceneLine> lines =
        showLines_ ? std::span(scene_.Lines()) : std::span<const SceneLine>();
    const std::span<const SceneText> texts =
        showTexts_ ? std::span(scene_.Texts()) : std::span<const SceneText>();
    // With a redraw waiting, the painted counts may no longer match the scene's entries. So the
    // old items are dropped and everything is painted at once from the current scene.
    if (redraw_) {
        view_.RescaleItems({}, {});
        Paint();
        return;
    }
    // Entries beyond the painted counts are left out, or the next Paint would add them a second
    // time. The minimum keeps first() within the span, which is empty for a hidden layer although
    // its count is not.
    view_.RescaleItems(MapLinesOf(lines.first(std::min(paintedLines_, lines.size()))),
                       MapTextsOf(texts.first(std::min(paintedTexts_, texts.size()))));
}

void ScenePresenter::SceneChanged(const SceneChange& change) {
    switch (change.item) {
        case SceneItem::Scenario:
            if (change.kind == SceneChangeKind::Cleared) {
                view_.HidePicture();
                // Cancels a load still waiting, which would otherwise bring the picture back at
                // the next Paint.
                showPicture_ = false;
            } else if (change.kind == SceneChangeKind::Shown) {
                view_.ShowPicture();  // the picture kept following the scene while hidden
            } else {
                // The picture itself is fetched in Paint, so several loads before that cost one.
                // The signal goes out at once, before the new picture is on the view.
                showPicture_ = true;
                redraw_ = true;
                Schedule();
                emit ScenarioLoaded();
            }
            break;
        case SceneItem::Position:
            ChangePosition(change);
            break;
        case SceneItem::Line:
            // Text markers lie above the lines, so their count goes along as the layer above; for
            // texts nothing lies higher.
            ChangeItems(change, paintedLines_, paintedTexts_);
            break;
        case SceneItem::Text:
            ChangeItems(change, paintedTexts_, 0);
            break;
        case SceneItem::Pointer:
            if (const auto& pointer = scene_.Pointer()) {
                view_.PlacePointer(QPoint(pointer->x, pointer->y));
            } else {
                view_.HidePointer();
            }
            break;
    }
    emit BoardChanged();
}

void ScenePresenter::SetShowItems(bool lines, bool texts) {
    showLines_ = lines;
    showTexts_ = texts;
    // The counts include hidden entries, so without a full redraw a layer switched on again would
    // show just its later additions.
    redraw_ = true;
    Paint();
}

// With 10 lines painted, one appended at index 10 goes on top, while one inserted at 3 forces a
// redraw. The flag is set here but not cleared, so a later addition cannot undo a redraw already
// due.
void ScenePresenter::ChangeItems(const SceneChange& change, std::size_t painted,
                                 std::size_t paintedAbove) {
    // An addition behind what the picture shows is painted on top, and so is a change that
    // touches nothing painted of its layer or above (a join's snapshots); anything else
    // redraws, an edited entry among them.
    const bool onTop =
        change.kind == SceneChangeKind::Appended
            ? change.index >= painted
            : painted == 0 && paintedAbove == 0 && change.kind != SceneChangeKind::Removed;
    if (!onTop)
        redraw_ = true;
    Schedule();
}

// The view's markers and the scene's positions are matched by index, so both lists must keep the
// same order.
void ScenePresenter::ChangePosition(const SceneChange& change) {
    const auto& positions = scene_.Positions();
    switch (change.kind) {
        case SceneChangeKind::Appended: {
            const PositionEntry& p = positions.at(change.index);
            view_.AddPositionMarker(p.id, QPoint(p.x, p.y), FromWire(p.name), p.IsCT(),
                                    newMarkersTakeMouse_());
            break;
        }
        case SceneChangeKind::Moved: {
            const PositionEntry& p = positions.at(change.index);
            view_.PlaceMarker(view_.Markers().at(change.index), QPoint(p.x, p.y));
            break;
        }
        case SceneChangeKind::Removed:
            view_.RemoveMarkerAt(change.index);
            break;
        case SceneChangeKind::Replaced:
        case SceneChangeKind::Cleared:
        case SceneChangeKind::Shown:
            view_.RemoveAllMarkers();
            break;
        case SceneChangeKind::Changed:
        case SceneChangeKind::Inserted:
            break;  // only lines and text markers are edited so
    }
}

// The zero timer fires once the event loop runs again, and further calls until then join the same
// paint. Having this object as context, it does not fire after the presenter's destruction.
void ScenePresenter::Schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Paint may have run directly in the meantime and done this work already.
        if (scheduled_)
            Paint();
    });
}

void ScenePresenter::Paint() {
    scheduled_ = false;
    const std::span<const SceneLine> lines =
        showLines_ ? std::span(scene_.Lines()) : std::span<const SceneLine>();
    const std::span<const SceneText> texts =
        showTexts_ ? std::span(scene_.Texts()) : std::span<const SceneText>();
    // The new backdrop has to be in place before items are drawn on it; the picture is shown after
    // them, so it does not appear without its items.
    if (showPicture_)
        view_.LoadBackdrop(scene_.Picture());
    if (redraw_) {
        view_.RedrawItems(MapLinesOf(lines), MapTextsOf(texts));
    } else {
        view_.AddItems(MapLinesOf(lines.subspan(std::min(paintedLines_, lines.size()))),
                       MapTextsOf(texts.subspan(std::min(paintedTexts_, texts.size()))));
    }
    if (showPicture_)
        view_.ShowPicture();
    showPicture_ = false;
    redraw_ = false;
    // Whole list sizes, hidden and unconverted entries included, since ChangeItems compares them
    // with scene indices.
    paintedLines_ = scene_.Lines().size();
    paintedTexts_ = scene_.Texts().size();
}

}  // namespace kartoplan
