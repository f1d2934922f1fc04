#pragma once

#include <string>
#include <string_view>

namespace platform::windows {

// UTF-8 to UTF-16 and back, for every text handed to or read from the
// system: its wide ("W") functions are the only ones that take any name.
// Invalid UTF-8 becomes U+FFFD rather than being dropped.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// The system's description of an error code, in the user's language, as
// UTF-8 without its trailing line break and full stop.
std::string error_text(unsigned long code);

// error_text(GetLastError()).
std::string last_error_text();

}  // namespace platform::windows
