/*
 * Joins a phase's title and, only if it has a round time, two spaces and that time.
 */
#include "app/round_caption.h"

#include "platform/text/qt_text.h"

namespace kartoplan {

QString PhaseCaption(const Phase& phase, std::size_t index) {
    QString caption = FromWire(PhaseTitle(phase, index));
    if (phase.roundSeconds)
        caption += QStringLiteral("  ") + FromWire(FormatRoundTime(*phase.roundSeconds));
    return caption;
}

}  // namespace kartoplan
