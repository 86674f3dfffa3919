#include "session/scene_edit.h"

#include "map/tool_messages.h"
#include "protocol/field_limits.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_codec.h"
#include "session/entry_list.h"

namespace kartoplan {
namespace {

// The entries of a list travel as drawline and drawtext carry them.
const PayloadShape& EntryShape(ItemList list) {
    return ShapeOf(list == ItemList::Lines ? Command::Drawline : Command::Drawtext,
                   Direction::ToHost);
}

// The first `fields` closed fields of rest, cut off it.
std::string_view TakeEntry(std::string_view& rest, std::size_t fields) {
    // The result is a view into the caller's text and includes the separators that close the
    // fields, which lets it be stored as it is.
    const std::string_view all = rest;
    for (std::size_t i = 0; i < fields; ++i)
        NextField(rest);
    return all.substr(0, all.size() - rest.size());
}

bool SameEntry(std::string_view stored, std::string_view expected, const PayloadShape& shape) {
    for (std::size_t i = 0; i < shape.closedFields; ++i) {
        const std::string_view a = NextField(stored);
        const std::string_view b = NextField(expected);
        // Two spellings of one number count as equal; if either side does not convert, the bytes
        // decide.
        if (shape.IsNumber(i)) {
            const auto x = ParseNumber(a);
            const auto y = ParseNumber(b);
            if (x && y) {
                if (*x != *y)
                    return false;
                continue;
            }
        }
        if (a != b)
            return false;
    }
    return true;
}

bool NumbersConvert(std::string_view entry, const PayloadShape& shape) {
    for (std::size_t i = 0; i < shape.closedFields; ++i) {
        const std::string_view field = NextField(entry);
        if (shape.IsNumber(i) && !ParseNumber(field))
            return false;
    }
    return true;
}

}  // namespace

std::optional<SceneEdit> ReadSceneEdit(Command request, std::string_view payload,
                                       const HostScene& scene) {
    const EditForm form = *EditFormOf(request);
    const ItemList list = form.lines ? ItemList::Lines : ItemList::Texts;
    const PayloadShape& shape = EntryShape(list);
    // Every field cut to its limit and closed, as the stored entries were.
    std::string cut;
    AppendExactFields(cut, payload, FieldLimitsOf(request));
    std::string_view rest = cut;
    const auto place = ParseNumber(NextField(rest));
    const EntryList& items = scene.Items(list);
    // The places an entry may be named at; one more for an entry put in at the end.
    const std::size_t places = items.Size() + (form.kind == SceneEdit::Kind::Insert ? 1 : 0);
    if (!place || *place < 0 || static_cast<std::size_t>(*place) >= places)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(*place);
    if (form.Expects() &&
        !SameEntry(items.Entry(index), TakeEntry(rest, shape.closedFields), shape))
        return std::nullopt;
    SceneEdit edit{list, form.kind, index, {}};
    if (form.Brings()) {
        edit.entry = std::string(TakeEntry(rest, shape.closedFields));
        if (!NumbersConvert(edit.entry, shape))
            return std::nullopt;
    }
    return edit;
}

std::string SceneEditRelay(Command request, const SceneEdit& edit) {
    return EditRelayMessage(request, edit.index, edit.entry);
}

}  // namespace kartoplan
