#pragma once

#include <string>
#include <string_view>

namespace util {

// Turns a name from the page into one safe path component (used for the
// saved files, their folder and the folder of the state file):
// every character other than an ASCII letter, an ASCII digit, a space, "_",
// "-" or "." becomes one "_" (a UTF-8 character counts once, "é" gives one
// "_"; a stray byte that is not valid UTF-8 also gives one "_"); surrounding
// spaces are trimmed; leading and trailing dots are removed. When nothing is
// left, or the result contains "..", the fallback is answered instead. A
// Windows device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, in any case,
// alone or before an extension) gets a leading "_".
// The answer never contains a path separator and is never "." or "..".
std::string sanitize_name(std::string_view name, std::string_view fallback);

}  // namespace util
