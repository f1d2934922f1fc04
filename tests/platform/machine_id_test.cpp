/*
 * Checks how the machine identifier is chosen from an ordered list of candidate files. For each
 * test the fixture makes a private temporary folder, writes candidate files into it and removes
 * the folder afterwards. The expectations show that the first candidate whose first line is
 * non-blank after trimming wins. Absent, empty, blank, binary and directory candidates are
 * skipped, and when none qualifies a fixed fallback string is returned.
 */
#include "platform/machine_id.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class MachineId : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing six X characters in place, so the pattern must end with
        // them and its data() buffer must be writable.
        std::string pattern = (fs::temp_directory_path() / "vorela-machine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path write(const std::string& name, const std::string& content) {
        const fs::path file = m_dir / name;
        // Binary mode writes the bytes unchanged, so the embedded NUL, the high byte and any \r
        // reach the file exactly as given.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    fs::path m_dir;
};

TEST_F(MachineId, TakesTheFirstUsableFileElseTheFallback) {
    const auto good = write("a", "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    // The leading and trailing spaces and the \r before the line break must be trimmed away, and
    // only the first line may count.
    const auto other = write("b", "  0123456789abcdef0123456789abcdef \r\nsecond line\n");
    const auto empty = write("c", "");
    const auto blank = write("d", " \n\n");
    const auto binary = write("e", std::string("\x00\x01\xff", 3));
    const auto missing = m_dir / "absent";

    EXPECT_EQ(platform::machine_identifier_from({good, other}), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_EQ(platform::machine_identifier_from({missing, other}), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(platform::machine_identifier_from({empty, blank, binary, good}), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    // A directory passed as a candidate is skipped just like a missing file.
    EXPECT_EQ(platform::machine_identifier_from({missing, empty, m_dir}), "POSTE-LOCAL-FALLBACK");
    EXPECT_EQ(platform::machine_identifier_from({}), "POSTE-LOCAL-FALLBACK");
}

TEST_F(MachineId, IsStableOnThisMachine) {
    // This reads the real system sources, so only non-emptiness and repeatability are checked; the
    // value itself differs from machine to machine.
    const std::string first = platform::machine_identifier();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(platform::machine_identifier(), first);
}

}  // namespace
