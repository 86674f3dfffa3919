#pragma once
// The screen colours of the line kinds: the scene's Windows colour values (0x00BBGGRR) as Qt
// colours. Kinds other than "1" to "6", which only a raw peer sends, share the fallback grey.

#include <QColor>
#include <string_view>

#include "map/client_scene.h"

namespace kartoplan {

constexpr QRgb ToQRgb(uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

inline constexpr QRgb kUnknownKindColor = ToQRgb(kFallbackLineColor);

inline QRgb KindColor(std::string_view kind) {
    return ToQRgb(LineColor(kind));
}

}  // namespace kartoplan
