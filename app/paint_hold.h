#pragma once
// Holds a window's paints while a burst of changes runs, so that it paints once at the end:
// the join chain's answers come each in a turn of its own, and every turn that changed
// something would paint the window again. A hold ends with Release, or by itself kMostHoldMs
// after it began, so a host that stops answering leaves the window unpainted a few frames at
// most. Painting on demand (QWidget::repaint, grab) is not held.

#include <QObject>
#include <QTimer>

class QWidget;

namespace kartoplan {

class PaintHold final : public QObject {
  public:
    static constexpr int kMostHoldMs = 50;

    explicit PaintHold(QWidget& window);
    // Releases a hold still running: the window must not stay without paints.
    ~PaintHold() override;

    // Holds the window's paints from now on; a hold already running keeps its end.
    void Start();
    // The paints held, as one; nothing while no hold runs.
    void Release();
    bool Holding() const { return holding_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
    QTimer deadline_;
    bool holding_ = false;
    bool held_ = false;  // an update request of the window came while holding
};

}  // namespace kartoplan
