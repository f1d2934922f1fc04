#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace platform {

// Who may read the file: the owner alone (files holding secrets), or others
// too, as for any document the user saves (mode 0644).
enum class FileAccess { OwnerOnly, OrdinaryDocument };

// Replaces a file in one step: the bytes go to a new temporary file in the
// same folder, which is then renamed over the old file. A crash of the
// program at any moment leaves either the old file or the new one, never a
// torn mix, and a link of that name is replaced rather than followed. The
// file is not forced to disk: callers that write often (the Wi-Fi state file
// is written at every accepted change) would wait milliseconds each time.
util::Status replace_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                     FileAccess access = FileAccess::OwnerOnly);

// The whole content of a file.
util::Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace platform
