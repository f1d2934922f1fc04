#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands::copies {

// An automatic copy of the store is one file: a header line, then the
// payload (the page's JSON text, stored as it came). The header carries what
// a listing shows, so listing never reads a whole copy:
//   VORELA-COPIE 1 {"fiches":{...},"instant":"…Z","instant_ms":…,"nomOrganisme":"…"}\n
inline constexpr std::string_view k_header_mark = "VORELA-COPIE 1 ";
inline constexpr std::size_t k_max_header = 4096;
inline constexpr std::size_t k_max_organisation_name = 200;
inline constexpr std::size_t k_max_modules = 16;

// Rotation: the newest copies kept whatever their age, and the number of
// days whose newest copy is kept.
inline constexpr std::size_t k_kept_newest = 10;
inline constexpr std::int64_t k_kept_days = 14;
inline constexpr std::int64_t k_day_ms = 86'400'000;

// Largest piece of a copy read back in one call (the page decodes each
// answer in one task: a small piece keeps that task short), and the age after
// which a write left unfinished (its program stopped mid-copy) is removed.
inline constexpr std::size_t k_read_piece = 256 * 1024;
inline constexpr std::int64_t k_stale_partial_ms = 10 * 60 * 1000;

struct Header {
    std::int64_t instant_ms = 0;
    std::string organisation;
    std::map<std::string, std::int64_t> records;  // module id → count

    std::int64_t total() const;
};

// "2026-12-14T02:19:25.123Z".
std::string iso_instant(std::int64_t ms);

// The header line (with its line break) for these facts; the organisation
// name is cut to its limit on a character boundary.
std::string header_line(const Header& header);

// Reads the header from the first bytes of a file; its length (line break
// included) goes to `length`. Nothing when the bytes are not a copy's.
std::optional<Header> parse_header(std::string_view start, std::size_t& length);

// "copie-<ms, 13 digits or more>-<8 hex digits>.json": the only names the
// commands create, list, read or remove.
std::string copy_name(std::int64_t instant_ms, std::string_view random_hex);
bool is_copy_name(std::string_view name);

// The longest prefix of `text` that does not end inside a UTF-8 sequence.
std::size_t utf8_complete_prefix(std::string_view text);

struct CopyFacts {
    std::string name;
    std::int64_t instant_ms = 0;
    std::int64_t records = 0;
};

// Which copies to remove, given them all: the ten newest stay, so does the
// newest of each of the last fourteen days (UTC); and when some copy holds
// more records than the newest one (records lost since), the fullest of them
// stays too, whatever its age.
std::vector<std::string> copies_to_remove(std::vector<CopyFacts> copies, std::int64_t now_ms);

}  // namespace commands::copies
