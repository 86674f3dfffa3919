// The paint hold: a window's updates wait while it holds and paint once, together, when it
// ends, by Release or by itself at its deadline.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <optional>

#include "app/paint_hold.h"

namespace kartoplan {
namespace {

class CountingWindow final : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A shown window done with its first paint.
struct Shown {
    Shown() {
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }));
        QCoreApplication::processEvents();
        painted = window.paints;
    }
    // Turns of the event loop enough for a posted update to paint.
    void Turns() {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    CountingWindow window;
    std::optional<PaintHold> hold{std::in_place, window};
    int painted = 0;
};

TEST(PaintHold, UpdatesWaitForTheReleaseAndPaintOnce) {
    Shown s;
    s.hold->Start();
    for (int change = 0; change < 3; ++change) {
        s.window.update(QRect(change * 10, 0, 10, 10));
        s.Turns();
    }
    EXPECT_EQ(s.window.paints, s.painted);
    EXPECT_TRUE(s.hold->Holding());
    s.hold->Release();
    EXPECT_FALSE(s.hold->Holding());
    s.Turns();
    EXPECT_EQ(s.window.paints, s.painted + 1);

    // Updates after the hold paint as before; a hold that held nothing paints nothing.
    s.window.update();
    s.Turns();
    EXPECT_EQ(s.window.paints, s.painted + 2);
    s.hold->Start();
    s.hold->Release();
    s.Turns();
    EXPECT_EQ(s.window.paints, s.painted + 2);
}

TEST(PaintHold, EndsByItselfAtItsDeadline) {
    Shown s;
    s.hold->Start();
    s.window.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.window.paints > s.painted; }, 5000));
    EXPECT_FALSE(s.hold->Holding());
    EXPECT_EQ(s.window.paints, s.painted + 1);
}

TEST(PaintHold, EndsWithItsOwner) {
    Shown s;
    s.hold->Start();
    s.window.update();
    s.Turns();
    EXPECT_EQ(s.window.paints, s.painted);
    s.hold.reset();
    s.Turns();
    EXPECT_EQ(s.window.paints, s.painted + 1);
}

}  // namespace
}  // namespace kartoplan
