#pragma once
// The map picture and its clean copy `Backdrop`, with the lines and text markers painted into
// the picture. Additions paint on top; removals and the show settings repaint from Backdrop.
// No widget: the view shows Picture() and repaints the rectangles these calls return.

#include <QImage>
#include <QRect>
#include <span>
#include <vector>

#include "map/jpeg_picture.h"
#include "map/ui/map_items.h"

namespace kartoplan {

class MapCanvas {
  public:
    MapCanvas();

    const QImage& Backdrop() const { return backdrop_; }
    const QImage& Picture() const { return picture_; }
    const std::vector<MapLine>& Lines() const { return lines_; }
    const std::vector<MapText>& Texts() const { return texts_; }

    // Draws the picture onto Backdrop at (0, 0), unscaled: a larger one is cut at the right and
    // bottom, a smaller one leaves the rest of Backdrop as it was. Then RedrawMap.
    void LoadScenario(const DecodedPicture& picture);
    // The local reset: lines and text markers forgotten, the picture emptied to black.
    void Clear();

    // Each gives the rectangle of the picture that changed.
    QRect AddLine(const MapLine& line) { return AddLines({&line, 1}); }
    QRect AddLines(std::span<const MapLine> lines);
    QRect AddText(const MapText& text) { return AddTexts({&text, 1}); }
    QRect AddTexts(std::span<const MapText> texts);

    // False (and nothing repainted) when there was nothing to remove.
    bool RemoveLastLine();
    bool RemoveLastText();
    bool ClearLines();
    bool ClearTexts();

    void SetShowLines(bool show);
    void SetShowTexts(bool show);

    // Picture = Backdrop, then the lines and text markers whose show setting is ticked.
    void RedrawMap();
    // Takes new lists after a removal and repaints once from Backdrop.
    void ReplaceItems(std::vector<MapLine> lines, std::vector<MapText> texts);

    // The rubber band: inverts the pixels of the line (end point left out); the same call
    // again restores them. Gives the rectangle that changed.
    QRect InvertLine(QPoint from, QPoint to);

  private:
    QImage backdrop_;
    QImage picture_;
    std::vector<MapLine> lines_;
    std::vector<MapText> texts_;
    bool showLines_ = true;
    bool showTexts_ = true;
};

}  // namespace kartoplan
