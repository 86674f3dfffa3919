#pragma once
// What this copy alone draws over the map, never into the board's lines: the callouts of the
// scenario's facts ("Ortsnamen") and the notes of the tool "Messen" (the ruler's line with its
// label, a selected route's length). Drawn at a fixed size on the screen, so they read at every
// zoom, with a dark plate under every name so they read on bright maps too.

#include <QPainter>
#include <QPoint>
#include <QString>
#include <optional>
#include <span>

#include "map/scenario_facts.h"

namespace kartoplan {

struct MapNote {
    std::optional<QPoint> from;  // a ruler's start: a line from here to `at`
    QPoint at;                   // map pixels; the label stands beside it
    QString text;

    bool operator==(const MapNote&) const = default;
};

// `factor`: painter units per map pixel (the view's zoom, 1 for a picture at map size).
void PaintCallouts(QPainter& painter, std::span<const Callout> callouts, double factor);
void PaintNote(QPainter& painter, const MapNote& note, double factor);

}  // namespace kartoplan
