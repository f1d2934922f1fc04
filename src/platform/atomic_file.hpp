#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace platform {

// Who may read the file: the owner alone (files holding secrets), or others
// too, as for any document the user saves (mode 0644).
enum class FileAccess { OwnerOnly, OrdinaryDocument };

// Whether the new file must be on disk before the call returns: Synced
// flushes the file and then its folder (the rename), so that a power cut
// right after cannot lose what the caller already reported as saved.
enum class Durability { Quick, Synced };

// Replaces a file in one step: the bytes go to a new temporary file in the
// same folder, which is then renamed over the old file. A crash of the
// program at any moment leaves either the old file or the new one, never a
// torn mix, and a link of that name is replaced rather than followed.
util::Status replace_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                     FileAccess access = FileAccess::OwnerOnly,
                                     Durability durability = Durability::Quick);

// Removes the temporary files that an interrupted replace_file_atomically
// of this path left beside it. Returns how many were removed.
int remove_leftover_temporaries(const std::filesystem::path& path);

// The whole content of a file.
util::Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace platform
