// The player as a new user meets it on the shipped example: a click on the slider's middle, two
// steps back, play at 4 ×, and at the end the board stays until the player is closed, its
// button offering to play again. The replay's waits
// jump the fake clock; the test acts from a timer at each turn of the replay's event handling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "app/app_folder.h"
#include "logtrace/chapter_index.h"
#include "logtrace/offline_board.h"
#include "logtrace/trace_position.h"
#include "logtrace/ui/player_bar.h"
#include "map/ui/map_view.h"
#include "support/program_copy.h"

namespace kartoplan {
namespace {

using test::Find;

const QString kExample = QStringLiteral("LogTraces/de_dust_beispiel.ltr");

// The board a straight replay shows at each chapter, from an offline board of its own.
struct StraightBoard {
    std::size_t lines = 0;
    std::size_t texts = 0;
};
std::vector<StraightBoard> StraightBoards(const std::string& path, ScenarioSource* pictures) {
    TraceReader reader;
    EXPECT_TRUE(reader.Open(path).Ok());
    OfflineBoard indexBoard(pictures);
    ChapterIndexer indexer(reader, SplitJoinedMessages,
                           [&](std::string_view message) { return indexBoard.Apply(message); });
    while (indexer.Advance(100) == ChapterIndexer::Status::Working) {
    }
    std::vector<StraightBoard> boards;
    for (const Chapter& chapter : indexer.Chapters()) {
        OfflineBoard board(pictures);
        EXPECT_TRUE(
            ApplyUpTo(reader, chapter.resume, SplitJoinedMessages, [&](std::string_view message) {
                return board.Apply(message);
            }).Ok());
        boards.push_back({board.State().scene.Lines().size(), board.State().scene.Texts().size()});
    }
    return boards;
}

// Runs its steps in turn, each once its condition holds, at every turn of the event loop.
// Steps that do not come within 5 s end the replay with a failure, so no test hangs.
class Script {
  public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> act;
    };
    Script(std::deque<Step> steps, std::function<void()> giveUp)
        : steps_(std::move(steps)), giveUp_(std::move(giveUp)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(0);
        since_.start();
    }
    bool Done() const { return steps_.empty(); }

  private:
    void Tick() {
        if (steps_.empty())
            return;
        if (steps_.front().when()) {
            const Step step = std::move(steps_.front());
            steps_.pop_front();
            since_.restart();
            step.act();
        } else if (since_.elapsed() > 5000) {
            ADD_FAILURE() << steps_.size() << " steps left";
            steps_.clear();
            giveUp_();
        }
    }

    std::deque<Step> steps_;
    std::function<void()> giveUp_;
    QTimer timer_;
    QElapsedTimer since_;
};

TEST(ReplayPlayer, MiddleTwoStepsBackFourTimesAndTheBoardKeptUntilClosed) {
    test::Copy copy;
    copy.window.Command(CommandId::KeepBoardAtEnd)->trigger();
    ASSERT_TRUE(copy.window.IsChecked(CommandId::KeepBoardAtEnd));
    const std::string path = (AppFolder() + kExample).toStdString();
    const std::vector<StraightBoard> boards = StraightBoards(path, copy.session.PictureSource());
    ASSERT_GE(boards.size(), 6u);

    auto& bar = *Find<PlayerBar>(copy.window, "playerBar");
    auto& slider = *Find<QSlider>(copy.window, "playerSlider");
    auto& label = *Find<QLabel>(copy.window, "playerStep");
    const auto click = [&](const char* name) { Find<QToolButton>(copy.window, name)->click(); };
    const QToolButton& play = *Find<QToolButton>(copy.window, "playerPlay");
    const std::size_t chapters = boards.size();
    std::size_t middle = chapters / 2;  // about; where the click landed
    const ClientScene& scene = copy.session.State().scene;
    const auto boardIs = [&](std::size_t step) {
        // Step k stands in the pause of chapter k, whose board boards[k - 1] holds.
        return scene.Lines().size() == boards[step - 1].lines &&
               scene.Texts().size() == boards[step - 1].texts;
    };
    // Where the clock stood when each step was first shown once playing at 4 ×.
    bool playing = false;
    std::vector<int64_t> stepTimes;
    std::size_t lastSeen = 0;
    QTimer stepWatch;
    QObject::connect(&stepWatch, &QTimer::timeout, [&] {
        if (bar.Step() != lastSeen && playing)
            stepTimes.push_back(copy.clock.ms);
        lastSeen = bar.Step();
    });
    stepWatch.start(0);

    Script script(
        {
            // The index is read: hold, so AutoPlay does not run ahead of the test.
            {[&] { return bar.isVisible() && slider.maximum() == static_cast<int>(chapters); },
             [&] { click("playerPlay"); }},
            // A click on the groove jumps where it is, not a page step further.
            {[] { return true; },
             [&] {
                 const int x = slider.width() / 2;
                 QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(x, slider.height() / 2));
             }},
            {[&] { return bar.Step() >= middle - 1 && bar.Step() <= middle + 1; },
             [&] {
                 middle = bar.Step();
                 EXPECT_TRUE(boardIs(middle));
                 click("playerBack");
             }},
            {[&] { return bar.Step() == middle - 1; }, [&] { click("playerBack"); }},
            {[&] { return bar.Step() == middle - 2; },
             [&] {
                 EXPECT_TRUE(boardIs(middle - 2));
                 EXPECT_TRUE(label.text().startsWith(
                     QStringLiteral("Schritt %1 von %2").arg(middle - 2).arg(chapters)))
                     << label.text().toStdString();
                 Find<QComboBox>(copy.window, "playerSpeed")->setCurrentIndex(3);
                 playing = true;
                 click("playerPlay");  // plays on
             }},
            {[&] { return label.text().endsWith(QStringLiteral(" · Ende")); },
             [&] {
                 // The board stays as it stands at the end until the player is closed.
                 EXPECT_EQ(bar.Step(), chapters);
                 EXPECT_TRUE(boardIs(chapters));
                 EXPECT_FALSE(copy.Logged(QStringLiteral("*** LogTrace beendet")));
                 EXPECT_EQ(play.text(), QStringLiteral("▶"));
                 playing = false;
                 click("playerPlay");  // from the start again
             }},
            {[&] { return bar.Step() == 0 && !bar.AtEnd(); },
             [&] { EXPECT_EQ(play.text(), QStringLiteral("❚❚")); }},
            {[&] { return bar.Step() == 1; }, [&] { click("playerClose"); }},
        },
        [&] { copy.window.Command(CommandId::StopLog)->trigger(); });

    copy.session.OpenFile(AppFolder() + kExample);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(copy.Logged(QStringLiteral("*** LogTrace beendet")));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(scene.Lines().empty());
    // At 4 × no pause waits its 2 s: a plain pause takes 500 ms, one after a pointer move more.
    ASSERT_GE(stepTimes.size(), 3u);
    std::vector<int64_t> gaps;
    for (std::size_t i = 1; i < stepTimes.size(); ++i)
        gaps.push_back(stepTimes[i] - stepTimes[i - 1]);
    EXPECT_EQ(*std::min_element(gaps.begin(), gaps.end()), ReplayLoop::kAutoPlayMs / 4);
    EXPECT_LT(*std::max_element(gaps.begin(), gaps.end()), ReplayLoop::kAutoPlayMs);
}

}  // namespace
}  // namespace kartoplan
