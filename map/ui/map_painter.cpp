#include "map/ui/map_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "map/ui/map_label_font.h"

namespace kartoplan {
namespace {

constexpr int kLabelFontPoints = 7;
constexpr int kTickLength = 5;
constexpr int kLabelGap = 7;

__extension__ using Wide = __int128;

// The picture's pixels seen as map pixels: map pixel (x, y) covers the device pixels from
// columns[x] to columns[x + 1] and rows[y] to rows[y + 1], one each at scale 1.
struct Pixels {
    uint32_t* bits;
    int64_t stride;  // in device pixels
    int64_t width;   // in map pixels
    int64_t height;
    std::vector<int> columns;
    std::vector<int> rows;
    bool unit;  // one device pixel per map pixel

    template <typename Change>
    void Plot(int64_t x, int64_t y, Change change) const {
        const auto column = static_cast<std::size_t>(x);
        const auto row = static_cast<std::size_t>(y);
        for (int r = rows[row]; r < rows[row + 1]; ++r) {
            uint32_t* line = bits + r * stride;
            for (int c = columns[column]; c < columns[column + 1]; ++c)
                change(line[c]);
        }
    }
};

// Coordinates come from the wire as any 32-bit numbers; offsets from them are taken in 64 bits.
struct Point {
    int64_t x;
    int64_t y;
};

Point Wide64(QPoint p) {
    return {p.x(), p.y()};
}
Point Offset(Point p, int64_t dx, int64_t dy) {
    return {p.x + dx, p.y + dy};
}

// The bounding box of what was painted, clipped to the picture at the end.
class Touched {
  public:
    void Add(Point a, Point b) {
        left_ = std::min({left_, a.x, b.x});
        top_ = std::min({top_, a.y, b.y});
        right_ = std::max({right_, a.x, b.x});
        bottom_ = std::max({bottom_, a.y, b.y});
    }
    QRect Within(const Pixels& pixels) const {
        const int64_t left = std::max<int64_t>(left_, 0);
        const int64_t top = std::max<int64_t>(top_, 0);
        const int64_t right = std::min<int64_t>(right_, pixels.width - 1);
        const int64_t bottom = std::min<int64_t>(bottom_, pixels.height - 1);
        if (left > right || top > bottom)
            return {};
        return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                     QPoint(static_cast<int>(right), static_cast<int>(bottom)));
    }

  private:
    int64_t left_ = INT64_MAX;
    int64_t top_ = INT64_MAX;
    int64_t right_ = INT64_MIN;
    int64_t bottom_ = INT64_MIN;
};

// The device pixel edges of `count` map pixels at the scale, the last at `limit`.
std::vector<int> Edges(int64_t count, double scale, int limit) {
    std::vector<int> edges;
    edges.reserve(static_cast<std::size_t>(count) + 1);
    for (int64_t i = 0; i < count; ++i)
        edges.push_back(
            std::min(limit, static_cast<int>(std::floor(static_cast<double>(i) * scale))));
    edges.push_back(limit);
    return edges;
}

// Detaches the picture first, so a painter opened afterwards draws into the same pixels.
Pixels PixelsOf(QImage& picture, double scale) {
    uchar* bits = picture.bits();
    const auto width = static_cast<int64_t>(std::lround(picture.width() / scale));
    const auto height = static_cast<int64_t>(std::lround(picture.height() / scale));
    return {reinterpret_cast<uint32_t*>(bits),
            picture.bytesPerLine() / 4,
            width,
            height,
            Edges(width, scale, picture.width()),
            Edges(height, scale, picture.height()),
            scale == 1.0};
}

// Steps along the major axis from the start, leaving out the end point: step i lies at
// major = start + i and minor = start + round(i * minorLength / length), halves rounded up.
// Only the steps whose major coordinate falls inside the picture are visited, so a line costs
// at most one picture width or height whatever its coordinates.
template <typename Change>
void RasterSteps(const Pixels& pixels, Point from, Point to, Change change) {
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t length = std::max(std::abs(dx), std::abs(dy));
    if (length == 0)
        return;
    const int64_t minorLength = std::min(std::abs(dx), std::abs(dy));
    const int64_t major0 = xMajor ? from.x : from.y;
    const int64_t minor0 = xMajor ? from.y : from.x;
    const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorStep = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    const int64_t majorLimit = xMajor ? pixels.width : pixels.height;
    const int64_t minorLimit = xMajor ? pixels.height : pixels.width;

    int64_t first = 0;
    int64_t last = length - 1;
    if (majorStep > 0) {
        first = std::max(first, -major0);
        last = std::min(last, majorLimit - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorLimit - 1));
        last = std::min(last, major0);
    }
    if (first > last)
        return;

    const Wide numerator = Wide{2} * first * minorLength + length;
    int64_t minor = minor0 + minorStep * static_cast<int64_t>(numerator / (2 * length));
    int64_t error = static_cast<int64_t>(numerator % (2 * length));
    int64_t major = major0 + majorStep * first;
    for (int64_t i = first; i <= last; ++i) {
        if (minor >= 0 && minor < minorLimit) {
            const int64_t x = xMajor ? major : minor;
            const int64_t y = xMajor ? minor : major;
            change(x, y);
        }
        major += majorStep;
        error += 2 * minorLength;
        if (error >= 2 * length) {
            error -= 2 * length;
            minor += minorStep;
        }
    }
}

// Each step's pixel, or its whole square of device pixels at a larger scale; the loop is
// specialised for the board's own picture, which every redraw paints.
template <typename Change>
void RasterLine(const Pixels& pixels, Point from, Point to, Change change) {
    if (pixels.unit) {
        RasterSteps(pixels, from, to,
                    [&](int64_t x, int64_t y) { change(pixels.bits[y * pixels.stride + x]); });
    } else {
        RasterSteps(pixels, from, to, [&](int64_t x, int64_t y) { pixels.Plot(x, y, change); });
    }
}

void PaintSegment(const Pixels& pixels, Point from, Point to, QRgb color, Touched& touched) {
    RasterLine(pixels, from, to, [color](uint32_t& pixel) { pixel = color; });
    touched.Add(from, to);
}

// The label's left and top edge and its width, right of the leader's end when the spot lies
// left of it, otherwise left of it.
struct LabelPlace {
    int64_t left;
    int64_t top;
    int64_t width;
};

LabelPlace PlaceLabel(const QFontMetrics& metrics, const MapText& marker) {
    const bool toTheRight = marker.spot.x() < marker.end.x();
    const int64_t width = metrics.horizontalAdvance(marker.text);
    const int64_t endX = marker.end.x();
    return {toTheRight ? endX + kLabelGap : endX - kLabelGap - width,
            int64_t{marker.end.y()} - metrics.height() / 2, width};
}

}  // namespace

TextLabels::TextLabels() : font_(kLabelFontPoints, 1.0), metrics_(font_.Metrics()) {}

QRect TextLabels::Of(const MapText& marker) const {
    const LabelPlace place = PlaceLabel(metrics_, marker);
    // Wire coordinates are any 32-bit numbers; far outside the map every place looks the same.
    const auto bounded = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -1'000'000, 1'000'000));
    };
    return QRect(
        QPoint(bounded(place.left), bounded(place.top)),
        QPoint(bounded(place.left + place.width - 1), bounded(place.top + metrics_.height() - 1)));
}

QRect PaintLines(QImage& picture, std::span<const MapLine> lines, double scale) {
    const Pixels pixels = PixelsOf(picture, scale);
    Touched touched;
    for (const MapLine& line : lines) {
        if (line.from != line.to) {
            PaintSegment(pixels, Wide64(line.from), Wide64(line.to), line.color, touched);
        }
    }
    return touched.Within(pixels);
}

QRect PaintTextMarkers(QImage& picture, std::span<const MapText> texts, double scale) {
    if (texts.empty())
        return {};
    const Pixels pixels = PixelsOf(picture, scale);
    QPainter painter(&picture);
    const MapLabelFont font(kLabelFontPoints, scale);
    const QFontMetrics& metrics = font.Metrics();
    const int height = metrics.height();
    const QRect visible =
        QRect(0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height))
            .adjusted(-1, -1, 1, 1);
    Touched touched;
    for (const MapText& marker : texts) {
        const QRgb color = marker.color;
        const Point spot = Wide64(marker.spot);
        const Point end = Wide64(marker.end);
        PaintSegment(pixels, spot, Offset(spot, 1, 0), color, touched);
        PaintSegment(pixels, spot, Offset(spot, 0, 2), color, touched);
        PaintSegment(pixels, Offset(spot, 1, 0), Offset(spot, 1, 2), color, touched);
        PaintSegment(pixels, spot, end, color, touched);

        const bool toTheRight = spot.x < end.x;
        PaintSegment(pixels, end, Offset(end, toTheRight ? kTickLength : -kTickLength, 0), color,
                     touched);
        const auto [left, top, width] = PlaceLabel(metrics, marker);
        // Glyphs may overhang their advance by a pixel or two.
        const Point cellTopLeft{left - 2, top - 2};
        const Point cellBottomRight{left + width + 2, top + height + 2};
        touched.Add(cellTopLeft, cellBottomRight);
        const bool onPicture =
            cellBottomRight.x >= visible.left() && cellTopLeft.x <= visible.right() &&
            cellBottomRight.y >= visible.top() && cellTopLeft.y <= visible.bottom();
        if (!onPicture)
            continue;
        painter.setPen(QColor::fromRgb(color));
        font.Draw(painter, QPoint(static_cast<int>(left), static_cast<int>(top + metrics.ascent())),
                  marker.text);
    }
    return touched.Within(pixels);
}

QRect InvertLine(QImage& picture, QPoint from, QPoint to, double scale) {
    Touched touched;
    const Pixels pixels = PixelsOf(picture, scale);
    RasterLine(pixels, Wide64(from), Wide64(to), [](uint32_t& pixel) { pixel ^= 0x00FFFFFFu; });
    if (from != to)
        touched.Add(Wide64(from), Wide64(to));
    return touched.Within(pixels);
}

}  // namespace kartoplan
