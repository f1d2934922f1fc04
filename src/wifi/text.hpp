#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wifi {

// Length of the well-formed UTF-8 sequence that starts at bytes[i]; 0 when
// none does (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t i);

// The bytes as valid UTF-8: every byte that does not start a well-formed
// sequence becomes U+FFFD.
std::string repair_utf8(std::string_view bytes);

// "%" + two hex digits becomes that byte and "+" a space; a "%" without two
// hex digits stays as it is. The result is repaired as UTF-8.
std::string percent_decode(std::string_view text);

std::string to_lower_ascii(std::string_view text);

// Without surrounding spaces, tabs, carriage returns, line feeds, form feeds
// and vertical tabs.
std::string_view trim(std::string_view text);

// The first `count` Unicode scalar values of valid UTF-8 text.
std::string first_scalars(std::string_view utf8, std::size_t count);

// Milliseconds since 1970-01-01 UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string iso_time_text(std::int64_t ms);

}  // namespace wifi
