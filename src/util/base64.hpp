#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace util {

inline constexpr const char* k_invalid_base64_message = "Caractère base64 invalide";

// Standard base64 (A–Z, a–z, 0–9, "+", "/") with "=" padding.
std::string encode_base64(std::string_view bytes);

// Strict decoder for what the page sends: spaces, tabs, line feeds, form feeds
// and carriage returns are skipped; the first "=" ends the data and whatever
// follows it is ignored; bits left over at the end are dropped. Any other
// character (including the URL-safe "-" and "_") fails with
// k_invalid_base64_message.
Result<std::string> decode_base64(std::string_view text);

}  // namespace util
