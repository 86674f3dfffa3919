#pragma once
// What the map area shows, read from its widgets by their names, as a user would see it.
#include <QWidget>

#include "map/ui/map_view.h"

namespace kartoplan::test {

inline QWidget& MapPicture(const MapView& map) {
    return *map.findChild<QWidget*>(QStringLiteral("img"));
}
inline bool PictureShown(const MapView& map) {
    return MapPicture(map).isVisibleTo(&map);
}
inline QWidget& MapPointer(const MapView& map) {
    return *map.findChild<QWidget*>(QStringLiteral("img_pointer"));
}
inline bool PointerShown(const MapView& map) {
    return MapPointer(map).isVisibleTo(&map);
}
// The arrow's tip is its top-left pixel.
inline QPoint PointerTip(const MapView& map) {
    return MapPointer(map).pos();
}

}  // namespace kartoplan::test
