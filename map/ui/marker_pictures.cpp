/*
 * Draws the marker and arrow images in memory from character grids. Stamp copies a grid cell by
 * cell into a transparent image; the two dot images and the arrow are built on first use and then
 * shared as function-local statics. MarkerPicture works on its own copy or enlargement of a dot
 * image, so the shared one stays without a name, and paints the outlined name onto that.
 */
#include "map/ui/marker_pictures.h"

#include <QFontMetrics>
#include <QPainter>
#include <array>
#include <cmath>
#include <string_view>

#include "map/ui/map_label_font.h"

namespace kartoplan {
namespace {

constexpr int kNameFontPoints = 6;
// Centres the 8-cell dot in the 48-pixel picture: (48 - 8) / 2 = 20.
constexpr int kDotLeft = 20;
constexpr int kNameTop = 8;

// '#' black rim, 'o' fill colour, '.' transparent.
constexpr std::array<std::string_view, 8> kDot = {
    "..####..", ".#oooo#.", "#oooooo#", "#oooooo#", "#oooooo#", "#oooooo#", ".#oooo#.", "..####..",
};

constexpr std::array<std::string_view, kPointerSize> kArrow = {
    "#...............", "##..............", "#o#.............", "#oo#............",
    "#ooo#...........", "#oooo#..........", "#ooooo#.........", "#oooooo#........",
    "#ooooooo#.......", "#oooooooo#......", "#ooooo#####.....", "#oo#oo#.........",
    "#o#.#oo#........", "##..#oo#........", "#....#oo#.......", ".....####.......",
};

// Nothing is clipped here, so the grid must fit into the image from `left` on, as the dot does
// with columns 20 to 27 and rows 0 to 7.
template <std::size_t Rows>
void Stamp(QImage& image, int left, const std::array<std::string_view, Rows>& rows, QRgb fill) {
    for (std::size_t y = 0; y < Rows; ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char cell = rows[y][x];
            if (cell == '.')
                continue;
            image.setPixel(left + static_cast<int>(x), static_cast<int>(y),
                           cell == '#' ? 0xFF000000 : fill);
        }
    }
}

QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage MakeSidePicture(QRgb dot) {
    QImage image = Transparent(kMarkerWidth, kMarkerHeight);
    Stamp(image, kDotLeft, kDot, dot);
    return image;
}

QImage MakePointerPicture() {
    QImage image = Transparent(kPointerSize, kPointerSize);
    Stamp(image, 0, kArrow, 0xFFFFFF00);
    return image;
}

}  // namespace

const QImage& SidePicture(bool isCT) {
    static const QImage ct = MakeSidePicture(kCtDotColor);
    static const QImage tt = MakeSidePicture(kTtDotColor);
    return isCT ? ct : tt;
}

// At scale 1.5 the image becomes 72 x 29, since 28.5 rounds up.
QImage MarkerPicture(const QString& name, bool isCT, double scale) {
    const QImage& side = SidePicture(isCT);
    // Pixel art: enlarged without smoothing.
    QImage image = scale == 1.0 ? side.copy()
                                : side.scaled(static_cast<int>(std::lround(side.width() * scale)),
                                              static_cast<int>(std::lround(side.height() * scale)),
                                              Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&image);
    const MapLabelFont font(kNameFontPoints, scale);
    const QFontMetrics& metrics = font.Metrics();
    // Positions are reckoned on the unscaled 48-pixel side picture even when `image` is larger. A
    // 30-pixel name starts at (48 - 30) / 2 = 9, a 60-pixel one at -6.
    const int w = (side.width() - metrics.horizontalAdvance(name)) / 2;
    const int baseline = metrics.ascent();
    painter.setPen(Qt::black);
    // Four black copies, each shifted by one pixel, make the outline; the coloured name must come
    // after them or they would cover it.
    for (const QPoint at : {QPoint(w - 1, kNameTop), QPoint(w + 1, kNameTop),
                            QPoint(w, kNameTop - 1), QPoint(w, kNameTop + 1)}) {
        font.Draw(painter, at + QPoint(0, baseline), name);
    }
    painter.setPen(QColor::fromRgb(isCT ? kCtNameColor : kTtNameColor));
    font.Draw(painter, QPoint(w, kNameTop + baseline), name);
    return image;
}

const QImage& PointerPicture() {
    static const QImage pointer = MakePointerPicture();
    return pointer;
}

}  // namespace kartoplan
