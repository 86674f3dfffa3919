#include "map/ui/kind_colors.h"

#include <array>

namespace kartoplan {

QRgb KindColor(std::string_view kind) {
    static constexpr std::array<QRgb, 6> kColors = {
        0xFF0000FF,  // "1" blue: route direction
        0xFF00FF00,  // "2" green: movement line
        0xFFFF00FF,  // "3" purple: smoke grenade
        0xFFFF0000,  // "4" red: HE grenade
        0xFFFFFFFF,  // "5" white: flash grenade
        0xFFFFFF00,  // "6" yellow: view direction
    };
    if (kind.size() != 1 || kind[0] < '1' || kind[0] > '6')
        return kUnknownKindColor;
    return kColors[static_cast<std::size_t>(kind[0] - '1')];
}

}  // namespace kartoplan
