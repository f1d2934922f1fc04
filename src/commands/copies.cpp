/*
 * Formats and checks the parts of an automatic copy that do not touch the disk. These are the
 * header line written before a copy's payload and read back when listing, the file name built from
 * the header's instant, a cut of text on a UTF-8 boundary, and the choice of copies to remove on
 * rotation. Instants are turned into UTC dates with integer arithmetic only, so instants before
 * 1970 also give a date.
 */
#include "commands/copies.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

namespace commands::copies {
namespace {

// Rounds toward negative infinity where C++ `/` truncates. floor_div(-1, 86400000) is -1, so one
// millisecond before 1970 falls on the last day of 1969 rather than on day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 → civil date (Howard Hinnant's algorithm).
void civil_from_days(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    // An era is a 400-year cycle of 146097 days. floor_div keeps doe within 0..146096 even for
    // negative z.
    const std::int64_t era = floor_div(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // The computed year runs from March. The `m <= 2` term below moves January and February into
    // the following civil year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool module_key(std::string_view key) {
    // Module keys are 1 to 32 lowercase letters, digits or underscores, the same test
    // header_of_first_piece applies before writing.
    return !key.empty() && key.size() <= 32 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '_';
    });
}

}  // namespace

std::int64_t Header::total() const {
    std::int64_t n = 0;
    for (const auto& [_, count] : records) n += count;
    return n;
}

std::string iso_instant(std::int64_t ms) {
    const std::int64_t days = floor_div(ms, k_day_ms);
    // in_day always lies in 0..86399999. For ms = -1, days is -1 and in_day is 86399999, printed
    // as 1969-12-31T23:59:59.999Z.
    const std::int64_t in_day = ms - days * k_day_ms;
    int y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", y, m, d,
                  static_cast<int>(in_day / 3'600'000), static_cast<int>(in_day / 60'000 % 60),
                  static_cast<int>(in_day / 1000 % 60), static_cast<int>(in_day % 1000));
    return text;
}

std::string header_line(const Header& header) {
    std::string name = header.organisation.substr(0, k_max_organisation_name);
    // The name is cut at 200 bytes, and a multibyte character split by that cut is dropped whole
    // rather than later replaced by the dump.
    name.resize(utf8_complete_prefix(name));
    nlohmann::json records = nlohmann::json::object();
    for (const auto& [key, count] : header.records) records[key] = count;
    const nlohmann::json facts = {{"fiches", records},
                                  {"instant", iso_instant(header.instant_ms)},
                                  {"instant_ms", header.instant_ms},
                                  {"nomOrganisme", name}};
    // Invalid UTF-8 elsewhere becomes U+FFFD instead of throwing. With ensure_ascii false,
    // accented names stay as written, and the object's keys come out sorted.
    return std::string(k_header_mark) + facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<Header> parse_header(std::string_view start, std::size_t& length) {
    if (!start.starts_with(k_header_mark)) return std::nullopt;
    const auto end = start.find('\n');
    // The break may sit at index 4096 at most, so a caller must pass at least k_max_header + 1
    // bytes.
    if (end == std::string_view::npos || end > k_max_header) return std::nullopt;
    const auto facts =
        nlohmann::json::parse(start.substr(k_header_mark.size(), end - k_header_mark.size()), nullptr, false);
    if (!facts.is_object()) return std::nullopt;
    const auto ms = facts.find("instant_ms");
    const auto name = facts.find("nomOrganisme");
    const auto records = facts.find("fiches");
    if (ms == facts.end() || !ms->is_number_integer() || name == facts.end() || !name->is_string() ||
        records == facts.end() || !records->is_object())
        return std::nullopt;
    Header header;
    header.instant_ms = ms->get<std::int64_t>();
    header.organisation = name->get<std::string>();
    for (const auto& [key, count] : records->items()) {
        // One bad key or one negative or non-integer count rejects the whole header, so the file
        // is not treated as a copy.
        if (!module_key(key) || !count.is_number_integer() || count.get<std::int64_t>() < 0) return std::nullopt;
        header.records[key] = count.get<std::int64_t>();
    }
    // The length includes the line break, so the payload starts exactly at start[length].
    length = end + 1;
    return header;
}

std::string copy_name(std::int64_t instant_ms, std::string_view random_hex) {
    char digits[24];
    // The instant is zero-padded to 13 digits so that names of such instants sort by time. A
    // negative instant is written as 0.
    std::snprintf(digits, sizeof digits, "%013lld", static_cast<long long>(std::max<std::int64_t>(instant_ms, 0)));
    return "copie-" + std::string(digits) + "-" + std::string(random_hex.substr(0, 8)) + ".json";
}

bool is_copy_name(std::string_view name) {
    constexpr std::string_view prefix = "copie-", suffix = ".json";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto dash = middle.find('-');
    // The millisecond part has 13 to 19 digits, the widths copy_name produces for non-negative
    // 64-bit values.
    if (dash == std::string_view::npos || dash < 13 || dash > 19) return false;
    const std::string_view ms = middle.substr(0, dash), hex = middle.substr(dash + 1);
    return std::all_of(ms.begin(), ms.end(), [](unsigned char c) { return std::isdigit(c); }) && hex.size() == 8 &&
           std::all_of(hex.begin(), hex.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

std::size_t utf8_complete_prefix(std::string_view text) {
    // Step back over at most three continuation bytes to the last lead byte.
    std::size_t i = text.size();
    std::size_t back = 0;
    // Example: for "a\xC3" nothing is stepped over, the lead 0xC3 needs 2 bytes, and 0 + 1 < 2, so
    // the result is 1 and the cut character goes. For "aé" one continuation is stepped over, 1 + 1
    // >= 2, so all 3 bytes stay.
    while (i > 0 && back < 4 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++back;
    }
    if (i == 0) return back == 0 ? 0 : text.size();
    const auto lead = static_cast<unsigned char>(text[i - 1]);
    std::size_t need = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 1;
    return back + 1 >= need ? text.size() : i - 1;
}

std::vector<std::string> copies_to_remove(std::vector<CopyFacts> copies, std::int64_t now_ms) {
    std::sort(copies.begin(), copies.end(), [](const CopyFacts& a, const CopyFacts& b) {
        // Newest first, with equal instants ordered by name, so the result does not depend on the
        // order of listing.
        return a.instant_ms != b.instant_ms ? a.instant_ms > b.instant_ms : a.name > b.name;
    });
    std::set<std::string> kept;
    for (std::size_t i = 0; i < copies.size() && i < k_kept_newest; ++i) kept.insert(copies[i].name);

    const std::int64_t today = floor_div(now_ms, k_day_ms);
    std::set<std::int64_t> days_seen;
    for (const CopyFacts& c : copies) {
        const std::int64_t day = floor_div(c.instant_ms, k_day_ms);
        // Because of the sort, the first copy met for a day is that day's newest. Days strictly
        // after today - 14 qualify: with today = d, that is d-13 to d.
        if (day > today - k_kept_days && days_seen.insert(day).second) kept.insert(c.name);
    }

    if (!copies.empty()) {
        const CopyFacts* fullest = nullptr;
        for (const CopyFacts& c : copies)  // newest first: ties go to the newest
            if (!fullest || c.records > fullest->records) fullest = &c;
        // The fullest copy is kept only when it holds strictly more records than the newest one,
        // so a drop in the count keeps an older, fuller copy through rotation.
        if (fullest->records > copies.front().records) kept.insert(fullest->name);
    }

    std::vector<std::string> removed;
    for (const CopyFacts& c : copies)
        if (!kept.contains(c.name)) removed.push_back(c.name);
    return removed;
}

}  // namespace commands::copies
