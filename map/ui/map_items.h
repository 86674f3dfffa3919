#pragma once
// What the map picture shows of a line and of a text marker, in map pixels.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

namespace kartoplan {

// The picture is always this size; scenario pictures of other sizes are cut or padded.
inline constexpr int kMapWidth = 896;
inline constexpr int kMapHeight = 672;

struct MapLine {
    QPoint from;  // where the drag started
    QPoint to;    // where it ended; this pixel itself is not painted
    QRgb color = 0;
};

struct MapText {
    QString text;
    QPoint spot;  // the marked spot, where the leader line starts
    QPoint end;   // the end of the leader line, beside which the label stands
    QRgb color = 0;
};

// The selected line or text marker as this copy alone shows it, over the picture: along the
// line or the marker's leader, handles at both ends, and a frame around a marker's label.
struct ItemOutline {
    QPoint from;   // a line's start, a marker's spot
    QPoint to;     // a line's end, the end of a marker's leader
    QRect label;   // a marker's label; empty for a line
};

}  // namespace kartoplan
