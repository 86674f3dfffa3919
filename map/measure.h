#pragma once
// Measuring on the map: a distance in map pixels is game units at the map's scale (game units
// per map pixel), and a time at a movement speed. Without a scale nothing is known in game
// units: a distance is in map pixels only, with no time.

#include <optional>

#include "map/scenario_facts.h"
#include "map/utility_data.h"

namespace kartoplan {

struct Measurement {
    double pixels = 0;
    // With a scale only.
    std::optional<double> units;
    std::optional<double> runningSeconds;
    std::optional<double> walkingSeconds;
};

double PixelDistance(MapPoint from, MapPoint to);
Measurement Measure(double pixels, std::optional<double> scale, const MovementSpeeds& speeds);

// A map without a scale draws every area of a kind that has one at this radius, so a smoke still
// shows as a cloud around its icon, only not at its true size.
inline constexpr double kUnscaledAreaRadiusPixels = 20;

// The radius on the map of an area of `radiusUnits` game units: radiusUnits / scale, or
// kUnscaledAreaRadiusPixels without a scale. An area of 0 (a flash, a decoy) stays 0.
double AreaRadiusPixels(int radiusUnits, std::optional<double> scale);

}  // namespace kartoplan
