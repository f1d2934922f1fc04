#pragma once

#include <string>

#include "util/result.hpp"

namespace platform {

// Hands a file path or an address to the desktop's default program
// (xdg-open, found through PATH) with an argument vector: no shell ever sees
// the text. Does not wait for the program. Fails only when it cannot be started.
util::Status open_with_default_program(const std::string& target);

}  // namespace platform
