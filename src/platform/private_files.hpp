#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace platform {

// The folder of the host's automatic copies of the store: VORELA/copies
// under the local application-data folder.
std::filesystem::path automatic_copies_folder();

// Creates the folder and its missing parents; the folder and the parent
// VORELA folder are readable by the owner alone (0700 on POSIX; on Windows
// they inherit the access list of the user's profile).
util::Status create_private_folder(const std::filesystem::path& folder);

// Writes bytes at the end of a file that only the owner can read (0600).
// `start` creates the file, or empties one of that name; otherwise the file
// must already exist. A link of that name is never written through.
util::Status append_private_file(const std::filesystem::path& path, std::string_view bytes, bool start);

// Puts a finished file in place under its final name: its bytes are flushed
// to disk, then it is renamed, then the rename itself is made durable. A
// crash at any moment leaves either no file under `to` or the whole one.
util::Status commit_private_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Up to `length` bytes of a file from `offset` (fewer at its end).
util::Result<std::string> read_file_range(const std::filesystem::path& path, std::uint64_t offset, std::size_t length);

}  // namespace platform
