#pragma once
// The player bar under the map while a LogTrace replays: play and hold, a step back and
// forth, a slider over the chapters with a mark for each, the step with its time stamp and
// the speed. It only shows and asks; the replay decides.

#include <QWidget>
#include <cstddef>
#include <span>
#include <vector>

#include "logtrace/chapter_index.h"
#include "logtrace/replay_loop.h"

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

namespace kartoplan {

class PlayerBar final : public QWidget {
    Q_OBJECT
  public:
    explicit PlayerBar(QWidget* parent = nullptr);

    void Open(std::span<const Chapter> chapters);
    void ShowProgress(int percent);
    void ShowStep(std::size_t step, bool atEnd);
    void ShowHeld(bool held);
    std::size_t Step() const { return step_; }
    // The last step was shown and the replay waits at the end.
    bool AtEnd() const { return atEnd_; }

  signals:
    void PlayPauseClicked();
    void StepBackClicked();
    void StepForwardClicked();
    void SeekChosen(std::size_t step);
    void SpeedChosen(double speed);
    void CloseClicked();
    // Space, while the bar is shown.
    void SpaceTyped();

  private:
    void ShowPlayButton();

    QToolButton* play_;
    QSlider* slider_;
    QLabel* step_label_;
    QComboBox* speed_;
    std::vector<QString> stamps_;
    std::size_t step_ = 0;
    bool held_ = false;
    bool atEnd_ = false;
};

}  // namespace kartoplan
