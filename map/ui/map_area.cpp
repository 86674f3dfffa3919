/*
 * Scrolls and zooms the map and keeps an arrow, the round time and a button floating above it.
 * Zoom steps, the wheel and fitting meet in ApplyZoom, which holds one map point still on the
 * screen. The middle button, through the mouse handlers, and Space with the left button, through a
 * filter on the whole application, drive the same pan, whose last mouse position is panFrom_. Once
 * the user has zoomed, resizing no longer fits the map until Fit is called. Scrolling, zooming,
 * resizing and a moved pointer each end in PlaceArrow.
 */
#include "map/ui/map_area.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComplex>
#include <QWheelEvent>
#include <algorithm>

#include "map/ui/edge_arrow.h"
#include "map/ui/map_view.h"
#include "platform/ui/banded_scroll_bar.h"

namespace kartoplan {
namespace {

constexpr int kArrowSize = 24;
// Half the arrow's size: a widget centred this far from the edge just fits inside the viewport.
constexpr int kArrowMargin = kArrowSize / 2;
constexpr int kFollowMargin = 48;
constexpr int kRoundTimeMargin = 6;

// The yellow arrow of the pointer, turned to the pointer; it lets the mouse through.
class PointerArrow final : public QWidget {
  public:
    explicit PointerArrow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pointerArrow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kArrowSize, kArrowSize);
        hide();
    }
    void Point(const EdgeArrow& arrow) {
        angle_ = arrow.angle;
        // The widget's middle goes on the spot: for (12, 300) its top left corner is at (0, 288).
        move(arrow.at - QPoint(kArrowSize / 2, kArrowSize / 2));
        update();
        show();
        raise();
    }
    double Angle() const { return angle_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin in the middle, the rotation turns the arrow on the spot. The path is
        // drawn pointing right, for angle 0; y grows downwards, so 90 turns it to point down.
        painter.translate(kArrowSize / 2.0, kArrowSize / 2.0);
        painter.rotate(angle_);
        QPainterPath path;
        path.moveTo(kArrowSize / 2.0 - 1, 0);
        path.lineTo(-kArrowSize / 2.0 + 2, -kArrowSize / 3.0);
        path.lineTo(-kArrowSize / 4.0, 0);
        path.lineTo(-kArrowSize / 2.0 + 2, kArrowSize / 3.0);
        path.closeSubpath();
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(QColor(0xFF, 0xFF, 0x00));
        painter.drawPath(path);
    }

  private:
    double angle_ = 0;
};

}  // namespace

// The arrow, the time and the button are children of the viewport, not of the map, so they stay
// where they are while the map scrolls beneath them.
MapArea::MapArea(QWidget* parent)
    : QScrollArea(parent),
      arrow_(new PointerArrow(viewport())),
      roundTime_(new QLabel(viewport())),
      ownViewBar_(new QPushButton(viewport())) {
    // White on a dark, half-transparent plate: readable on bright maps and on dark ones.
    roundTime_->setObjectName(QStringLiteral("roundTime"));
    roundTime_->setAttribute(Qt::WA_TransparentForMouseEvents);
    roundTime_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 170); "
                       "border: 1px solid rgba(255, 255, 255, 120); border-radius: 3px; "
                       "padding: 1px 6px; font-weight: bold; font-size: 14px; }"));
    roundTime_->move(kRoundTimeMargin, kRoundTimeMargin);
    roundTime_->hide();
    // Amber, so that nobody takes the phase looked at for the one the team sees.
    ownViewBar_->setObjectName(QStringLiteral("ownViewBar"));
    ownViewBar_->setCursor(Qt::PointingHandCursor);
    ownViewBar_->setStyleSheet(
        QStringLiteral("QPushButton { color: black; background: rgb(255, 196, 0); "
                       "border: 1px solid rgb(120, 90, 0); border-radius: 3px; "
                       "padding: 3px 10px; font-weight: bold; }"));
    ownViewBar_->hide();
    connect(ownViewBar_, &QPushButton::clicked, this, &MapArea::BackToLiveChosen);
    PaintInBands(*horizontalScrollBar());
    PaintInBands(*verticalScrollBar());
    // Space is typed wherever the keyboard's focus is; the map hears of it here.
    qApp->installEventFilter(this);
}

// The scroll area takes ownership of the widget and deletes the one set before. A widget that is
// no MapView is still shown, but map_ is then null and zooming and following do nothing.
void MapArea::SetMapWidget(QWidget* widget) {
    map_ = qobject_cast<MapView*>(widget);
    setWidget(widget);
    // setWidget puts the map into the viewport above the children already there, so they have to
    // be raised again.
    arrow_->raise();
    roundTime_->raise();
    ownViewBar_->raise();
    if (map_ != nullptr) {
        connect(map_, &MapView::PictureShownChanged, this, &MapArea::FollowPicture);
        connect(map_, &MapView::PointerChanged, this, &MapArea::FollowPointer);
    }
    FollowPicture();
}

void MapArea::ShowRoundTime(const QString& time) {
    roundTime_->setText(time);
    // No layout manages the label, so it is sized to its text by hand.
    roundTime_->adjustSize();
    roundTime_->setVisible(!time.isEmpty());
}

void MapArea::ShowOwnViewBar(const QString& text) {
    ownViewBar_->setText(text);
    // Sized before it is placed, because centring needs the new width.
    ownViewBar_->adjustSize();
    PlaceOwnViewBar();
    ownViewBar_->setVisible(!text.isEmpty());
}

// Top middle, clear of the round time in the corner.
void MapArea::PlaceOwnViewBar() {
    // In a viewport 800 wide, a button of 200 starts at 300. One wider than the viewport would
    // start left of it, and starts at 0 instead.
    ownViewBar_->move(std::max(0, (viewport()->width() - ownViewBar_->width()) / 2),
                      kRoundTimeMargin);
}

void MapArea::ZoomIn() {
    if (map_ != nullptr)
        SetZoomByHand(map_->Zoom().StepIn());
}

void MapArea::ZoomOut() {
    if (map_ != nullptr)
        SetZoomByHand(map_->Zoom().StepOut());
}

void MapArea::SetZoomByHand(MapZoom zoom) {
    if (map_ == nullptr)
        return;
    // Keeps resizeEvent from fitting the map over the user's choice.
    zoomedByHand_ = true;
    ApplyZoom(zoom, viewport()->rect().center());
    emit ZoomChosen(zoom.Factor());
}

void MapArea::Fit() {
    zoomedByHand_ = false;
    // The size the viewport has without scroll bars, so the fit does not depend on whether they
    // are showing now. Unlike a zoom by hand, this emits no ZoomChosen.
    ApplyZoom(MapZoom::Fitting(maximumViewportSize()), viewport()->rect().center());
}

void MapArea::SetFollowPointer(bool follow) {
    follow_ = follow;
    FollowPointer();
}

QRect MapArea::VisibleMapRect() const {
    if (map_ == nullptr)
        return {};
    // The viewport in the coordinates of the map widget. Where it is larger than the map, the
    // intersection below cuts off the empty room beside it.
    const QRect shown(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                      viewport()->size());
    return map_->Zoom().ToMap(shown & map_->rect());
}

// Fits the map again when there is room beyond it in some direction and the user has not zoomed; a
// map larger than the room in both directions keeps its zoom and scrolls.
void MapArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    PlaceOwnViewBar();
    const QSize room = maximumViewportSize();
    // Either way beyond the map: a maximised window shows the whole map even where the screen is
    // wider than the map but not taller.
    if (map_ != nullptr && !zoomedByHand_ && map_->PictureShown() &&
        (room.width() > map_->width() || room.height() > map_->height()))
        ApplyZoom(MapZoom::Fitting(room), viewport()->rect().center());
    PlaceArrow();
}

void MapArea::wheelEvent(QWheelEvent* event) {
    if (map_ == nullptr || !event->modifiers().testFlag(Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Only the sign is used: 120 and 240 both make one step, and a purely sideways turn, which
    // gives 0, makes none.
    const int steps = event->angleDelta().y();
    if (steps == 0)
        return;
    zoomedByHand_ = true;
    const MapZoom zoom = steps > 0 ? map_->Zoom().StepIn() : map_->Zoom().StepOut();
    // Anchored at the mouse, so the place under it stays there; SetZoomByHand would hold the
    // middle of the viewport instead.
    ApplyZoom(zoom, event->position().toPoint());
    emit ZoomChosen(zoom.Factor());
    event->accept();
}

void MapArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        QScrollArea::mousePressEvent(event);
        return;
    }
    // Global coordinates, because positions within the map would shift as the pan scrolls it.
    StartPan(event->globalPosition().toPoint());
}

void MapArea::mouseMoveEvent(QMouseEvent* event) {
    if (!panFrom_) {
        QScrollArea::mouseMoveEvent(event);
        return;
    }
    PanTo(event->globalPosition().toPoint());
}

void MapArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton || !panFrom_) {
        QScrollArea::mouseReleaseEvent(event);
        return;
    }
    EndPan();
}

void MapArea::StartPan(QPoint at) {
    panFrom_ = at;
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void MapArea::PanTo(QPoint at) {
    // Moved since the last event, not since the press. From (300, 200) to (310, 195) this is (10,
    // -5): the horizontal bar goes back by 10, the vertical one on by 5, and the map follows the
    // hand. panFrom_ must be set.
    const QPoint moved = at - *panFrom_;
    panFrom_ = at;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
}

void MapArea::EndPan() {
    panFrom_.reset();
    // With Space still down the next left press pans again, so the open hand returns.
    if (spaceHeld_)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
}

// Asked when Space goes down, not again while it is held.
bool MapArea::SpaceMayPan() const {
    if (!viewport()->underMouse() || !isEnabled())
        return false;
    // A dialog over the map keeps its keys, whatever field it has.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() != window())
        return false;
    // A field with text in it keeps its spaces. An empty or read-only one gives Space up to the
    // map, as does having no focus at all.
    const auto* field = qobject_cast<const QLineEdit*>(focus);
    return field == nullptr || field->isReadOnly() || field->text().isEmpty();
}

// Sees the events of all the application's objects; true swallows an event before its receiver
// gets it, so whatever is not part of a pan has to return false.
bool MapArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
                return false;
            if (event->type() == QEvent::KeyPress) {
                // Auto-repeat cannot begin a hold: a Space that first went to a text field stays
                // with it, even if the mouse then moves over the map.
                if (!spaceHeld_ && !key->isAutoRepeat() && SpaceMayPan()) {
                    spaceHeld_ = true;
                    viewport()->setCursor(Qt::OpenHandCursor);
                }
                return spaceHeld_;  // a held Space types nothing
            }
            // Auto-repeat sends releases too while the key is still down; those are swallowed
            // below without ending the hold.
            if (spaceHeld_ && !key->isAutoRepeat()) {
                spaceHeld_ = false;
                // A pan under way outlasts the key and keeps its closed hand; EndPan resets the
                // cursor when the button goes up.
                if (!panFrom_)
                    viewport()->unsetCursor();
                return true;
            }
            return spaceHeld_;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The same mouse event also passes through the window object, which is no widget, and
            // through widgets outside the map; neither may start or move a pan here.
            if (widget == nullptr || !viewport()->isAncestorOf(widget))
                return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->globalPosition().toPoint();
            if (event->type() == QEvent::MouseButtonPress && spaceHeld_ &&
                mouse->button() == Qt::LeftButton) {
                StartPan(at);
                // The map beneath never sees this press, so it does not act on it as a click.
                return true;
            }
            if (!panFrom_ || (mouse->buttons() & Qt::MiddleButton) != 0)
                return false;  // the middle button's pan runs through the area's own handlers
            if (event->type() == QEvent::MouseMove)
                PanTo(at);
            else if (event->type() == QEvent::MouseButtonRelease &&
                     mouse->button() == Qt::LeftButton)
                EndPan();
            // During the pan other buttons are swallowed as well: a right button released neither
            // reaches the map nor ends the pan.
            return true;
        }
        default:
            return false;
    }
}

void MapArea::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    PlaceArrow();
}

// The anchor is in viewport pixels. At factor 1, scrolled to (100, 50) with the anchor at (400,
// 300), the map point is (500, 350); at factor 2 it lies at (1000, 700), so the scroll becomes
// (600, 400).
void MapArea::ApplyZoom(MapZoom zoom, QPoint anchor) {
    if (map_ == nullptr)
        return;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Read before SetZoom, since the old scroll position means something only at the old zoom.
    const QPoint mapPoint = map_->Zoom().ToMap(QPointF(scroll + anchor));
    map_->SetZoom(zoom);
    const QPoint moved = zoom.ToView(mapPoint) - anchor;
    // The bars clamp values outside their range, so near the map's edge the point may move away
    // from the anchor.
    horizontalScrollBar()->setValue(moved.x());
    verticalScrollBar()->setValue(moved.y());
    // Needed even after setting the bars: if their values stay the same nothing scrolls, yet the
    // pointer has a new place.
    PlaceArrow();
}

// Without a picture there is nothing to scroll to, so both bars are forced off.
void MapArea::FollowPicture() {
    const Qt::ScrollBarPolicy policy =
        map_ == nullptr || map_->PictureShown() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    // Shown or hidden, the scroll bars settle before the next paint: Qt lays them out on
    // posted events and a queued call, and each pass after a paint (each raise of their
    // containers) repaints them whole, a millisecond in Fusion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // A null receiver means every object's waiting events of this kind, so widgets elsewhere may
    // update within this call too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void MapArea::FollowPointer() {
    if (follow_ && map_ != nullptr) {
        if (const std::optional<QPoint> tip = map_->PointerTip()) {
            const QPoint at = map_->Zoom().ToView(*tip);
            // Scrolls just as far as needed to bring the tip in with the margin around it, and not
            // at all if it is there already.
            ensureVisible(at.x(), at.y(), kFollowMargin, kFollowMargin);
        }
    }
    PlaceArrow();
}

void MapArea::PlaceArrow() {
    // The cast holds because arrow_ is created as a PointerArrow in the constructor.
    auto* arrow = static_cast<PointerArrow*>(arrow_);
    const std::optional<QPoint> tip = map_ != nullptr ? map_->PointerTip() : std::nullopt;
    // Without a map there is no tip either, so the first test also guards the use of map_ after
    // it.
    if (!tip || !map_->PictureShown()) {
        arrow->hide();
        return;
    }
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // From the map widget to the viewport: a tip at (1000, 300) with the map scrolled by (100, 0)
    // is at (900, 300), beyond the right edge of a viewport 800 wide, so the arrow shows.
    const QPoint onViewport = map_->Zoom().ToView(*tip) - scroll;
    if (const std::optional<EdgeArrow> edge =
            ArrowTowards(viewport()->rect(), onViewport, kArrowMargin)) {
        arrow->Point(*edge);
    } else {
        arrow->hide();
    }
}

}  // namespace kartoplan
