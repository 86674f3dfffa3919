/*
 * Picks the question by the order of its tests: with both flags true the host's text is returned
 * and the client's is never reached.
 */
#include "app/close_question.h"

#include <QCoreApplication>

namespace kartoplan {

std::optional<QString> CloseQuestion(bool hostActive, bool clientActive) {
    if (hostActive) {
        return QCoreApplication::translate(
            "CloseQuestion",
            "Du hostest grade die Session. Wenn du das Programm beendest, werden alle "
            "Verbindungen getrennt. Möchtest du das Programm wirklich beenden?");
    }
    if (clientActive) {
        return QCoreApplication::translate(
            "CloseQuestion",
            "Du bist grade mit einer Session verbunden. Möchtest du das Programm wirklich "
            "beenden?");
    }
    // Neither flag is set, so there is nothing to ask.
    return std::nullopt;
}

}  // namespace kartoplan
