#pragma once
// An edit request of our extension (edit_line ... insert_text) read against the host's scene.
// It names a line or text marker by its place in its list and by the entry it expects there;
// an entry that changed meanwhile, or a place past the list, makes it stale, and it changes
// nothing. docs/protocol.md, "Our extension: editing".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/message_catalogue.h"
#include "session/host_scene.h"

namespace kartoplan {

struct SceneEdit {
    using Kind = EditKind;
    ItemList list = ItemList::Lines;
    Kind kind = Kind::Replace;
    std::size_t index = 0;
    std::string entry;  // Replace and Insert: the new entry, each field cut to its limit, closed
};

// What the request does to the scene, or nullopt when it does nothing: a place that is no
// number or lies outside the list (Insert may name the place after the last entry), an
// expected entry that differs from the stored one (number fields compared as numbers, the
// others byte for byte, each cut to its limit first), or a new entry with a number field that
// is no number. Whether the list may grow is the caller's to ask.
[[nodiscard]] std::optional<SceneEdit> ReadSceneEdit(Command request, std::string_view payload,
                                                     const HostScene& scene);

// The relay of an applied edit to the connections that greeted with "edit": the place, then the
// new entry where there is one.
std::string SceneEditRelay(Command request, const SceneEdit& edit);

}  // namespace kartoplan
