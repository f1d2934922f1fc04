// libFuzzer target for the request reader of the local-network server.
// The first byte chooses how the rest is cut into reads, so that heads and
// bodies split at every possible place are covered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wifi/http_request.hpp"
#include "wifi/limits.hpp"
#include "wifi/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64 * 67;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    wifi::RequestReader reader;
    auto step = wifi::RequestReader::Step::NeedMore;
    while (step == wifi::RequestReader::Step::NeedMore && !bytes.empty()) {
        const std::size_t n = bytes.size() < chunk ? bytes.size() : chunk;
        step = reader.feed(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    if (step == wifi::RequestReader::Step::NeedMore) step = reader.end_of_input();
    if (step == wifi::RequestReader::Step::Complete) {
        const wifi::Request request = reader.take();
        if (request.method.empty()) std::abort();
        if (request.content_length > wifi::k_max_body_bytes) std::abort();
        if (request.body.size() > request.content_length) std::abort();
        // Everything a route may compare or echo is valid UTF-8.
        if (wifi::repair_utf8(request.path) != request.path) std::abort();
        (void)wifi::query_parameter(request.query, "identifiant");
    }

    // The pure helpers on the raw bytes as well.
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (const auto head = wifi::parse_head(raw)) {
        if (head->content_length > wifi::k_max_body_bytes) std::abort();
    }
    (void)wifi::percent_decode(raw);
    (void)wifi::bearer_token(raw);
    return 0;
}
