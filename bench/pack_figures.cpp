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
    std::printf("packaged compressed bytes: %zu (reference 1454913, ratio %.3f)\n", compressed,
                static_cast<double>(compressed) / 1454913.0);
    std::printf("packaged raw bytes: %zu\n", raw);
    return 0;
}
