// The program's icons on screens of a device pixel ratio of 2: drawn at that resolution, not
// a 1 x picture blown up.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <string>

#include "app/command_table.h"
#include "app/icons.h"

namespace kartoplan {
namespace {

constexpr QSize kMenuIconSize(16, 16);

// Device pixels where the 2 x picture and the 1 x picture smoothly blown up to 2 x differ
// clearly: edges a blown-up picture only blurs.
int PixelsOfOwnDetail(const QIcon& icon) {
    const QImage sharp =
        icon.pixmap(kMenuIconSize, 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage blown = icon.pixmap(kMenuIconSize, 1.0)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32)
                             .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int count = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x) {
            const QRgb a = sharp.pixel(x, y);
            const QRgb b = blown.pixel(x, y);
            const int difference =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (difference > 48)
                ++count;
        }
    }
    return count;
}

void ExpectTwiceTheResolution(const QIcon& icon) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        SCOPED_TRACE(mode == QIcon::Normal ? "normal" : "disabled");
        const QPixmap pixmap = icon.pixmap(kMenuIconSize, 2.0, mode);
        EXPECT_EQ(pixmap.size(), kMenuIconSize * 2);
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(kMenuIconSize));
    }
    EXPECT_GE(PixelsOfOwnDetail(icon), 8);
}

TEST(Icons, EveryIconIsDrawnAtTwiceTheResolution) {
    int drawn = 0;
    for (const CommandEntry& entry : Commands()) {
        const QIcon icon = CommandIcon(entry.id);
        if (icon.isNull())
            continue;
        SCOPED_TRACE(entry.name);
        ExpectTwiceTheResolution(icon);
        ++drawn;
    }
    EXPECT_GE(drawn, 10);
    for (const ToolColumnEntry& entry : ToolColumn()) {
        SCOPED_TRACE(entry.name);
        const QIcon icon = ToolColumnIcon(entry.name);
        ASSERT_FALSE(icon.isNull());
        ExpectTwiceTheResolution(icon);
    }
}

}  // namespace
}  // namespace kartoplan
