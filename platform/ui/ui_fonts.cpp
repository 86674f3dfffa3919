#include "platform/ui/ui_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace kartoplan {

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kSmallFonts = QStringLiteral("Small Fonts");

// Wine ships its look-alikes outside fontconfig's folders.
const char* const kWineFontFolder = "/usr/share/wine/fonts";
const char* const kWineFontFiles[] = {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf",
                                      "small_fonts.ttf"};

QFont Face(const QString& family, int pointSize, bool bold) {
    return QFont(family, pointSize, bold ? QFont::Bold : QFont::Normal);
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
    return Face(kMsSansSerif, 8, false);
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

QFont TahomaFont(int pointSize, bool bold) {
    return Face(kTahoma, pointSize, bold);
}

}  // namespace kartoplan
