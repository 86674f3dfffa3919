#pragma once
// The greeting between copies of this program, "hello&FEATURES&": FEATURES names what the
// sender offers beyond the original protocol, as feature words separated by commas ("plans").
// Our client greets once its join is done; our host answers a greeting with its own and never
// greets first. docs/protocol.md has the rules.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kartoplan {

inline constexpr std::size_t kMaxFeaturesBytes = 256;
inline constexpr std::size_t kMaxFeatureWords = 16;

// What this program offers, host and client alike.
inline constexpr std::string_view kOwnFeatures = "plans,pictures,edit,phases,facts";
// Any line or text marker changed, deleted or put back by its place in its list (the edit
// commands of the catalogue). A host relays them only to connections that greeted with it.
inline constexpr std::string_view kEditFeature = "edit";
// A round of phases kept by the host, the current one its scene (the phase commands of the
// catalogue). A host sends them only to connections that greeted with it.
inline constexpr std::string_view kPhasesFeature = "phases";
// A scenario's facts (NAME.kmap) asked for and served by get_facts and send_facts. A host
// answers them only to connections that greeted with it.
inline constexpr std::string_view kFactsFeature = "facts";

// "hello&" + features + "&".
std::string GreetingMessage(std::string_view features = kOwnFeatures);

// The feature words of what follows "hello&", unknown ones included, or nullopt when it is no
// greeting: FEATURES not closed by "&", longer than kMaxFeaturesBytes, more than
// kMaxFeatureWords words, an empty word, or a byte other than a-z, 0-9, "_" and "-". An empty
// FEATURES is a greeting without words. Whatever follows the closing "&" is not looked at.
std::optional<std::vector<std::string>> ParseGreeting(std::string_view rest);

}  // namespace kartoplan
