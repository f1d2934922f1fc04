/*
 * Tests the copy helpers. It covers copies_to_remove's rotation, which keeps the ten newest
 * copies, one per day over fourteen days, and the fullest old copy when the newest holds fewer
 * records. It also covers the header line's write and read-back, the check of copy file names and
 * the cut of text to complete UTF-8 sequences. Every time is relative to the fixed k_now, so
 * results never depend on the clock.
 */
#include "commands/copies.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace commands::copies;

constexpr std::int64_t k_hour = 3'600'000;
// 2026-12-14T12:00:00Z.
constexpr std::int64_t k_now = 1'797'249'600'000;

// A fixed suffix makes names differ only by their time.
std::string name_at(std::int64_t ms) { return copy_name(ms, "0123abcd"); }

// Copies every `step` hours from `hours_ago` up to now, with record counts.
std::vector<CopyFacts> series(std::int64_t hours_ago, std::int64_t step, std::int64_t records) {
    std::vector<CopyFacts> out;
    // Counts down from hours_ago to 0 inclusive: series(9, 1, 5) gives ten copies 9, 8, ... 0
    // hours back, and series(480, 12, ...) gives 41.
    for (std::int64_t h = hours_ago; h >= 0; h -= step)
        out.push_back({name_at(k_now - h * k_hour), k_now - h * k_hour, records});
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(CopyRotation, KeepsTheNewestTenThenOnePerDayForFourteenDays) {
    struct Case {
        const char* what;
        std::vector<CopyFacts> copies;
        std::vector<std::string> removed;
    };
    const auto two_a_day = series(20 * 24, 12, 100);  // 41 copies over 20 days
    std::vector<std::string> expected_two_a_day;
    // Kept: the ten newest (the last five days), then one copy (the newest,
    // at noon) of each of the days up to 13 days back; the midnight copies
    // of those days go, and everything of days 14 to 20.
    for (const CopyFacts& c : two_a_day) {
        const std::int64_t hours_ago = (k_now - c.instant_ms) / k_hour;
        // The ten newest are 0, 12, ... 108 hours back; the noon copies are 0, 24, ... 312 hours
        // back, fourteen of them, five already among the ten.
        const bool newest_ten = hours_ago <= 9 * 12;
        const bool noon_of_last_14_days = hours_ago % 24 == 0 && hours_ago <= 13 * 24;
        if (!newest_ten && !noon_of_last_14_days) expected_two_a_day.push_back(c.name);
    }
    const Case cases[] = {
        {"nothing", {}, {}},
        {"ten copies of one hour", series(9, 1, 5), {}},
        {"eleven copies of one day: the oldest goes", series(10, 1, 5), {name_at(k_now - 10 * k_hour)}},
        {"two a day over twenty days", two_a_day, expected_two_a_day},
    };
    // Both sides are sorted because the test does not fix the order in which names come back.
    for (const Case& c : cases) EXPECT_EQ(sorted(copies_to_remove(c.copies, k_now)), sorted(c.removed)) << c.what;
    // 41 copies minus the ten newest minus the nine older noon copies leaves 22 removed.
    EXPECT_EQ(expected_two_a_day.size(), 41u - 10u - 9u);  // days 5..13 keep their noon copy
}

TEST(CopyRotation, NeverRemovesTheFullestCopyWhenTheNewestHoldsFewerRecords) {
    struct Case {
        const char* what;
        std::int64_t old_records;  // the copy of 18 days ago
        std::int64_t newest_records;
        bool old_kept;
    };
    const Case cases[] = {
        {"records lost since: the fuller old copy stays", 5000, 12, true},
        {"same count: it goes", 5000, 5000, false},
        {"fewer records then: it goes", 10, 5000, false},
    };
    for (const Case& c : cases) {
        // Ten recent copies holding newest_records, plus two copies past the fourteen days: the
        // old one and, an hour before it, one holding a single record fewer.
        auto copies = series(9, 1, c.newest_records);
        const std::int64_t old_ms = k_now - 18 * 24 * k_hour;
        copies.push_back({name_at(old_ms), old_ms, c.old_records});
        copies.push_back({name_at(old_ms - k_hour), old_ms - k_hour, c.old_records - 1});
        const auto removed = copies_to_remove(copies, k_now);
        EXPECT_EQ(std::find(removed.begin(), removed.end(), name_at(old_ms)) == removed.end(), c.old_kept) << c.what;
        // The slightly smaller old copy always goes, even when it too holds more than the newest,
        // so only the fullest one is kept.
        EXPECT_NE(std::find(removed.begin(), removed.end(), name_at(old_ms - k_hour)), removed.end()) << c.what;
    }
}

TEST(CopyFiles, HeaderNamesAndPiecesReadBack) {
    Header h;
    h.instant_ms = k_now + 123;
    h.organisation = "Studio Élan";
    h.records = {{"module1", 3}, {"module5", 12}};
    const std::string line = header_line(h);
    std::size_t length = 0;
    // A body appended after the line shows that length stops at the end of the header line.
    const auto back = parse_header(line + "{\"application\":1}", length);
    ASSERT_TRUE(back);
    EXPECT_EQ(length, line.size());
    EXPECT_EQ(back->organisation, "Studio Élan");
    EXPECT_EQ(back->total(), 15);
    EXPECT_EQ(iso_instant(h.instant_ms), "2026-12-14T12:00:00.123Z");
    EXPECT_EQ(iso_instant(0), "1970-01-01T00:00:00.000Z");

    // Malformed headers, each refused: empty text, a plain object, an object with only instant_ms,
    // a body that is not JSON, a record name with "../", and a line with an empty record map and
    // no closing line feed.
    for (const char* bad : {"", "{}", "VORELA-COPIE 1 {\"instant_ms\":1}\n", "VORELA-COPIE 1 pas du json\n",
                            "VORELA-COPIE 1 {\"fiches\":{\"../x\":1},\"instant_ms\":1,\"nomOrganisme\":\"\"}\n",
                            "VORELA-COPIE 1 {\"fiches\":{},\"instant_ms\":1,\"nomOrganisme\":\"\"}"})
        EXPECT_FALSE(parse_header(bad, length)) << bad;

    EXPECT_TRUE(is_copy_name(name_at(k_now)));
    // Refused names: a one-digit time, a path prefix, upper-case hex, a partial-write suffix, a
    // temporary file name and a slash inside the name.
    for (const char* bad :
         {"copie-1-0123abcd.json", "../copie-1797249600000-0123abcd.json", "copie-1797249600000-0123ABCD.json",
          "copie-1797249600000-0123abcd.json.partiel", ".ecriture-x.partiel", "copie-1797249600000-0123abc/.json"})
        EXPECT_FALSE(is_copy_name(bad)) << bad;

    const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC";
    struct Cut {
        std::string text;
        std::size_t kept;
    } cuts[] = {{"abc", 3},
                {"ab" + e_acute, 4},
                {"ab" + e_acute.substr(0, 1), 2},
                {"a" + euro.substr(0, 2), 1},
                {"a" + euro, 4},
                {"", 0}};
    // kept is the byte count up to the last complete sequence: "ab" plus the first byte of é keeps
    // 2, and "a" plus two of the euro sign's three bytes keeps 1.
    for (const Cut& c : cuts) EXPECT_EQ(utf8_complete_prefix(c.text), c.kept) << c.text;
}

}  // namespace
