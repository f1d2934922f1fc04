/*
 * Tests the packaged web files. It checks find_packaged's lookup order on a small hand-made table,
 * and that it returns null only when the index page is missing as well. It also checks that the
 * built table matches the dist folder byte for byte, that decompress refuses corrupt data, and
 * that the index page carries its expected text.
 */
#include "app/packaged_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A tiny table of uncompressed-looking entries: lookup does not decompress.
const std::uint8_t k_dummy[] = {0};
// Paths are in ascending order, as the round-trip test requires of the built table.
const app::PackagedEntry k_table[] = {
    {"/aide.html", k_dummy, 1},  {"/assets/app.js", k_dummy, 1}, {"/docs/index.html", k_dummy, 1},
    {"/index.html", k_dummy, 1}, {"/notes", k_dummy, 1},         {"/notes.html", k_dummy, 1},
};

TEST(PackagedFiles, LookupOrder) {
    const struct {
        const char* request;
        const char* found;
    } cases[] = {
        {"/assets/app.js", "/assets/app.js"},  // the path as given
        {"/aide", "/aide.html"},               // then + ".html"
        {"/docs", "/docs/index.html"},         // then + "/index.html"
        {"/notes", "/notes"},                  // the exact path wins over + ".html"
        {"/assets/absent.js", "/index.html"},  // then index.html
        {"/", "/index.html"},
        {"", "/index.html"},
    };
    for (const auto& c : cases) {
        const auto* entry = app::find_packaged(k_table, c.request);
        // ASSERT stops the case before the dereference below when no entry is found.
        ASSERT_NE(entry, nullptr) << c.request;
        EXPECT_EQ(entry->path, c.found) << c.request;
    }
}

TEST(PackagedFiles, MissingOnlyWhenIndexIsAbsentToo) {
    const app::PackagedEntry no_index[] = {{"/a.js", k_dummy, 1}};
    // Without an index page an unknown path has nothing to fall back on, and an empty table finds
    // nothing at all.
    EXPECT_EQ(app::find_packaged(no_index, "/b.js"), nullptr);
    EXPECT_EQ(app::find_packaged({}, "/index.html"), nullptr);
}

TEST(PackagedFiles, EveryEntryRoundTripsToTheBuiltFile) {
    const std::filesystem::path dist = VORELA_DIST_DIR;
    const auto table = app::packaged_table();
    ASSERT_FALSE(table.empty());
    std::size_t files_in_dist = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dist))
        if (e.is_regular_file()) ++files_in_dist;
    // Each regular file under the dist folder needs exactly one entry; strictly increasing paths
    // also rule out duplicates.
    EXPECT_EQ(table.size(), files_in_dist);
    for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].path, table[i].path);

    for (const auto& entry : table) {
        const auto bytes = app::decompress(entry);
        ASSERT_TRUE(bytes) << entry.path;
        // The leading "/" is dropped before joining, because appending an absolute path with /
        // would replace the dist folder.
        std::ifstream in(dist / std::string(entry.path.substr(1)), std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(*bytes, expected) << entry.path;
    }
}

TEST(PackagedFiles, CorruptDataIsReportedNotReturned) {
    const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0x00, 0x12};
    EXPECT_FALSE(app::decompress({"/x", garbage, sizeof garbage}));
}

TEST(PackagedFiles, IndexPageHasThePageFacts) {
    const auto page = app::read_packaged("/index.html");
    ASSERT_TRUE(page);
    for (const char* needle :
         {"<title>VORELA Kadenzo — Application hors ligne VORELA</title>", "lang=\"fr\"", "data-theme=\"clair\"",
          "#1D3F91", "Chargement de VORELA Kadenzo...", "Content-Security-Policy"})
        EXPECT_NE(page->bytes.find(needle), std::string::npos) << needle;
}

}  // namespace
