// Prints the size of the packaged interface linked into the program.
#include <cstdio>

#include "app/packaged_files.hpp"

int main() {
    const auto table = app::packaged_table();
    std::size_t compressed = 0, raw = 0;
    for (const auto& entry : table) {
        compressed += entry.size;
        if (const auto bytes = app::decompress(entry)) raw += bytes->size();
    }
    std::printf("packaged entries: %zu\n", table.size());
    // The reference is a fixed size, not a measure: the packaged interface
    // when the size goal was set, kept so that the ratio compares over time.
    constexpr double k_reference_bytes = 1454913.0;
    std::printf("packaged compressed bytes: %zu (fixed reference size 1454913, not measured; ratio %.3f)\n", compressed,
                static_cast<double>(compressed) / k_reference_bytes);
    std::printf("packaged raw bytes: %zu\n", raw);
    return 0;
}
