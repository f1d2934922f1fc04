#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace platform {

// Replaces a file in one step: the bytes go to a new temporary file in the
// same folder (readable and writable by the owner only), which is then
// renamed over the old file. A crash of the program at any moment leaves
// either the old file or the new one, never a torn mix. The file is not
// forced to disk: callers that write often (the Wi-Fi state file is written
// at every accepted change) would wait milliseconds each time.
util::Status replace_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file.
util::Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace platform
