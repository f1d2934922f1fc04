#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// One file of the interface build, compressed with brotli. The generated
// table keeps entries sorted by path so that lookups can bisect.
struct PackagedEntry {
    std::string_view path;
    const std::uint8_t* data;
    std::size_t size;
};

using PackagedTable = std::span<const PackagedEntry>;

// The table linked into the program.
PackagedTable packaged_table();

// Finds a file in this order: the path, the path + ".html", the path +
// "/index.html", then "/index.html". Null only when all four are absent.
const PackagedEntry* find_packaged(PackagedTable table, std::string_view path);

// The decompressed bytes of an entry; nullopt if the data is corrupt.
std::optional<std::string> decompress(const PackagedEntry& entry);

struct PackagedFile {
    std::string_view path;  // the entry actually found
    std::string bytes;
};

// Lookup and decompression together, on the linked table.
std::optional<PackagedFile> read_packaged(std::string_view path);

// Content type by file extension (charset given for text types).
std::string_view content_type_for(std::string_view path);

}  // namespace app
