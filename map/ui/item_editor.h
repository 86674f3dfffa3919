#pragma once
// One line or text marker selected with the tool "Zeigen", by a user with the edit right at a
// host that edits (the feature "edit"): a press near a line or on a text marker selects it,
// outlined on this copy only, and a drag moves it, a whole line or one of its ends, a marker's
// spot or the end of its leader with the label. The selection is recoloured or deleted. Each
// change is a request to the host; the board changes when the host relays it, and the
// selection follows its item there, or goes with it.

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "map/client_scene.h"
#include "map/ui/item_hit_test.h"
#include "map/ui/map_items.h"

namespace kartoplan {

class MapView;

struct ItemEditorHooks {
    // The edit right, a host that edits, no replay, and the tool "Zeigen" down.
    std::function<bool()> mayEdit;
    std::function<void(std::string_view request)> send;
    std::function<void()> openMenu;  // the selection's popup at the cursor, not waiting
    std::function<ShownLayers()> shownLayers;
};

class ItemEditor final : public QObject {
    Q_OBJECT
  public:
    ItemEditor(const ClientScene& scene, MapView& map, ItemEditorHooks hooks,
               QObject* parent = nullptr);

    // A press on the map picture: on an item it selects it, a left press starts its drag and a
    // right one opens the popup, and true says the press was taken (the pointer stays where it
    // is). Elsewhere the selection goes and false lets the press do what it does.
    bool Press(Qt::MouseButton button, QPoint at);
    bool Dragging() const { return drag_.has_value(); }
    // The left button held after a press that started a drag: the outline follows the mouse.
    void Move(QPoint at);
    // The end of the drag: a moved item is asked for at its new place.
    void Release(QPoint at);

    bool HasSelection() const { return selection_.has_value(); }
    // The place of the selected line in the scene's lines; none when no line is selected.
    std::optional<std::size_t> SelectedLine() const {
        if (!selection_ || selection_->item != SceneItem::Line)
            return std::nullopt;
        return selection_->index;
    }
    void Deselect();
    void DeleteSelection();
    // kind: the LineKind 1 to 6.
    void RecolourSelection(int kind);
    // After every change of the board or of the right to edit: the selection follows its item
    // (asked-for changes included), or goes when the item is gone or can no longer be edited.
    void SceneChanged();

  signals:
    void SelectionChanged();

  private:
    using Entry = std::variant<LineEntry, TextEntry>;
    struct Selection {
        SceneItem item;
        std::size_t index;
        Entry shown;                 // as the board shows it
        std::optional<Entry> asked;  // a change of ours on its way to the host and back
    };
    struct Drag {
        Grip grip;
        QPoint from;
        Entry moved;
    };

    std::optional<Entry> EntryAt(SceneItem item, std::size_t index) const;
    std::optional<std::size_t> Find(SceneItem item, const Entry& entry, std::size_t hint) const;
    void Ask(const Entry& wanted);
    void ShowOutline();
    ItemOutline OutlineOf(const Entry& entry) const;

    const ClientScene& scene_;
    MapView& map_;
    ItemEditorHooks hooks_;
    std::optional<Selection> selection_;
    std::optional<Drag> drag_;
};

}  // namespace kartoplan
