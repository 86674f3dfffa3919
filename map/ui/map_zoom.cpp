#include "map/ui/map_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "map/ui/map_items.h"

namespace kartoplan {
namespace {

constexpr std::array kLadder = {0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0};
// A fitted factor this close to a step counts as that step.
constexpr double kSameStep = 1e-6;

// Far outside the map every point looks the same; keeps the products inside int.
int Scaled(int value, double factor) {
    constexpr double kFar = 1e8;
    return static_cast<int>(std::clamp(std::floor(value * factor + kSameStep), -kFar, kFar));
}

}  // namespace

MapZoom::MapZoom(double factor)
    : factor_(std::isfinite(factor) ? std::clamp(factor, kMinimum, kMaximum) : 1.0) {}

MapZoom MapZoom::StepIn() const {
    for (const double step : kLadder) {
        if (step > factor_ + kSameStep)
            return MapZoom(step);
    }
    return MapZoom(kMaximum);
}

MapZoom MapZoom::StepOut() const {
    for (auto step = kLadder.rbegin(); step != kLadder.rend(); ++step) {
        if (*step < factor_ - kSameStep)
            return MapZoom(*step);
    }
    return MapZoom(kMinimum);
}

MapZoom MapZoom::Fitting(QSize area) {
    const double across = static_cast<double>(area.width()) / kMapWidth;
    const double down = static_cast<double>(area.height()) / kMapHeight;
    return MapZoom(std::min(across, down));
}

QPoint MapZoom::ToMap(QPointF viewPoint) const {
    // Enlarged, the view pixel lies in exactly one map pixel's square: the last one that starts at
    // or before it. Reduced, several map pixels share a view pixel: the first of them.
    const auto map = [this](double v) {
        const double pixel = std::clamp(std::floor(v), -1e8, 1e8);
        if (factor_ >= 1.0)
            return static_cast<int>(std::ceil((pixel + 1) / factor_ - kSameStep)) - 1;
        return static_cast<int>(std::ceil(pixel / factor_ - kSameStep));
    };
    return {map(viewPoint.x()), map(viewPoint.y())};
}

QPoint MapZoom::ToView(QPoint mapPoint) const {
    return {Scaled(mapPoint.x(), factor_), Scaled(mapPoint.y(), factor_)};
}

QRect MapZoom::ToView(const QRect& mapRect) const {
    if (mapRect.isEmpty())
        return {};
    const QPoint topLeft = ToView(mapRect.topLeft());
    const QPoint end = ToView(mapRect.bottomRight() + QPoint(1, 1));
    return QRect(topLeft, end - QPoint(1, 1)) | QRect(topLeft, QSize(1, 1));
}

QRect MapZoom::ToMap(const QRect& viewRect) const {
    if (viewRect.isEmpty())
        return {};
    return QRect(ToMap(QPointF(viewRect.topLeft())), ToMap(QPointF(viewRect.bottomRight())));
}

QSize MapZoom::ViewSize() const {
    return {Scaled(kMapWidth, factor_), Scaled(kMapHeight, factor_)};
}

double MapZoom::CompositionScale(double devicePixelRatio) const {
    const double ratio =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return std::clamp(factor_ * ratio, 1.0, 4.0);
}

}  // namespace kartoplan
