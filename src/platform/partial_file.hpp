#pragma once

#include <filesystem>
#include <string_view>

#include "util/result.hpp"

namespace platform {

// One piece of a file saved in pieces. The first piece creates the file anew
// with exclusive creation (whatever held the name before, a link included, is
// only unlinked, never written through); later pieces are appended only to a
// plain file that has no other name (a hard link planted between two pieces
// is refused) and is not a link.
util::Status write_piece(const std::filesystem::path& path, std::string_view bytes, bool first);

}  // namespace platform
