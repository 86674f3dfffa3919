/*
 * Turns pixel distances into game units and travel times, and game-unit radii back into map
 * pixels.
 */
#include "map/measure.h"

#include <cmath>

namespace kartoplan {

double PixelDistance(MapPoint from, MapPoint to) {
    // The casts come before the subtraction, so far-apart coordinates cannot overflow int.
    return std::hypot(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y);
}

Measurement Measure(double pixels, std::optional<double> scale, const MovementSpeeds& speeds) {
    Measurement measured;
    measured.pixels = pixels;
    if (!scale)
        return measured;
    const double units = pixels * *scale;
    measured.units = units;
    measured.runningSeconds = units / speeds.running;
    measured.walkingSeconds = units / speeds.walking;
    return measured;
}

double AreaRadiusPixels(int radiusUnits, std::optional<double> scale) {
    if (radiusUnits <= 0)
        return 0;
    // At 4 units per pixel, 144 units become 36 pixels.
    return scale ? radiusUnits / *scale : kUnscaledAreaRadiusPixels;
}

}  // namespace kartoplan
