#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace util {

// Deepest nesting of arrays and objects accepted from outside the program
// (network requests, bridge arguments, snapshots, the state file). Copying
// and writing a JSON value recurse once per level, so a deeper document
// could exhaust the stack; real documents of this program stay under ten.
inline constexpr int k_max_json_depth = 64;

// True when no array or object of the text lies deeper than max_depth. It
// follows strings and their escapes and otherwise judges nothing: an invalid
// text is left to the parser. Linear, without recursion.
bool json_depth_within(std::string_view text, int max_depth = k_max_json_depth);

enum class JsonInput { Parsed, Invalid, TooDeep };

// Parses text that came from outside. The depth is checked before the parser
// builds anything; `out` is set only when Parsed.
JsonInput parse_outside_json(std::string_view text, nlohmann::json& out);

inline constexpr const char* k_json_too_deep_message = "JSON trop imbriqué (64 niveaux au plus).";

}  // namespace util
