/*
 * Serves the interface files linked into the program. A path is looked up in a table sorted by
 * path, falling back to an ".html" page, then to a folder's "/index.html", then to the root
 * "/index.html". The entry's brotli data is decompressed into a string, and a content type is
 * chosen from the extension. read_packaged chains lookup and decompression and returns the path of
 * the entry actually found, which can differ from the one asked for.
 */
#include "app/packaged_files.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace app {
namespace {

// Bisects using the table's sort order by path, so the comparison must match that order or present
// entries are missed. Gives null unless some entry's path equals `path` exactly.
const PackagedEntry* find_exact(PackagedTable table, std::string_view path) {
    const auto it = std::lower_bound(table.begin(), table.end(), path,
                                     [](const PackagedEntry& e, std::string_view p) { return e.path < p; });
    return (it != table.end() && it->path == path) ? &*it : nullptr;
}

}  // namespace

const PackagedEntry* find_packaged(PackagedTable table, std::string_view path) {
    if (const auto* e = find_exact(table, path)) return e;
    const std::string p(path);
    if (const auto* e = find_exact(table, p + ".html")) return e;
    if (const auto* e = find_exact(table, p + "/index.html")) return e;
    // Any path with no match gets the root page, so the result is null only when the table also
    // lacks "/index.html".
    return find_exact(table, "/index.html");
}

std::optional<std::string> decompress(const PackagedEntry& entry) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::string out;
    std::array<std::uint8_t, 64 * 1024> chunk{};
    std::size_t available_in = entry.size;
    const std::uint8_t* next_in = entry.data;
    // Starting at NEEDS_MORE_OUTPUT enters the loop once. It repeats only while the decoder has
    // filled the 64 KiB chunk and has more to give. Success, an error or NEEDS_MORE_INPUT
    // (truncated data) ends it, and the last two give nullopt.
    BrotliDecoderResult rc = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t available_out = chunk.size();
        std::uint8_t* next_out = chunk.data();
        rc = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        // Only the bytes written in this round are appended: the chunk size minus the space left
        // free.
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    }
    BrotliDecoderDestroyInstance(state);
    if (rc != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return out;
}

std::optional<PackagedFile> read_packaged(std::string_view path) {
    const PackagedEntry* entry = find_packaged(packaged_table(), path);
    if (!entry) return std::nullopt;
    auto bytes = decompress(*entry);
    if (!bytes) return std::nullopt;
    return PackagedFile{entry->path, std::move(*bytes)};
}

std::string_view content_type_for(std::string_view path) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".webp", "image/webp"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
    };
    for (const auto& [ext, type] : types) {
        // The match is case-sensitive, so "A.PNG" falls through to application/octet-stream, like
        // any path without a listed extension.
        if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
    }
    return "application/octet-stream";
}

}  // namespace app
