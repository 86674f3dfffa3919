/*
 * Puts a measurement into words: whether `units` is present decides between game units with times
 * and plain pixels. Numbers go through the default QLocale, which sets the decimal sign and the
 * digit grouping.
 */
#include "map/ui/measurement_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace kartoplan {
namespace {

// Halves round away from zero, so 412.5 reads 413.
QString Whole(double value) {
    return QLocale().toString(std::lround(value));
}

QString Seconds(double value) {
    return QLocale().toString(value, 'f', 1);
}

QString Unscaled(const Measurement& measurement) {
    return QCoreApplication::translate("MeasurementText", "%1 Pixel (keine Maßstabsangabe)")
        .arg(Whole(measurement.pixels));
}

}  // namespace

QString RulerText(const Measurement& measurement) {
    if (!measurement.units)
        return Unscaled(measurement);
    // A time that is absent is shown as zero, not left out.
    return QCoreApplication::translate("MeasurementText", "%1 Einheiten · %2 s laufen · %3 s gehen")
        .arg(Whole(*measurement.units), Seconds(measurement.runningSeconds.value_or(0)),
             Seconds(measurement.walkingSeconds.value_or(0)));
}

// Without units, the ruler's pixel wording is nested behind the "Weg:" prefix.
QString RouteText(const Measurement& measurement) {
    if (!measurement.units)
        return QCoreApplication::translate("MeasurementText", "Weg: %1").arg(Unscaled(measurement));
    return QCoreApplication::translate("MeasurementText", "Weg: %1 Einheiten · %2 s laufen")
        .arg(Whole(*measurement.units), Seconds(measurement.runningSeconds.value_or(0)));
}

}  // namespace kartoplan
