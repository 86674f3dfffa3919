#pragma once
// The change from one phase to the next on the map view, over everything else on it for about
// half a second: the picture of lines and text markers crosses from the old board's to the new
// one's (what both hold stays, what one holds fades), the positions both boards have glide
// from their old places to their new, the others fade, and so does the pointer. The old
// picture is the one shown before the change; the new one is the canvas's as it is painted.
// At the end the overlay goes, leaving the map's own widgets, which show the new board.

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>
#include <vector>

#include "map/phase_glide.h"

namespace kartoplan {

class MapCanvas;
class MapZoom;

class GlideOverlay final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDurationMs = 500;

    GlideOverlay(const MapCanvas& canvas, const MapZoom& zoom, QWidget* parent);

    // Boards need only their positions and pointer here.
    void Start(const Plan& from, const Plan& to, QImage fromPicture, bool showPositions);
    void Stop();
    bool Running() const { return glide_.has_value(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintPicture(QPainter& painter, const QImage& picture, const QRectF& area) const;
    const QImage& MarkerAt(std::size_t index, const PositionEntry& position, double scale);

    const MapCanvas& canvas_;
    const MapZoom& zoom_;
    QVariantAnimation clock_;
    std::optional<PhaseGlide> glide_;
    QImage fromPicture_;
    bool showPositions_ = true;
    // Each position's picture at the composition scale, made at the first frame that needs it.
    std::vector<QImage> markers_;
    double markerScale_ = 0;
};

}  // namespace kartoplan
