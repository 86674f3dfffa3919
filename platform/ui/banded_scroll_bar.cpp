#include "platform/ui/banded_scroll_bar.h"

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionComplex>
#include <algorithm>

namespace kartoplan {
namespace {

class BandedScrollBarStyle final : public QProxyStyle {
  public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        // Bands of a screen with a device pixel ratio above 1 would meet between its pixels.
        if (control != CC_ScrollBar || painter->device()->devicePixelRatioF() != 1.0) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Each band is painted on an image of its own: a style that sets a clip of its own
        // still reaches no other band. The band's clip keeps the engine's batches short.
        const QRect bar = option->rect;
        for (int top = bar.top(); top <= bar.bottom(); top += kBandRows) {
            const QRect band(bar.left(), top, bar.width(),
                             std::min(kBandRows, bar.bottom() + 1 - top));
            QImage image(band.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter bandPainter(&image);
            bandPainter.translate(-band.topLeft());
            bandPainter.setClipRect(band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setPen(painter->pen());
            bandPainter.setBrush(painter->brush());
            bandPainter.setFont(painter->font());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
            bandPainter.end();
            painter->drawImage(band.topLeft(), image);
        }
    }

  private:
    // The most spans the engine fills in this thread in one batch.
    static constexpr int kBandRows = 95;
};

}  // namespace

void PaintInBands(QScrollBar& bar) {
    auto* style = new BandedScrollBarStyle;
    style->setParent(&bar);
    bar.setStyle(style);
}

}  // namespace kartoplan
