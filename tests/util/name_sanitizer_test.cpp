#include "util/name_sanitizer.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NameSanitizer, KeepsOnlySafeSingleComponents) {
    const struct {
        std::string_view name;
        std::string_view expected;
    } cases[] = {
        {"facture-2025_01.pdf", "facture-2025_01.pdf"},
        {"VORELA Kadenzo", "VORELA Kadenzo"},
        {"../rapport.pdf", "_rapport.pdf"},
        {"..\\rapport.pdf", "_rapport.pdf"},
        {"a..b.pdf", "DEFAUT"},
        {"", "DEFAUT"},
        {"   ", "DEFAUT"},
        {"...", "DEFAUT"},
        {".", "DEFAUT"},
        {"..", "DEFAUT"},
        {" .cache. ", "cache"},
        {". a", " a"},  // dots go after the spaces: the order of the steps is kept
        {"/etc/passwd", "_etc_passwd"},
        {"C:\\Windows\\system.ini", "C__Windows_system.ini"},
        {"../../x", "DEFAUT"},  // "_.._x" still holds ".."
        {"é#", "__"},           // one "_" per character, not per byte
        {"reçu été.pdf", "re_u _t_.pdf"},
        {"报告.pdf", "__.pdf"},
        {"\xF0\x9F\x8E\xB5 beat.wav", "_ beat.wav"},  // a four-byte character
        {"a\xFF\xFE"
         "b",
         "a__b"},         // stray bytes count one each
        {"a\xC3", "a_"},  // truncated sequence at the end
        {"\ttab\n", "_tab_"},
        {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        // Windows device names, with or without an extension, in any case.
        {"CON", "_CON"},
        {"con.pdf", "_con.pdf"},
        {"Nul.txt", "_Nul.txt"},
        {"aux .csv", "_aux .csv"},
        {"COM1.json", "_COM1.json"},
        {"lpt9", "_lpt9"},
        {"PRN.tar.gz", "_PRN.tar.gz"},
        {"CONSOLE.pdf", "CONSOLE.pdf"},
        {"COM10.pdf", "COM10.pdf"},
        {"facture CON.pdf", "facture CON.pdf"},
        {"..CON", "_CON"},
    };
    for (const auto& c : cases) EXPECT_EQ(util::sanitize_name(c.name, "DEFAUT"), c.expected) << c.name;
}

}  // namespace
