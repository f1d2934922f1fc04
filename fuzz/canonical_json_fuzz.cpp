// Differential libFuzzer target: the direct JSON rewriter must agree with
// nlohmann::json. Whatever it accepts, nlohmann accepts and writes the same
// bytes; it may refuse valid text only for nesting past its depth limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "wifi/canonical_json.hpp"
#include "wifi/snapshot.hpp"

namespace {

int depth_of(const nlohmann::json& value) {
    if (!value.is_structured()) return 0;
    int deepest = 0;
    for (const auto& child : value) deepest = std::max(deepest, depth_of(child));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ours = wifi::canonical_json(text);
    const auto theirs = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (ours) {
        if (theirs.is_discarded()) std::abort();
        if (*ours != theirs.dump()) std::abort();
    } else if (!theirs.is_discarded() && depth_of(theirs) <= wifi::CanonicalReader::k_max_depth) {
        std::abort();
    }
    // The snapshot reader never fails on text nlohmann reads.
    const auto snapshot = wifi::read_snapshot(text);
    if (snapshot.ok() == theirs.is_discarded()) std::abort();
    return 0;
}
