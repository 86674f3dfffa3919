// The map picture on pixels: lines without their end point, text markers with their labels on
// the right side, the kinds' colours, redraws from Backdrop that equal painting on top, and the
// rubber band that every change keeps on top.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <random>

#include "map/ui/kind_colors.h"
#include "map/ui/map_canvas.h"
#include "map/ui/map_painter.h"
#include "platform/ui/ui_fonts.h"

namespace kartoplan {
namespace {

// Differs from the colours of the six known kinds, so a pixel that still has this value was left
// unpainted. The alpha byte is full, because pixels read back from the picture are opaque and are
// compared as whole values.
constexpr QRgb kGround = 0xFF203040;

DecodedPicture Flat(int width, int height, QRgb color) {
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    // The cast comes before the multiplication so that the product is formed in size_t and not in
    // int.
    picture.pixels.assign(static_cast<std::size_t>(width) * height, color);
    return picture;
}

class MapCanvasTest : public ::testing::Test {
  protected:
    // Tests also call this in the middle of a case to wipe the picture: the full-size ground
    // replaces the whole backdrop, and the redraw without lines or texts drops what was painted.
    void SetUp() override { Load(canvas_, Flat(kMapWidth, kMapHeight, kGround)); }
    static void Load(MapCanvas& canvas, const DecodedPicture& picture) {
        // Loading alone does not change the visible picture; the redraw after it brings the new
        // backdrop in.
        canvas.LoadBackdrop(picture);
        canvas.Redraw({}, {});
    }
    // Hands over a view of a single element, which is only valid during the call.
    void Add(const MapLine& line) { canvas_.AddLines({&line, 1}); }
    void Add(const MapText& text) { canvas_.AddTexts({&text, 1}); }
    QRgb At(int x, int y) const { return canvas_.Picture().pixel(x, y); }
    // Painted pixels in a rectangle (inclusive), anything that is not the ground.
    int PaintedIn(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                count += At(x, y) != kGround;
        }
        return count;
    }

    MapCanvas canvas_;
};

TEST_F(MapCanvasTest, LinesPaintTheirStartButNotTheirEndPoint) {
    const QRgb white = KindColor("5");
    Add({{10, 10}, {20, 10}, white});
    Add({{30, 40}, {30, 30}, white});
    Add({{50, 50}, {60, 60}, white});
    Add({{70, 70}, {70, 70}, white});
    // Runs from right to left and is flatter than the diagonal, so start and end must not be
    // swapped for painting: the omitted point has to stay the second one.
    Add({{120, 120}, {100, 110}, white});
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(At(x, 10), white) << x;
    EXPECT_EQ(At(20, 10), kGround);
    EXPECT_EQ(At(9, 10), kGround);
    for (int y = 31; y <= 40; ++y)
        EXPECT_EQ(At(30, y), white) << y;
    EXPECT_EQ(At(30, 30), kGround);
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(At(50 + d, 50 + d), white) << d;
    EXPECT_EQ(At(60, 60), kGround);
    EXPECT_EQ(PaintedIn(65, 65, 75, 75), 0) << "a line of length zero paints nothing";
    EXPECT_EQ(At(120, 120), white);
    EXPECT_EQ(At(100, 110), kGround);
    // The line takes 20 steps along x, one pixel each, from 120 down to 101. The end at 100 would
    // be the 21st.
    EXPECT_EQ(PaintedIn(100, 105, 125, 125), 20);
}

// Clipping must not move a single pixel: the same lines on a larger picture, shifted so that
// all of them lie inside it, give the same pixels where the pictures overlap.
TEST_F(MapCanvasTest, ClippedLinesKeepTheirPixels) {
    // Moves every coordinate inside the large picture: x from -1900 becomes 100, and the largest,
    // kMapWidth + 1900, becomes kMapWidth + 3900 in a picture of kMapWidth + 4000. In y the margin
    // is 100 pixels as well.
    const QPoint shift(2000, 1500);
    QImage large(kMapWidth + 4000, kMapHeight + 3000, QImage::Format_RGB32);
    large.fill(kGround);
    // A fixed seed, so a failure comes back with the same lines on the next run.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(-1900, kMapWidth + 1900), y(-1400, kMapHeight + 1400);
    std::vector<MapLine> lines, shifted;
    for (int i = 0; i < 400; ++i) {
        // Each line has its own colour. With a common one, a pixel missing from one line could be
        // hidden by another that crosses it.
        const MapLine line{{x(random), y(random)}, {x(random), y(random)}, 0xFF000000u + i};
        lines.push_back(line);
        shifted.push_back({line.from + shift, line.to + shift, line.color});
    }
    canvas_.AddLines(lines);
    PaintLines(large, shifted);
    EXPECT_EQ(canvas_.Picture(), large.copy(QRect(shift, canvas_.Picture().size())));
}

TEST_F(MapCanvasTest, EveryKindHasItsColourAndStrangeKindsOneFallback) {
    const struct {
        const char* kind;
        QRgb color;
    } kinds[] = {
        {"1", 0xFF0000FF},         {"2", 0xFF00FF00},        {"3", 0xFFFF00FF},
        {"4", 0xFFFF0000},         {"5", 0xFFFFFFFF},        {"6", 0xFFFFFF00},
        {"0", kUnknownKindColor},  {"7", kUnknownKindColor}, {"", kUnknownKindColor},
        {"12", kUnknownKindColor}, {"x", kUnknownKindColor},
    };
    int y = 100;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(KindColor(k.kind), k.color);
        // Paints with the colour as well, to show that it reaches the picture unchanged. The rows
        // are 3 pixels apart, so no line touches the one before.
        Add({{100, y}, {110, y}, KindColor(k.kind)});
        EXPECT_EQ(At(105, y), k.color);
        y += 3;
    }
}

// The pixels where two pictures differ, as their bounding rectangle.
QRect Difference(const QImage& a, const QImage& b) {
    // Starts empty and grows with each differing pixel; it stays empty for equal pictures. Both
    // pictures need the same size, because only the first one's is used for the loops.
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST_F(MapCanvasTest, TextMarkersPutTheirLabelBesideTheLeaderEnd) {
    const QRgb red = KindColor("4");
    const QFontMetrics metrics(SmallFont(7));
    const QString label = QStringLiteral("Smoke B");
    const int width = metrics.horizontalAdvance(label);
    const int height = metrics.height();
    struct Case {
        const char* name;
        QPoint spot;
        QPoint end;
        bool right;
    };
    // The label goes to the side facing away from the spot. With equal x, as in the last case, it
    // goes to the left.
    const Case cases[] = {
        {"spot left of the end", {300, 300}, {400, 250}, true},
        {"spot right of the end", {500, 300}, {400, 350}, false},
        {"spot straight below the end", {400, 500}, {400, 450}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is painted twice on a clean ground, without and with its label, so that the
        // difference of the two pictures is the label alone.
        SetUp();
        Add({QString(), c.spot, c.end, red});
        const QImage withoutLabel = canvas_.Picture().copy();
        SetUp();
        Add({label, c.spot, c.end, red});

        // The 2 x 2 dot at the spot.
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
            EXPECT_EQ(At(c.spot.x() + d.x(), c.spot.y() + d.y()), red);
        }
        EXPECT_EQ(At(c.spot.x() + 2, c.spot.y()), kGround);
        EXPECT_EQ(At(c.spot.x(), c.spot.y() + 2), kGround);
        // The tick: five pixels from the leader's end outwards, its last point left out.
        const int step = c.right ? 1 : -1;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(At(c.end.x() + step * i, c.end.y()), red) << i;
        EXPECT_EQ(At(c.end.x() + step * 5, c.end.y()), kGround);
        // The label, 7 pixels off the leader's end on its side and centred on it.
        const QRect text = Difference(withoutLabel, canvas_.Picture());
        ASSERT_FALSE(text.isEmpty());
        // For an end at x = 400 the label's cell starts at 407 on the right, or ends just before
        // 393 on the left.
        const int left = c.right ? c.end.x() + 7 : c.end.x() - 7 - width;
        const QRect cell(left, c.end.y() - height / 2, width, height);
        // Glyphs may reach slightly beyond their advance width, so one pixel is allowed on each
        // side, but none above or below.
        EXPECT_TRUE(cell.adjusted(-1, 0, 1, 0).contains(text))
            << "label " << text.x() << "," << text.y() << " " << text.width() << "x"
            << text.height() << " outside " << cell.x() << "," << cell.y();
        // Lying inside the cell is not enough, as a cut label would too; its painted part also has
        // to be roughly centred.
        EXPECT_LE(std::abs(text.center().x() - cell.center().x()), 3);
    }
}

TEST_F(MapCanvasTest, LabelsPastTheEdgeAreCutOff) {
    Add({QStringLiteral("Ganz rechts am Rand"), {880, 10}, {890, 5}, 0xFFFFFFFF});
    Add({QStringLiteral("Ganz links"), {5, 660}, {2, 670}, 0xFFFFFFFF});
    EXPECT_EQ(canvas_.Picture().size(), QSize(kMapWidth, kMapHeight));
    // The tick covers x = 890 to 894, so it is still visible. The label would start at 897, beyond
    // the last column of a picture 896 wide.
    EXPECT_EQ(At(894, 5), 0xFFFFFFFF);
}

// Overlapping lines and labels of several colours, in an order where a wrong paint order shows.
std::vector<MapLine> RandomLines(int count, std::mt19937& random) {
    // Reaches 50 pixels over every edge, so that some of the lines are clipped.
    std::uniform_int_distribution<int> x(-50, kMapWidth + 50), y(-50, kMapHeight + 50);
    std::uniform_int_distribution<int> kind(1, 7);
    std::vector<MapLine> lines;
    for (int i = 0; i < count; ++i) {
        // Kind 7 is included on purpose: it brings the fallback colour into the mix.
        const char k = static_cast<char>('0' + kind(random));
        lines.push_back({{x(random), y(random)}, {x(random), y(random)}, KindColor({&k, 1})});
    }
    return lines;
}

std::vector<MapText> RandomTexts(int count, std::mt19937& random) {
    std::vector<MapText> texts;
    // Each line supplies a marker: its start becomes the spot, its end the leader's end.
    for (const MapLine& line : RandomLines(count, random)) {
        texts.push_back(
            {QStringLiteral(" Flash %1 ").arg(texts.size()), line.from, line.to, line.color});
    }
    return texts;
}

TEST_F(MapCanvasTest, RedrawEqualsPaintingEachAdditionOnTop) {
    std::mt19937 random(7);
    const auto lines = RandomLines(300, random);
    const auto texts = RandomTexts(60, random);
    // All lines go in before the first text, since a redraw paints texts above lines. Mixing the
    // two would give another picture wherever they cross.
    for (const MapLine& line : lines)
        Add(line);
    for (const MapText& text : texts)
        Add(text);
    const QImage incremental = canvas_.Picture().copy();

    canvas_.Redraw(lines, texts);
    EXPECT_EQ(canvas_.Picture(), incremental);

    // The third way to the same picture, each list added in a single call.
    MapCanvas batched;
    Load(batched, Flat(kMapWidth, kMapHeight, kGround));
    batched.AddLines(lines);
    batched.AddTexts(texts);
    EXPECT_EQ(batched.Picture(), incremental);
}

TEST_F(MapCanvasTest, ScenarioPicturesOfOtherSizesAreNotScaled) {
    canvas_.LoadBackdrop(Flat(1000, 800, 0xFF112233));  // cut at the right and bottom
    EXPECT_EQ(canvas_.Backdrop().size(), QSize(kMapWidth, kMapHeight));
    EXPECT_EQ(canvas_.Backdrop().pixel(895, 671), 0xFF112233);
    EXPECT_EQ(At(10, 0), kGround) << "the picture changes with the next redraw";

    // Covers only the top left 100 x 50 pixels, so just outside them the colour of the picture
    // loaded before has to show.
    Load(canvas_, Flat(100, 50, 0xFF445566));  // the rest of Backdrop stays as it was
    EXPECT_EQ(At(99, 49), 0xFF445566);
    EXPECT_EQ(At(100, 49), 0xFF112233);
    EXPECT_EQ(At(99, 50), 0xFF112233);
}

// The band inverts its pixels; whatever is painted or redrawn meanwhile, hiding it leaves the
// picture as if it had never been there.
TEST_F(MapCanvasTest, TheRubberBandStaysOnTopAndHidesWithoutATrace) {
    const MapLine underneath{{0, 100}, {400, 100}, KindColor("3")};
    const MapLine crossing{{100, 0}, {100, 300}, KindColor("1")};
    Add(underneath);
    const QImage before = canvas_.Picture().copy();
    canvas_.ShowRubberBand({50, 50}, {300, 150});
    // Inverting 0x203040 gives 0xDFCFBF. The complement clears the alpha byte too, so it is set
    // back to full for the comparison.
    EXPECT_EQ(At(50, 50), ~kGround | 0xFF000000);
    // Moving the band has to take the old one off first; otherwise its inverted pixels would
    // remain after the hide.
    canvas_.ShowRubberBand({50, 50}, {320, 160});  // the next drag point
    canvas_.HideRubberBand();
    EXPECT_EQ(canvas_.Picture(), before);

    MapCanvas reference;
    Load(reference, Flat(kMapWidth, kMapHeight, kGround));
    reference.AddLines(std::vector<MapLine>{underneath, crossing});
    canvas_.ShowRubberBand({50, 50}, {300, 150});
    // The new line crosses the visible band. Painted straight over it, the shared pixel would be
    // inverted by the later hide, so the band has to give way while the line is painted.
    Add(crossing);
    canvas_.HideRubberBand();
    EXPECT_EQ(canvas_.Picture(), reference.Picture());
    canvas_.ShowRubberBand({50, 50}, {300, 150});
    const MapLine both[] = {underneath, crossing};
    // A redraw replaces every pixel, the band's included. The hide that follows must still end in
    // the plain picture and not invert pixels that carry no band.
    canvas_.Redraw(both, {});
    canvas_.HideRubberBand();
    EXPECT_EQ(canvas_.Picture(), reference.Picture());
}

TEST_F(MapCanvasTest, ExtremeCoordinatesPaintWithoutHanging) {
    // The distance in x is 4294967295, too large for a 32-bit int, and walking it pixel by pixel
    // would take very long.
    Add({{INT32_MIN, 5}, {INT32_MAX, 7}, 0xFFFFFFFF});
    Add({{-100000, -100000}, {100000, 100000}, 0xFFFFFFFF});
    Add({QStringLiteral("weit weg"), {INT32_MAX, INT32_MIN}, {INT32_MIN, 0}, 0xFFFFFFFF});
    const MapLine far{{-100000, -100000}, {100000, 100000}, 0xFFFFFFFF};
    // Wipes the lines added above, so the pixel at (300, 300) on the diagonal can only come from
    // this one. It also takes the long line through the redraw, not just through the adding.
    canvas_.Redraw({&far, 1}, {});
    EXPECT_EQ(At(300, 300), 0xFFFFFFFF);
}

}  // namespace
}  // namespace kartoplan
