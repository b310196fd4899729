/*
 * Tests pack and property loading against files written into a scratch directory that each test
 * makes its working directory. `SetUp` moves into a per-process temporary directory, and
 * `writePack` builds packs with `PackFile::write`, so `GameResources` reads files named relative
 * to it. The tests cover four areas: entry and text lookup, named errors for a missing pack or
 * entry, refusal of damaged packs and remembering them, and the key/string records of the
 * properties file `p`.
 */
#include "game/resources/GameResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "java/io/DataWriter.h"
#include "java/lang/Exceptions.h"

namespace {

using game::format::PackFile;
using game::format::TextEntry;
using game::resources::GameResources;

class GameResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = std::filesystem::current_path();
        // The process id in the name keeps concurrently running test binaries out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("resources-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The old working directory is restored before `remove_all`, so the process is never left
        // inside a deleted directory.
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
    }
    static void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void writePack(const std::string& name, const std::vector<std::vector<std::uint8_t>>& entries) {
        writeFile(name, PackFile::write(entries));
    }
    std::filesystem::path oldDir_, dir_;
    // gtest builds a new fixture for each test, so no held pack or failure list carries over
    // between tests.
    GameResources resources_;
};

TEST_F(GameResourcesTest, PacksEntriesAndTexts) {
    writePack("r3", {{1, 2, 3}, {}, {9, 8}, {}});
    writePack("l0_0", {TextEntry::encode("zero"), TextEntry::encode("Tidepool\\nDash")});
    // An id's high 16 bits pick pack `r<n>` and the low 16 bits pick the entry: 0x30002 is entry 2
    // of `r3`.
    EXPECT_EQ(resources_.bytes(0x30000), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(resources_.bytes(0x30002), (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(resources_.bytes(0x30003), std::vector<std::uint8_t>{});  // empty last entry
    // A negative id gives no value rather than an exception.
    EXPECT_FALSE(resources_.bytes(-1).has_value());
    EXPECT_EQ(resources_.stream(0x30000)->in().readUnsignedByte(), 1);
    // The pack held is not read again.
    std::filesystem::remove("r3");
    // This succeeds although the file is gone, because `r3` is still the pack held.
    EXPECT_TRUE(resources_.loadPack("r3"));
    EXPECT_EQ(resources_.text(1), "Tidepool\\nDash");
    EXPECT_EQ(resources_.packName(), "l0_0");
    // Only -1 is treated as absent here; -2 yields an empty string.
    EXPECT_EQ(resources_.text(-2), "");
    EXPECT_FALSE(resources_.text(-1).has_value());
    EXPECT_FALSE(resources_.text(57).has_value());  // beyond the pack: null, not a crash
    // The previous pack is gone once another was read.
    EXPECT_FALSE(resources_.loadPack("r3"));
    resources_.dropPackCache();
    EXPECT_FALSE(resources_.packName().has_value());
}

TEST_F(GameResourcesTest, MissingPacksAndEntriesAreNamedErrors) {
    try {
        // Pack `r5` was never written, so the message must name both the pack and the full id.
        resources_.bytes(0x50004);
        FAIL();
    } catch (const java::io::IOException& e) {
        EXPECT_NE(e.getMessage().find("pack r5"), std::string::npos);
        EXPECT_NE(e.getMessage().find("0x50004"), std::string::npos);
    }
    writePack("r2", {{1}, {2}});
    try {
        // `r2` has entries 0 and 1 only.
        resources_.bytes(0x20002);
        FAIL();
    } catch (const java::lang::ArrayIndexOutOfBoundsException& e) {
        EXPECT_NE(e.getMessage().find("entry 2 is not in pack r2"), std::string::npos);
    }
}

// Whatever is wrong with a pack, it is refused whole, noted once with the
// reason and never read again, even when the file is mended meanwhile.
TEST_F(GameResourcesTest, DamagedPacksAreRefusedAndRemembered) {
    const auto good = PackFile::write({{1, 2}, {3}});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    auto longer = good;
    longer.push_back(0);
    const std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
    auto backwards = good;
    backwards[15] = 9;  // entry 1 starts before entry 0
    const std::vector<Case> cases = {
        {"r1", {0, 0, 1}, "3 bytes, no header"},
        {"r2", shorter, "header says 19 bytes, file has 18"},
        {"r3", longer, "header says 19 bytes, file has 20"},
        {"r4", backwards, "entry 0x1 starts at 9"},
    };
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        // The damaged bytes are refused; rewriting good bytes below must not make the second load
        // succeed.
        EXPECT_FALSE(resources_.loadPack(c.name)) << c.name;
        writeFile(c.name, good);
        EXPECT_FALSE(resources_.loadPack(c.name)) << c.name;
    }
    // `r6` is never written, so it becomes the final failure, with reason "missing".
    EXPECT_FALSE(resources_.loadPack("r6"));
    // Each damaged pack is recorded once despite two load attempts, giving four cases plus `r6`.
    ASSERT_EQ(resources_.failedPacks().size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(resources_.failedPacks()[i].name, cases[i].name);
        // `rfind(prefix, 0) == 0` checks that the reason starts with the expected text and allows
        // further detail after it.
        EXPECT_EQ(resources_.failedPacks()[i].why.rfind(cases[i].why, 0), 0u) << resources_.failedPacks()[i].why;
    }
    EXPECT_EQ(resources_.failedPacks().back().why, "missing");
    EXPECT_FALSE(resources_.packName().has_value());
}

TEST_F(GameResourcesTest, PropertiesFileRecords) {
    java::io::DataWriter w;
    w.writeByte(3);
    w.writeUTF("three");
    w.writeByte(7);
    w.writeUTF("seven");
    w.writeByte(3);
    w.writeUTF("again");
    // Reading stops at this key, so the record for key 1 after it is never read.
    w.writeByte(40);  // outside 1..22: the end
    w.writeByte(1);
    w.writeUTF("never");
    writeFile("p", w.bytes());
    resources_.load();
    // Key 3 appears twice and the later record wins.
    EXPECT_EQ(resources_.property(3), "again");
    EXPECT_EQ(resources_.property(7), "seven");
    EXPECT_FALSE(resources_.property(1).has_value());
    // 23 lies outside the key range 1..22.
    EXPECT_FALSE(resources_.property(23).has_value());
}

}  // namespace
