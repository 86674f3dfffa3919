#pragma once
// The labels of the tool "Messen" in the user's language: a distance in game units with the
// time running and walking, or in map pixels when the map has no scale.

#include <QString>

#include "map/measure.h"

namespace kartoplan {

// "412 Einheiten · 1,6 s laufen · 3,2 s gehen", or "412 Pixel (keine Maßstabsangabe)".
QString RulerText(const Measurement& measurement);
// A selected route: "Weg: 412 Einheiten · 1,6 s laufen", or "Weg: 412 Pixel (keine
// Maßstabsangabe)".
QString RouteText(const Measurement& measurement);

}  // namespace kartoplan
