#pragma once
// The desktop's nudge for a window that wants its user (the taskbar entry flashes) behind a
// seam: the window system does not show it to tests, which count the requests instead.

class QWidget;

namespace kartoplan {

class Attention {
  public:
    virtual ~Attention() = default;
    virtual void Request(QWidget* window);
};

}  // namespace kartoplan
