// A scroll bar painted in bands looks as the same bar painted whole, in every part and state.

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include "platform/ui/banded_scroll_bar.h"

namespace kartoplan {
namespace {

// The range is set before the value, since a slider clamps its value to the range: at the default
// maximum of 99, a value of 517 would end as 99. grab() renders the bar without showing it.
QImage Painted(QScrollBar& bar, Qt::Orientation orientation, QSize size, int value) {
    bar.setOrientation(orientation);
    bar.resize(size);
    bar.setRange(0, 1000);
    bar.setPageStep(300);
    bar.setValue(value);
    return bar.grab().toImage();
}

TEST(BandedScrollBar, LooksAsTheBarPaintedWhole) {
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int value;
    };
    const Case cases[] = {
        {Qt::Vertical, {16, 700}, 0},     {Qt::Vertical, {16, 700}, 517},
        {Qt::Vertical, {16, 700}, 1000},  {Qt::Vertical, {16, 95}, 300},
        {Qt::Vertical, {16, 96}, 300},    {Qt::Vertical, {16, 191}, 700},
        {Qt::Horizontal, {900, 16}, 250}, {Qt::Horizontal, {900, 120}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << " at " << c.value);
        // New bars for each case, so no state carries over from the one before. Both go through
        // the same steps and differ only in PaintInBands.
        QScrollBar whole;
        QScrollBar banded;
        PaintInBands(banded);
        EXPECT_EQ(Painted(banded, c.orientation, c.size, c.value),
                  Painted(whole, c.orientation, c.size, c.value));
    }
    // The disabled state is drawn differently, so it gets its own pair; here the bar is disabled
    // after PaintInBands has been applied.
    QScrollBar disabled;
    QScrollBar bandedDisabled;
    PaintInBands(bandedDisabled);
    disabled.setEnabled(false);
    bandedDisabled.setEnabled(false);
    EXPECT_EQ(Painted(bandedDisabled, Qt::Vertical, {16, 400}, 100),
              Painted(disabled, Qt::Vertical, {16, 400}, 100));
}

}  // namespace
}  // namespace kartoplan
