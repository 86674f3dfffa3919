/*
 * Maps ids back to kinds and gives each kind its marker text and fallback radius. The lookup walks
 * kUtilityKinds, so a kind left out of that array is not found even if the enum has it.
 */
#include "map/utility_kind.h"

#include "language/local_text.h"

namespace kartoplan {

std::optional<UtilityKind> UtilityKindOfId(int id) {
    for (const UtilityKind kind : kUtilityKinds) {
        if (UtilityKindId(kind) == id)
            return kind;
    }
    return std::nullopt;
}

std::string UtilityShortName(UtilityKind kind) {
    switch (kind) {
        case UtilityKind::Smoke:
            return LocalText("UtilityKind", "Rauch");
        case UtilityKind::Flash:
            return LocalText("UtilityKind", "Blend");
        case UtilityKind::HighExplosive:
            return LocalText("UtilityKind", "HE");
        case UtilityKind::Incendiary:
            return LocalText("UtilityKind", "Brand");
        case UtilityKind::Decoy:
            return LocalText("UtilityKind", "Köder");
        // Leaves the switch so that every path returns a text; a value outside the enum ends up
        // here too.
        case UtilityKind::Bomb:
            break;
    }
    return LocalText("UtilityKind", "Bombe");
}

int DefaultAreaRadiusUnits(UtilityKind kind) {
    switch (kind) {
        case UtilityKind::Smoke:
            return 144;
        case UtilityKind::Incendiary:
            return 120;
        case UtilityKind::HighExplosive:
            return 350;
        case UtilityKind::Bomb:
            return 500;
        // Grouped with a break, so these two share the final 0 with values outside the enum.
        case UtilityKind::Flash:
        case UtilityKind::Decoy:
            break;
    }
    return 0;
}

}  // namespace kartoplan
