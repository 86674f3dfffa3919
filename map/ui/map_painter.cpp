#include "map/ui/map_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "map/ui/map_fonts.h"

namespace kartoplan {
namespace {

constexpr int kLabelFontPoints = 7;
constexpr int kTickLength = 5;
constexpr int kLabelGap = 7;

__extension__ using Wide = __int128;

struct Pixels {
    uint32_t* bits;
    int64_t stride;  // in pixels
    int64_t width;
    int64_t height;
};

// Detaches the picture first, so a painter opened afterwards draws into the same pixels.
Pixels PixelsOf(QImage& picture) {
    uchar* bits = picture.bits();
    return {reinterpret_cast<uint32_t*>(bits), picture.bytesPerLine() / 4, picture.width(),
            picture.height()};
}

// Steps along the major axis from the start, leaving out the end point: step i lies at
// major = start + i and minor = start + round(i * minorLength / length), halves rounded up.
// Only the steps whose major coordinate falls inside the picture are visited, so a line costs
// at most one picture width or height whatever its coordinates.
template <typename Plot>
void RasterLine(const Pixels& pixels, QPoint from, QPoint to, Plot plot) {
    const int64_t dx = int64_t{to.x()} - from.x();
    const int64_t dy = int64_t{to.y()} - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t length = std::max(std::abs(dx), std::abs(dy));
    if (length == 0)
        return;
    const int64_t minorLength = std::min(std::abs(dx), std::abs(dy));
    const int64_t major0 = xMajor ? from.x() : from.y();
    const int64_t minor0 = xMajor ? from.y() : from.x();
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
            plot(pixels.bits[y * pixels.stride + x]);
        }
        major += majorStep;
        error += 2 * minorLength;
        if (error >= 2 * length) {
            error -= 2 * length;
            minor += minorStep;
        }
    }
}

void PaintSegment(const Pixels& pixels, QPoint from, QPoint to, QRgb color) {
    RasterLine(pixels, from, to, [color](uint32_t& pixel) { pixel = color; });
}

QRect SpanOf(QPoint a, QPoint b) {
    return QRect(a, b).normalized();
}

}  // namespace

QRect PaintLines(QImage& picture, std::span<const MapLine> lines) {
    const Pixels pixels = PixelsOf(picture);
    QRect touched;
    for (const MapLine& line : lines) {
        if (line.from == line.to)
            continue;
        PaintSegment(pixels, line.from, line.to, line.color);
        touched |= SpanOf(line.from, line.to);
    }
    return touched & picture.rect();
}

QRect PaintTextMarkers(QImage& picture, std::span<const MapText> texts) {
    if (texts.empty())
        return {};
    const Pixels pixels = PixelsOf(picture);
    QPainter painter(&picture);
    painter.setFont(SmallFont(kLabelFontPoints));
    const QFontMetrics metrics = painter.fontMetrics();
    QRect touched;
    for (const MapText& marker : texts) {
        const QRgb color = marker.color;
        const QPoint spot = marker.spot;
        const QPoint end = marker.end;
        PaintSegment(pixels, spot, spot + QPoint(1, 0), color);
        PaintSegment(pixels, spot, spot + QPoint(0, 2), color);
        PaintSegment(pixels, spot + QPoint(1, 0), spot + QPoint(1, 2), color);
        PaintSegment(pixels, spot, end, color);

        const int width = metrics.horizontalAdvance(marker.text);
        const int height = metrics.height();
        const bool toTheRight = spot.x() < end.x();
        const QPoint tickEnd = end + QPoint(toTheRight ? kTickLength : -kTickLength, 0);
        PaintSegment(pixels, end, tickEnd, color);
        const int left = toTheRight ? end.x() + kLabelGap : end.x() - kLabelGap - width;
        const int top = end.y() - height / 2;
        painter.setPen(QColor::fromRgb(color));
        painter.drawText(QPoint(left, top + metrics.ascent()), marker.text);

        // Glyphs may overhang their advance by a pixel or two.
        touched |= SpanOf(spot, spot + QPoint(1, 1)) | SpanOf(spot, end) | SpanOf(end, tickEnd) |
                   QRect(left, top, width, height).adjusted(-2, -2, 2, 2);
    }
    return touched & picture.rect();
}

QRect InvertLine(QImage& picture, QPoint from, QPoint to) {
    if (from == to)
        return {};
    RasterLine(PixelsOf(picture), from, to, [](uint32_t& pixel) { pixel ^= 0x00FFFFFFu; });
    return SpanOf(from, to) & picture.rect();
}

}  // namespace kartoplan
