#pragma once
// The key picture that blinks while a replay pauses: the word TASTE ("KEY" in the English
// window) in yellow capitals, 56 x 16 pixels, transparent, over the top right corner of the
// visible part of the map area whatever its scroll position. It lives on the scroll area's
// viewport, above the map, and lets the mouse through.

#include <QLabel>

class QScrollArea;

namespace kartoplan {

class KeyPicture final : public QLabel {
  public:
    static constexpr int kWidth = 56;
    static constexpr int kHeight = 16;

    explicit KeyPicture(QScrollArea* mapArea);

    // Shown: placed at the top right of the visible area and raised above the map.
    void SetShown(bool shown);

  private:
    QScrollArea* mapArea_;
};

}  // namespace kartoplan
