/*
 * Builds the chat line for scenario facts that were found but cannot be used.
 */
#include "app/facts_notice.h"

#include <QCoreApplication>

#include "platform/text/qt_text.h"

namespace kartoplan {

std::optional<QString> FactsNotice(std::string_view scenario, const FactsProblem& problem) {
    if (problem.kind == FactsProblem::Kind::Missing ||
        problem.kind == FactsProblem::Kind::OtherPicture)
        return std::nullopt;
    // Both texts go into one arg call, so a percent sign in the scenario name is not taken for a
    // placeholder.
    return QCoreApplication::translate(
               "FactsNotice",
               "Die Szenario-Angaben %1.kmap werden nicht genutzt (%2); die Karte geht ohne sie.")
        .arg(FromWire(scenario), FromWire(FactsProblemReason(problem)));
}

}  // namespace kartoplan
