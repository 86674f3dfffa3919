#pragma once
// The six kinds of utility a plan places, fixed by id: the id is what files and messages carry,
// so an id never changes its meaning and a new kind gets a new one. Five are thrown (from the
// thrower's spot to where it lands); the bomb is one point, where it is planted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kartoplan {

enum class UtilityKind : uint8_t {
    Smoke = 1,
    Flash = 2,
    HighExplosive = 3,
    Incendiary = 4,
    Decoy = 5,
    Bomb = 6,
};

inline constexpr std::array<UtilityKind, 6> kUtilityKinds = {
    UtilityKind::Smoke,      UtilityKind::Flash, UtilityKind::HighExplosive,
    UtilityKind::Incendiary, UtilityKind::Decoy, UtilityKind::Bomb};

inline constexpr int UtilityKindId(UtilityKind kind) {
    return static_cast<int>(kind);
}
// 0 for the smoke to 5 for the bomb, for tables indexed by kind.
inline constexpr std::size_t UtilityKindIndex(UtilityKind kind) {
    return static_cast<std::size_t>(kind) - 1;
}
// Nothing for an id no kind has.
std::optional<UtilityKind> UtilityKindOfId(int id);

inline constexpr bool IsThrown(UtilityKind kind) {
    return kind != UtilityKind::Bomb;
}

// The kind's short name in the user's language, for a text marker ("Rauch", "Bombe").
std::string UtilityShortName(UtilityKind kind);

// The radius, in game units, of what the kind leaves where it lands when a scenario's facts
// name none: the smoke's cloud, the fire's spread, the HE's damage, the bomb's blast. Figures
// close to the game's well-known ones, meant for drawing, not as the game's truth. 0 for the
// flash and the decoy: only their icon is drawn.
int DefaultAreaRadiusUnits(UtilityKind kind);

}  // namespace kartoplan
