/*
 * Produces canonical JSON text in one pass without a tree. CanonicalReader walks the input with a
 * position and a nesting depth, and value dispatches on the first byte to object, array, string,
 * number or literal, each appending its canonical spelling to the output. Strings are decoded to
 * bytes by string and re-encoded by append_json_string; short integers are copied as read, other
 * numbers go through nlohmann. Objects collect their members in per-depth scratch buffers, sort
 * them by key and write them out, so a nested object never overwrites the buffer of its parent.
 * object_members, array_elements and skip_value let callers walk a document piece by piece with
 * the same checks, and canonical_json requires that only whitespace or a NUL follows the value.
 */
#include "wifi/canonical_json.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "wifi/text.hpp"

namespace wifi {
namespace {

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// -1 flags a non-hex byte; read4 in string refuses on it.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Picks 1 to 4 bytes by range, e.g. 0xE9 gives 0xC3 0xA9 (0xC0 | 0xE9 >> 6, then 0x80 | 0x29);
// code points come below 0x10000 or from a surrogate pair, at most 0x10FFFF.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes a canonical string (as append_json_string writes it) at text[0].
std::string decode_canonical_string(std::string_view text) {
    std::string out;
    // Starts after the opening quote and stops before the closing one; the input is already
    // canonical, so each backslash has its escape byte after it.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        const char e = text[++i];
        switch (e) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                out.push_back(static_cast<char>(hex_digit(text[i + 3]) * 16 + hex_digit(text[i + 4])));
                i += 4;
                break;
            // An escaped quote or backslash decodes to itself.
            default:
                out.push_back(e);
                break;
        }
    }
    return out;
}

}  // namespace

// Copies runs needing no escape in one append; only the quote, the backslash and bytes below 0x20
// are escaped, so UTF-8, 0x7F and '/' pass through as they are.
void append_json_string(std::string& out, std::string_view decoded) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0;  // start of the bytes copied as they are
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(decoded[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(decoded.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
        }
    }
    // Flushes the tail after the last escaped byte, or the whole text if nothing was escaped.
    out.append(decoded.substr(run));
    out.push_back('"');
}

// object indexes the scratch by m_depth, which value has already raised to between 1 and
// k_max_depth, so k_max_depth + 1 slots cover every level.
CanonicalReader::CanonicalReader(std::string_view text)
    : m_text(text), m_buffers(k_max_depth + 1), m_members(k_max_depth + 1) {
    // A byte order mark is skipped only at the very start of the text.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
}

bool CanonicalReader::more() {
    while (m_pos < m_text.size() && is_json_space(m_text[m_pos])) ++m_pos;
    return m_pos < m_text.size();
}

// Like nlohmann::json, a NUL byte where a token could start ends the input.
bool CanonicalReader::at_end() { return !more() || m_text[m_pos] == '\0'; }

// Skips whitespace first, so callers need not; on a mismatch the position stays after that
// whitespace.
bool CanonicalReader::consume(char c) {
    if (!more() || m_text[m_pos] != c) return false;
    ++m_pos;
    return true;
}

// Needs the position exactly on the quote, with no whitespace skipped, and appends to out rather
// than replacing it; object relies on that to pack keys and values into one buffer.
bool CanonicalReader::string(std::string& out) {
    if (m_pos >= m_text.size() || m_text[m_pos] != '"') return false;
    ++m_pos;
    std::size_t run = m_pos;
    while (m_pos < m_text.size()) {
        const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
        if (c == '"') {
            out.append(m_text.substr(run, m_pos - run));
            ++m_pos;
            return true;
        }
        // Raw control bytes, NUL included, must be escaped inside a string.
        if (c < 0x20) return false;
        if (c >= 0x80) {
            // A multi-byte sequence is checked by its length and copied later as part of the run;
            // a length of 0 refuses the string.
            const std::size_t n = utf8_sequence_length(m_text, m_pos);
            if (n == 0) return false;
            m_pos += n;
            continue;
        }
        if (c != '\\') {
            ++m_pos;
            continue;
        }
        // Flushes the plain run before decoding an escape; run restarts after the escape at the
        // loop's end.
        out.append(m_text.substr(run, m_pos - run));
        if (m_pos + 1 >= m_text.size()) return false;
        const char e = m_text[m_pos + 1];
        m_pos += 2;
        switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                const auto read4 = [&](std::uint32_t& v) {
                    if (m_pos + 4 > m_text.size()) return false;
                    v = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int h = hex_digit(m_text[m_pos + k]);
                        if (h < 0) return false;
                        v = v * 16 + static_cast<std::uint32_t>(h);
                    }
                    m_pos += 4;
                    return true;
                };
                std::uint32_t cp = 0;
                if (!read4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (m_pos + 2 > m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u') return false;
                    m_pos += 2;
                    if (!read4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default:
                return false;
        }
        run = m_pos;
    }
    // Reaching the end without a closing quote refuses the string.
    return false;
}

bool CanonicalReader::literal(std::string_view word, std::string& out) {
    // Only the exact word is checked; a letter after it, as in truex, is left for the caller,
    // whose ',', ']', '}' or end test then refuses it.
    if (m_text.substr(m_pos, word.size()) != word) return false;
    m_pos += word.size();
    out.append(word);
    return true;
}

// Follows the JSON number grammar: optional minus, a lone 0 or digits without a leading zero, then
// an optional fraction and exponent, each needing a digit; for 01 only the 0 is read and the
// caller refuses the 1.
bool CanonicalReader::number(std::string& out) {
    const std::size_t start = m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
    if (m_pos >= m_text.size() || !is_digit(m_text[m_pos])) return false;
    if (m_text[m_pos] == '0') {
        ++m_pos;
    } else {
        while (m_pos < m_text.size() && is_digit(m_text[m_pos])) ++m_pos;
    }
    bool integer = true;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
        integer = false;
        ++m_pos;
        if (m_pos >= m_text.size() || !is_digit(m_text[m_pos])) return false;
        while (m_pos < m_text.size() && is_digit(m_text[m_pos])) ++m_pos;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
        integer = false;
        ++m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
        if (m_pos >= m_text.size() || !is_digit(m_text[m_pos])) return false;
        while (m_pos < m_text.size() && is_digit(m_text[m_pos])) ++m_pos;
    }
    const std::string_view token = m_text.substr(start, m_pos - start);
    const std::size_t digits = token.size() - (token.front() == '-' ? 1 : 0);
    // Eighteen digits stay below the 64-bit limit (999999999999999999 < 9223372036854775807), so
    // such integers print unchanged; 19 digits may not fit and go to nlohmann.
    if (integer && digits <= 18) {
        // Fits any 64-bit integer: written back as read, except that -0 is 0.
        out.append(token == "-0" ? std::string_view("0") : token);
        return true;
    }
    // Fractions, exponents and very long integers: nlohmann decides how they read and print.
    const auto parsed = nlohmann::json::parse(token, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return false;
    out += parsed.dump();
    return true;
}

// Called with the position on '['; a trailing comma leaves value facing ']', which number refuses.
bool CanonicalReader::array(std::string& out) {
    ++m_pos;  // '['
    out.push_back('[');
    if (consume(']')) {
        out.push_back(']');
        return true;
    }
    for (bool first = true;; first = false) {
        if (!first) out.push_back(',');
        if (!more() || !value(out)) return false;
        if (consume(',')) continue;
        if (consume(']')) break;
        return false;
    }
    out.push_back(']');
    return true;
}

// Keys are stored decoded and values in canonical form in this level's buffer, each found through
// the offsets and lengths of a Member.
bool CanonicalReader::object(std::string& out, std::string* id) {
    ++m_pos;  // '{'
    if (consume('}')) {
        out += "{}";
        return true;
    }
    const std::size_t level = static_cast<std::size_t>(m_depth);
    std::string& buffer = m_buffers[level];
    std::vector<Member>& members = m_members[level];
    buffer.clear();
    members.clear();
    for (;;) {
        if (!more()) return false;
        Member m{};
        m.key_offset = buffer.size();
        if (!string(buffer)) return false;
        m.key_length = buffer.size() - m.key_offset;
        if (!consume(':') || !more()) return false;
        m.value_offset = buffer.size();
        // Deeper levels use their own scratch space, so `buffer` stays valid.
        if (!value(buffer)) return false;
        m.value_length = buffer.size() - m.value_offset;
        members.push_back(m);
        if (consume(',')) continue;
        if (consume('}')) break;
        return false;
    }
    const auto key = [&](const Member& m) { return std::string_view(buffer).substr(m.key_offset, m.key_length); };
    const auto key_less = [&](const Member& a, const Member& b) { return key(a) < key(b); };
    // Canonical input is already sorted and skips the sort; stable_sort keeps repeated keys in
    // reading order, so the last one read ends its run.
    const bool sorted = std::is_sorted(members.begin(), members.end(), key_less);
    if (!sorted) std::stable_sort(members.begin(), members.end(), key_less);
    out.push_back('{');
    bool first = true;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Of repeated keys, the last one read is kept.
        if (i + 1 < members.size() && key(members[i + 1]) == key(members[i])) continue;
        if (!first) out.push_back(',');
        first = false;
        // Keys are re-escaped from their decoded bytes; e.g. {"b":1,"a":2,"b":3} comes out as
        // {"a":2,"b":3}.
        append_json_string(out, key(members[i]));
        out.push_back(':');
        const std::string_view v = std::string_view(buffer).substr(members[i].value_offset, members[i].value_length);
        out.append(v);
        // Only a text id of this object is reported, decoded from its canonical spelling; a
        // numeric id or the id of a nested object leaves *id untouched.
        if (id && key(members[i]) == "id" && !v.empty() && v.front() == '"') *id = decode_canonical_string(v);
    }
    out.push_back('}');
    return true;
}

bool CanonicalReader::value(std::string& out, std::string* id) {
    if (!more()) return false;
    switch (m_text[m_pos]) {
        case '{':
        case '[': {
            // Depth counts open objects and arrays; refusing before recursion bounds both the
            // stack and the scratch vectors.
            if (m_depth >= k_max_depth) return false;
            ++m_depth;
            const bool ok = m_text[m_pos] == '{' ? object(out, id) : array(out);
            --m_depth;
            return ok;
        }
        case '"': {
            std::string decoded;
            if (!string(decoded)) return false;
            append_json_string(out, decoded);
            return true;
        }
        case 't':
            return literal("true", out);
        case 'f':
            return literal("false", out);
        case 'n':
            return literal("null", out);
        default:
            // Anything else is tried as a number, which refuses a byte that cannot start one.
            return number(out);
    }
}

// Unlike value, this passes keys in reading order without merging repeats; the handler must leave
// the position just after the value, or the following ',' or '}' test fails.
bool CanonicalReader::object_members(const std::function<bool(const std::string& key)>& handler) {
    if (!consume('{')) return false;
    if (consume('}')) return true;
    std::string key;
    for (;;) {
        key.clear();
        if (!more() || !string(key) || !consume(':') || !more()) return false;
        if (!handler(key)) return false;
        if (consume(',')) continue;
        return consume('}');
    }
}

// Each handler call must read exactly one element; for an empty array it is never called.
bool CanonicalReader::array_elements(const std::function<bool()>& handler) {
    if (!consume('[')) return false;
    if (consume(']')) return true;
    for (;;) {
        if (!more() || !handler()) return false;
        if (consume(',')) continue;
        return consume(']');
    }
}

// Runs the full canonical reading and drops the text, so a skipped value gets the same syntax and
// depth checks as any other.
bool CanonicalReader::skip_value() {
    std::string discard;
    return value(discard);
}

std::optional<std::string> canonical_json(std::string_view text) {
    CanonicalReader reader(text);
    std::string out;
    // Trailing whitespace or a NUL after the value is accepted; any other byte refuses the whole
    // text.
    if (!reader.value(out) || !reader.at_end()) return std::nullopt;
    return out;
}

}  // namespace wifi
