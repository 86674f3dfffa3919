// Draws the committed pictures: the preset scenario maps, the help window's logo and the
// program icon in the hicolor sizes. Run by hand with the source folder as argument; needs
// a font (DejaVu Sans) and runs on the offscreen platform.
//   QT_QPA_PLATFORM=offscreen make_art .

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Draws two maps, a logo and the icons with QPainter from fixed coordinates and writes them below
// the source folder. main() creates the application first, since drawing text needs it, then hands
// each finished QImage to Save(). The maps share this canvas size and the Grid() and Spawn()
// helpers, and the logo embeds the icon. The helpers leave their pen, brush and font set on the
// painter, so each later step sets what it needs; later shapes cover earlier ones, which makes the
// order of the calls part of the picture.
constexpr int kMapWidth = 896;
constexpr int kMapHeight = 672;

const QColor kSand(0xD9, 0xC3, 0x8E);
const QColor kWall(0x8C, 0x72, 0x4A);
const QColor kRoof(0xB3, 0x97, 0x66);
const QColor kPath(0xE8, 0xD7, 0xAE);
const QColor kCtBlue(0x2F, 0x6F, 0xD0);
const QColor kTtOrange(0xD9, 0x7A, 0x1E);

QFont Font(int pixelSize, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixels instead of points keep the text at one size whatever resolution the platform reports,
    // so that it fits the fixed rectangles.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void Grid(QPainter& p, QColor colour, int step) {
    p.setPen(QPen(colour, 1));
    // Starts at step instead of 0, so no line lies on the edge: a width of 896 at step 32 gives 27
    // lines, from 32 to 864.
    for (int x = step; x < kMapWidth; x += step)
        p.drawLine(x, 0, x, kMapHeight);
    for (int y = step; y < kMapHeight; y += step)
        p.drawLine(0, y, kMapWidth, y);
}

void Block(QPainter& p, const QRect& r) {
    // The pen is centred on the outline, so a block reaches about 2 pixels beyond its rectangle on
    // each side.
    p.setPen(QPen(kWall, 4));
    p.setBrush(kRoof);
    p.drawRect(r);
}

void Label(QPainter& p, const QRect& r, const QString& text, int size, QColor colour) {
    p.setFont(Font(size));
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void Site(QPainter& p, QPoint centre, const QString& letter) {
    p.setPen(QPen(QColor(0xA0, 0x20, 0x20), 4));
    p.setBrush(QColor(0xF2, 0xE4, 0xC0));
    p.drawEllipse(centre, 46, 46);
    Label(p, QRect(centre - QPoint(46, 46), QSize(92, 92)), letter, 52, QColor(0xA0, 0x20, 0x20));
}

void Spawn(QPainter& p, const QRect& r, QColor colour, const QString& text) {
    QColor fill = colour;
    // 90 of 255 lets the ground show through the area; the dashed outline keeps the full colour.
    fill.setAlpha(90);
    p.setPen(QPen(colour, 3, Qt::DashLine));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);
    Label(p, r, text, 30, colour.darker(140));
}

// A schematic desert town: two bomb sites, a middle lane, two flanks and the two spawns.
QImage DesertMap() {
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    image.fill(kSand);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Grid(p, kSand.darker(108), 32);

    // Lanes first, the buildings on top leave them as corridors.
    p.setPen(Qt::NoPen);
    // The lanes have no outline, as a pen would draw seams across their crossings.
    p.setBrush(kPath);
    p.drawRect(QRect(410, 60, 76, 560));   // middle
    p.drawRect(QRect(90, 140, 70, 420));   // west flank
    p.drawRect(QRect(736, 140, 70, 420));  // east flank
    p.drawRect(QRect(90, 110, 716, 64));   // north road
    p.drawRect(QRect(90, 500, 716, 64));   // south road
    p.drawRect(QRect(160, 300, 250, 56));  // west connector
    p.drawRect(QRect(486, 300, 250, 56));  // east connector

    // The buildings mirror each other about the middle at x = 448: the block from 190 to 380 has
    // its twin from 516 to 706. Moving one without the other makes the two sides unequal.
    for (const QRect& r :
         {QRect(190, 200, 190, 76), QRect(516, 200, 190, 76), QRect(190, 382, 190, 92),
          QRect(516, 382, 190, 92), QRect(20, 200, 54, 270), QRect(822, 200, 54, 270),
          QRect(250, 20, 130, 70), QRect(516, 20, 130, 70), QRect(250, 584, 130, 70),
          QRect(516, 584, 130, 70)}) {
        Block(p, r);
    }
    // Crates on the sites.
    p.setPen(QPen(kWall.darker(130), 2));
    p.setBrush(QColor(0x9E, 0x6B, 0x3A));
    // The second pair is the first turned by half a circle about the centre of the map: x 96
    // becomes 896 - 96 - 28 = 772, and y 236 becomes 672 - 236 - 28 = 408.
    for (const QRect& r : {QRect(96, 236, 28, 28), QRect(128, 236, 28, 28), QRect(772, 408, 28, 28),
                           QRect(740, 408, 28, 28)}) {
        p.drawRect(r);
    }

    // Both sites are centred in their flank: 90 + 70 / 2 = 125 and 736 + 70 / 2 = 771.
    Site(p, QPoint(125, 330), QStringLiteral("A"));
    Site(p, QPoint(771, 330), QStringLiteral("B"));
    Spawn(p, QRect(398, 8, 100, 44), kCtBlue, QStringLiteral("CT"));
    Spawn(p, QRect(398, 620, 100, 44), kTtOrange, QStringLiteral("TT"));
    Label(p, QRect(410, 300, 76, 56), QStringLiteral("Mitte"), 16, kWall.darker(150));

    // Compass in the corner: north is up, where the counter-terrorists start.
    p.setPen(QPen(kWall.darker(150), 2));
    p.drawLine(850, 70, 850, 30);
    p.drawLine(850, 30, 843, 42);
    p.drawLine(850, 30, 857, 42);
    Label(p, QRect(836, 70, 28, 22), QStringLiteral("N"), 16, kWall.darker(150));
    return image;
}

// An empty training ground: a fine grid and the two spawns only.
QImage TrainingMap() {
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    image.fill(QColor(0x7E, 0x9A, 0x6A));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Grid(p, QColor(0x6E, 0x88, 0x5C), 32);
    // 128 is a multiple of 32, so this darker grid falls on every fourth line of the fine one and
    // has to be drawn after it.
    Grid(p, QColor(0x5A, 0x72, 0x4A), 128);
    Spawn(p, QRect(348, 16, 200, 60), kCtBlue, QStringLiteral("CT"));
    Spawn(p, QRect(348, 596, 200, 60), kTtOrange, QStringLiteral("TT"));
    return image;
}

// The icon: a planning board with a route between two team markers.
QImage Icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; this fill also keeps the corners outside the rounded
    // board transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are given in units of a 64 by 64 board. At size 16 the factor is 0.25, and
    // the 4-unit route becomes 1 pixel wide.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(kWall.darker(140), 2));
    p.setBrush(kSand);
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 9, 9);
    // Below 32 pixels a grid line would be less than half a pixel wide and only blur the board.
    if (size >= 32) {
        p.setPen(QPen(kSand.darker(115), 1));
        for (int i = 16; i < 64; i += 16) {
            p.drawLine(QPointF(i, 5), QPointF(i, 59));
            p.drawLine(QPointF(5, i), QPointF(59, i));
        }
    }
    p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath() also fills with the current brush, and the sand colour left from the board would
    // paint over grid lines beside the curve.
    p.setBrush(Qt::NoBrush);
    QPainterPath route(QPointF(18, 46));
    // The route starts and ends at the centres of the two markers, which are drawn later and cover
    // its ends.
    route.cubicTo(QPointF(26, 20), QPointF(38, 44), QPointF(46, 18));
    p.drawPath(route);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(kCtBlue);
    p.drawEllipse(QPointF(18, 46), 8, 8);
    p.setBrush(kTtOrange);
    p.drawEllipse(QPointF(46, 18), 8, 8);
    return image;
}

QImage Logo() {
    QImage image(380, 139, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 139);
    sky.setColorAt(0, QColor(0x3A, 0x2E, 0x1C));
    sky.setColorAt(1, QColor(0x8C, 0x6A, 0x3C));
    // Has to come first and cover the whole image, whose pixels are undefined until then.
    p.fillRect(image.rect(), sky);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = 0; x < 380; x += 19)
        p.drawLine(x, 0, x, 139);
    for (int y = 0; y < 139; y += 19)
        p.drawLine(0, y, 380, y);
    p.drawImage(QRect(16, 30, 80, 80), Icon(256));
    p.setFont(Font(42));
    p.setPen(QColor(0xF4, 0xE6, 0xC4));
    p.drawText(QRect(106, 20, 270, 62), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Kartoplan"));
    p.setFont(Font(26, false));
    p.setPen(QColor(0xF2, 0xA6, 0x4A));
    p.drawText(QRect(110, 80, 262, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Beta 4"));
    return image;
}

// Returns false after reporting a failure, so the caller can go on with the other pictures. A
// quality of -1 means Qt's default for the format.
bool Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    bool ok = Save(DesertMap(), root + QStringLiteral("data/Szenarios/de_dust.jpg"), "JPG", 88);
    // Save() stands before ok, so a failure further up does not skip this picture, yet still leads
    // to exit 1.
    ok = Save(TrainingMap(), root + QStringLiteral("data/Szenarios/training.jpg"), "JPG", 85) && ok;
    ok = Save(Logo(), root + QStringLiteral("app/resources/logo.png"), "PNG") && ok;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // arg() replaces both places of %1 at once: 48 gives the folder 48x48.
        const QString path = root + QStringLiteral(
                                        "data/icons/hicolor/%1x%1/apps/"
                                        "org.kartoplan.Kartoplan.png")
                                        .arg(size);
        ok = Save(Icon(size), path, "PNG") && ok;
    }
    return ok ? 0 : 1;
}
