#include <gtest/gtest.h>

#include <QSoundEffect>
#include <QTimer>

#include "platform/sound/qt_sound_output.h"
#include "support/wait.h"

namespace kartoplan {
namespace {

std::string SourceFolder() {
    return std::string(std::getenv("KARTOPLAN_SOURCE_DIR")) + "/data/";
}

// Lets the effect load and (where a device exists) start, without depending on either.
void RunEventsFor(int ms) {
    bool elapsed = false;
    QTimer::singleShot(ms, [&] { elapsed = true; });
    ASSERT_TRUE(test::WaitFor([&] { return elapsed; }, ms + 5000));
}

TEST(QtSoundOutput, NewCueReplacesTheOneStillSounding) {
    QtSoundOutput output;
    const std::string add = *CuePath(SourceFolder(), "_add");
    const std::string move = *CuePath(SourceFolder(), "_move");
    ASSERT_TRUE(output.HasFile(add));

    for (int i = 0; i < 8; ++i)
        output.Play(add);
    output.Play(move);
    RunEventsFor(50);

    EXPECT_EQ(output.CurrentCue(), QUrl::fromLocalFile(QString::fromStdString(move)));
    EXPECT_EQ(output.findChildren<QSoundEffect*>().size(), 1);
}

TEST(QtSoundOutput, MissingOrBrokenFilesStaySilent) {
    QtSoundOutput output;
    EXPECT_FALSE(output.HasFile(SourceFolder() + "sfx/nothing-here.wav"));
    EXPECT_FALSE(output.HasFile(SourceFolder() + "sfx"));
    // A picture named as a sound must neither crash nor block.
    output.Play(SourceFolder() + "Szenarios/de_dust.jpg");
    output.Play(SourceFolder() + "sfx/nothing-here.wav");
    RunEventsFor(50);
}

}  // namespace
}  // namespace kartoplan
