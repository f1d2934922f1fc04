#include "util/json_input.hpp"

namespace util {

bool json_depth_within(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                if (++depth > max_depth) return false;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

JsonInput parse_outside_json(std::string_view text, nlohmann::json& out) {
    if (!json_depth_within(text)) return JsonInput::TooDeep;
    // The parser itself is iterative; only what is done with the value later
    // (copies, dumps) recurses, and the depth is bounded above.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return JsonInput::Invalid;
    out = std::move(parsed);
    return JsonInput::Parsed;
}

}  // namespace util
