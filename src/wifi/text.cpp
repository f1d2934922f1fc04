/*
 * Byte-level text helpers: UTF-8 validation and repair, percent decoding, ASCII lower-casing,
 * trimming, cutting to a number of scalar values, and formatting a millisecond time as UTC text.
 * utf8_sequence_length underlies repair_utf8, percent_decode and first_scalars, so all three agree
 * on what counts as a valid sequence.
 */
#include "wifi/text.hpp"

#include <cstdio>

namespace wifi {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares the characters itself, so the result does not depend on the locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Worked example: z = 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, so d = 1 and m =
    // 1, and y is raised from 1969 to 1970, giving 1970-01-01.
    z += 719468;
    // Subtracting before dividing rounds negative counts down rather than toward zero.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // Lone continuation bytes, 0xC0, 0xC1 and every byte from 0xF5 fall to the else branch and
    // start no sequence.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // The narrowed range of the second byte refuses overlong forms such as E0 80 80, whose
        // second byte is below A0.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

std::string repair_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = utf8_sequence_length(bytes, i);
        // Only the one bad byte is replaced and scanning resumes at the next, so "a\xC3" becomes
        // "a" followed by U+FFFD.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.push_back(c == '+' ? ' ' : c);
    }
    // Repair runs once over the decoded bytes, so "%C3%A9" joins into é while a lone "%FF" becomes
    // U+FFFD.
    return repair_utf8(bytes);
}

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    // The result points into the caller's text and is valid only while that text lives.
    return text;
}

std::string first_scalars(std::string_view utf8, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < utf8.size() && seen < count; ++seen) {
        const std::size_t n = utf8_sequence_length(utf8, i);
        // An invalid byte counts as one scalar and advances one byte, so the loop always moves
        // forward; a count past the text's length returns the whole text.
        i += n == 0 ? 1 : n;
    }
    return std::string(utf8.substr(0, i));
}

std::string iso_time_text(std::int64_t ms) {
    std::int64_t days = ms / 86'400'000;
    std::int64_t rest = ms % 86'400'000;
    // Division truncates toward zero, so a negative ms is moved to a non-negative rest: ms = -1
    // gives days -1 and rest 86399999, printed as 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += 86'400'000;
        --days;
    }
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    civil_from_days(days, year, month, day);
    const auto hours = rest / 3'600'000;
    const auto minutes = rest / 60'000 % 60;
    const auto seconds = rest / 1000 % 60;
    const auto millis = rest % 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<long long>(year),
                  month, day, static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(seconds), static_cast<long long>(millis));
    return text;
}

}  // namespace wifi
