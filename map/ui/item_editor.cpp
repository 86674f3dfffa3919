/*
 * Turns presses, drags and menu choices on the map into edit requests for one selected line or
 * text marker. Press selects and may start a drag, Move only redraws the outline, and Release
 * sends the outcome through Ask. The scene itself is never changed here: the selection remembers
 * the entry as shown and the one asked for, and SceneChanged looks for them in the scene. It has
 * to run after scene changes, because the remembered index may then point at another entry.
 */
#include "map/ui/item_editor.h"

#include <string>

#include "map/tool_messages.h"
#include "map/ui/map_painter.h"
#include "map/ui/map_view.h"
#include "platform/text/qt_text.h"

namespace kartoplan {
namespace {

// Numbers from the wire may be any 32-bit value; a drag never carries one past the range.
int Moved(int value, int by) {
    // Added in 64 bits, since the int sum could overflow: 2147483600 moved by 100 stops at
    // 2147483647.
    const int64_t sum = int64_t{value} + by;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

template <typename Item>
void MoveEnds(Item& item, Grip grip, QPoint by) {
    // A grip that is neither Start nor End passes both tests and moves the whole item: by (5, -2),
    // the line (7, 12) to (100, 30) becomes (12, 10) to (105, 28).
    if (grip != Grip::End) {
        item.x1 = Moved(item.x1, by.x());
        item.y1 = Moved(item.y1, by.y());
    }
    if (grip != Grip::Start) {
        item.x2 = Moved(item.x2, by.x());
        item.y2 = Moved(item.y2, by.y());
    }
}

}  // namespace

ItemEditor::ItemEditor(const ClientScene& scene, MapView& map, ItemEditorHooks hooks,
                       QObject* parent)
    : QObject(parent), scene_(scene), map_(map), hooks_(std::move(hooks)) {}

// True when the press was used here; false leaves it to the caller, either because editing is not
// allowed or because no item was hit with the left or right button.
bool ItemEditor::Press(Qt::MouseButton button, QPoint at) {
    if (!hooks_.mayEdit())
        return false;
    const std::optional<ItemHit> hit = HitItem(scene_, at, map_.Zoom(), hooks_.shownLayers());
    if (!hit || (button != Qt::LeftButton && button != Qt::RightButton)) {
        Deselect();
        return false;
    }
    const std::optional<Entry> entry = EntryAt(hit->item, hit->index);
    // Pressed again, the item keeps the change asked for, still on its way.
    const bool again = selection_ && selection_->item == hit->item &&
                       selection_->index == hit->index;
    selection_ = Selection{hit->item, hit->index, *entry,
                           again ? selection_->asked : std::nullopt};
    // An unfinished drag belongs to the earlier press and must not carry over to this selection.
    drag_.reset();
    ShowOutline();
    emit SelectionChanged();
    if (button == Qt::LeftButton) {
        // A text marker is taken by its spot or by its end; its middle is its end's.
        const Grip grip = hit->item == SceneItem::Text && hit->grip == Grip::Whole ? Grip::End
                                                                                   : hit->grip;
        drag_ = Drag{grip, at, *entry};
    } else {
        hooks_.openMenu();
    }
    return true;
}

void ItemEditor::Move(QPoint at) {
    if (!drag_ || !selection_)
        return;
    // Starts from the shown entry with the whole way since the press, so repeated moves do not add
    // up: pressed at x 10, moves to 12 and then 15 shift by 5, not 7.
    Entry moved = selection_->shown;
    std::visit([&](auto& item) { MoveEnds(item, drag_->grip, at - drag_->from); }, moved);
    drag_->moved = moved;
    map_.ShowOutline(OutlineOf(moved));
}

void ItemEditor::Release(QPoint at) {
    if (!drag_ || !selection_)
        return;
    // Counts the release point even if no move was reported there. A plain click shifts by (0, 0),
    // so the entry stays equal and nothing is sent.
    Move(at);
    // Copied out, because the reset below destroys the drag that holds it.
    const Entry moved = drag_->moved;
    drag_.reset();
    if (moved != selection_->shown && hooks_.mayEdit())
        Ask(moved);
    // Back to the entry as shown; the outline takes the new place once SceneChanged finds the
    // change in the scene.
    ShowOutline();
}

void ItemEditor::Deselect() {
    drag_.reset();
    if (!selection_)
        return;
    selection_.reset();
    map_.ShowOutline(std::nullopt);
    emit SelectionChanged();
}

void ItemEditor::DeleteSelection() {
    if (!selection_ || !hooks_.mayEdit())
        return;
    const std::size_t index = selection_->index;
    std::visit([&](const auto& shown) { hooks_.send(DeleteItemMessage(index, shown)); },
               selection_->shown);
    // Only after the message is built, which reads the selection; it does not wait for the
    // deletion to arrive.
    Deselect();
}

void ItemEditor::RecolourSelection(int kind) {
    if (!selection_ || !hooks_.mayEdit())
        return;
    Entry wanted = selection_->shown;
    std::visit([kind](auto& item) { item.kind = std::to_string(kind); }, wanted);
    // Choosing the colour the item already has sends nothing.
    if (wanted != selection_->shown)
        Ask(wanted);
}

// Needs a selection, and `wanted` of the same type as the shown entry, or std::get throws. Both
// callers start from a copy of the shown entry, which ensures it.
void ItemEditor::Ask(const Entry& wanted) {
    const std::size_t index = selection_->index;
    std::visit(
        [&](const auto& shown) {
            using Item = std::decay_t<decltype(shown)>;
            hooks_.send(EditItemMessage(index, shown, std::get<Item>(wanted)));
        },
        selection_->shown);
    selection_->asked = wanted;
}

void ItemEditor::SceneChanged() {
    if (!selection_)
        return;
    const ShownLayers shown = hooks_.shownLayers();
    const bool layerShown = selection_->item == SceneItem::Line ? shown.lines : shown.texts;
    if (!hooks_.mayEdit() || !layerShown) {
        Deselect();
        return;
    }
    Selection& s = *selection_;
    // The change asked for has come, or not yet, or others moved the entry to another place.
    std::optional<std::size_t> at;
    // The entry asked for is looked up first: once the edit has come, a duplicate of the old entry
    // elsewhere could otherwise take over the selection.
    if (s.asked && (at = Find(s.item, *s.asked, s.index))) {
        s.shown = *s.asked;
        s.asked.reset();
    } else {
        at = Find(s.item, s.shown, s.index);
    }
    // Neither form is in the list any more, so there is nothing left to edit.
    if (!at) {
        Deselect();
        return;
    }
    s.index = *at;
    // During a drag the outline belongs to Move; redrawing it here would make it jump back under
    // the mouse.
    if (!drag_)
        ShowOutline();
}

std::optional<ItemEditor::Entry> ItemEditor::EntryAt(SceneItem item, std::size_t index) const {
    // at() throws for an index past the end, so the index has to come from the scene as it is now.
    if (item == SceneItem::Line)
        return scene_.Lines().at(index).entry;
    return scene_.Texts().at(index).entry;
}

std::optional<std::size_t> ItemEditor::Find(SceneItem item, const Entry& entry,
                                             std::size_t hint) const {
    if (item == SceneItem::Line)
        return NearestEqual(scene_.Lines(), std::get<LineEntry>(entry), hint);
    return NearestEqual(scene_.Texts(), std::get<TextEntry>(entry), hint);
}

void ItemEditor::ShowOutline() {
    map_.ShowOutline(selection_ ? std::optional(OutlineOf(selection_->shown)) : std::nullopt);
}

ItemOutline ItemEditor::OutlineOf(const Entry& entry) const {
    if (const auto* line = std::get_if<LineEntry>(&entry))
        return {{line->x1, line->y1}, {line->x2, line->y2}, {}};
    const auto& text = std::get<TextEntry>(entry);
    // The text is stored in wire form and has to be converted before its label is laid out; a line
    // leaves the label part empty.
    const MapText shown{FromWire(text.text), {text.x1, text.y1}, {text.x2, text.y2}, 0};
    return {shown.spot, shown.end, TextLabels().Of(shown)};
}

}  // namespace kartoplan
