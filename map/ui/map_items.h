#pragma once
// What the map picture shows of a line and of a text marker, in map pixels.

#include <QColor>
#include <QPoint>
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

}  // namespace kartoplan
