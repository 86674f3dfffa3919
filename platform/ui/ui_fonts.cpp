#include "platform/ui/ui_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>

namespace kartoplan {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kSmallFonts = QStringLiteral("Small Fonts");

// Wine ships its look-alikes outside fontconfig's folders.
const char* const kWineFontFolder = "/usr/share/wine/fonts";
const char* const kWineFontFiles[] = {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf",
                                      "small_fonts.ttf"};

// Scalable, with a bold face, and installed by scripts/install-deps.sh (fonts-liberation,
// fonts-dejavu-core). At the same point size and narrowed a little, Liberation Sans takes the
// widths of Wine's "MS Sans Serif", so the texts of the fixed dialogs keep their room.
const QStringList kScalableSans = {QStringLiteral("Liberation Sans"),
                                   QStringLiteral("DejaVu Sans")};
constexpr int kStandInStretch = 96;
// At the labels' pixel size DejaVu Sans has the heights of "Small Fonts" and nearly its widths.
const QStringList kFineLabelSans = {QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("Liberation Sans")};

QFont Face(const QString& family, int pointSize, bool bold) {
    return QFont(family, pointSize, bold ? QFont::Bold : QFont::Normal);
}

// The same size, weight and style in the scalable sans.
QFont ScalableStandIn(QFont font) {
    font.setFamilies(kScalableSans);
    font.setStretch(kStandInStretch);
    return font;
}

// Outlines can be drawn bold even without a bold face of their own; a bitmap face cannot.
bool HasBoldWeight(const QString& family) {
    if (QFontDatabase::isSmoothlyScalable(family))
        return true;
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&family](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::DemiBold;
    });
}

bool AnyScreenAboveRatioOne() {
    return qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
}

}  // namespace

void InstallUiFonts() {
    const QStringList installed = QFontDatabase::families();
    const bool complete = installed.contains(kTahoma) && installed.contains(kMsSansSerif) &&
                          installed.contains(kSmallFonts);
    if (!complete) {
        const QDir folder(QString::fromLatin1(kWineFontFolder));
        for (const char* file : kWineFontFiles) {
            const QString path = folder.filePath(QString::fromLatin1(file));
            if (QFile::exists(path)) {
                QFontDatabase::addApplicationFont(path);
            }
        }
    }
    // Metric-compatible or small stand-ins for what is still missing.
    QFont::insertSubstitutions(kTahoma,
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(kMsSansSerif,
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(kSmallFonts, {QStringLiteral("DejaVu Sans Condensed"),
                                             QStringLiteral("Liberation Sans Narrow")});
}

QFont WindowFont() {
    const QFont font = Face(kMsSansSerif, 8, false);
    return AnyScreenAboveRatioOne() && !QFontDatabase::isSmoothlyScalable(QFontInfo(font).family())
               ? ScalableStandIn(font)
               : font;
}

QFont BoldFont(const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    return HasBoldWeight(QFontInfo(font).family()) ? bold : ScalableStandIn(bold);
}

QFont ChatFont() {
    return Face(kTahoma, 8, true);
}

QFont SmallFont(int pointSize) {
    // Map labels are drawn pixel-exact at the picture's 96 dpi, without smoothing.
    QFont font = Face(kSmallFonts, pointSize, false);
    font.setPixelSize((pointSize * 96 + 36) / 72);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFont FineSmallFont(int pointSize) {
    QFont font = SmallFont(pointSize);
    font.setStyleStrategy(QFont::PreferDefault);
    if (!QFontDatabase::isSmoothlyScalable(QFontInfo(font).family()))
        font.setFamilies(kFineLabelSans);
    return font;
}

QFont DocumentFont(int pointSize, bool bold) {
    QFont font = Face(kScalableSans.front(), pointSize, bold);
    font.setFamilies(kScalableSans);
    return font;
}

QFont TahomaFont(int pointSize, bool bold) {
    return Face(kTahoma, pointSize, bold);
}

}  // namespace kartoplan
