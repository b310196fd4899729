// The game's own readers take the built data: pack entries and texts
// through MainCanvas, pictures through the image decoder, animations
// through the decoder the sprites use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "support/TestGame.h"
#include "Data.h"
#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/format/AnimationData.h"
#include "game/format/GameFontData.h"
#include "game/format/LevelFile.h"
#include "game/world/GameWorld.h"
#include "game/world/LevelLoader.h"
#include "platform/Console.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

using game::MainCanvas;
using game::format::PackFile;

// The game finds its packs relative to the working directory.
class InResourceDir : public testing::Test {
protected:
    // Saves the working directory, moves into RESOURCE_DIR, resets the shared game and loads the
    // data set from there; a failed directory call stops the test before any check runs.
    void SetUp() override {
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(RESOURCE_DIR), 0);
        gametest::freshGame();
        data_ = content::DataSet::load(".");
    }
    // Resetting the game before returning to the saved directory keeps this test's state from
    // reaching later tests.
    void TearDown() override {
        gametest::freshGame();
        ASSERT_EQ(chdir(previous_), 0);
    }
    // getcwd fills at most 4096 bytes; a longer path makes it return null and fails SetUp.
    char previous_[4096] = {};
    content::DataSet data_;
};

TEST_F(InResourceDir, EveryEntryAndTextReadsTheSame) {
    int entries = 0;
    for (const auto& [name, pack] : data_.packs()) {
        // Text packs are named "l0_" plus a number, all others one letter plus a number. The
        // number after the prefix, together with the entry index, forms the id, so "l0_3" gives 3
        // and "r5" gives 5.
        const bool texts = name.rfind("l0_", 0) == 0;
        const int number = std::stoi(name.substr(texts ? 3 : 1));
        for (int i = 0; i < pack.count(); ++i) {
            const std::int32_t id = PackFile::idOf(number, i);
            const auto e = pack.entry(i);
            if (texts) {
                // For a text entry, the game's lookup must equal TextEntry::decode of the same
                // bytes; for any other entry, the bytes must match exactly.
                EXPECT_EQ(gametest::testGame().resources->text(id), game::format::TextEntry::decode(e)) << i;
            } else {
                const auto bytes = gametest::testGame().resources->bytes(id);
                ASSERT_TRUE(bytes.has_value());
                EXPECT_EQ(*bytes, std::vector<std::uint8_t>(e.begin(), e.end())) << content::hexId(id);
            }
            ++entries;
        }
    }
    // A lower bound on the entries checked, so an empty or partly built data set fails here.
    EXPECT_GT(entries, 900);
    // An id that no pack holds is expected to read as empty text.
    EXPECT_EQ(gametest::testGame().resources->text(-2), "");
}

TEST_F(InResourceDir, PicturesAnimationsFontsAndMapsDecode) {
    int pngs = 0, anims = 0, fonts = 0;
    for (const auto& [name, pack] : data_.packs()) {
        // Only packs whose names begin with 'r' hold the pictures, animations and fonts counted
        // here.
        if (name[0] != 'r') continue;
        const int number = std::stoi(name.substr(1));
        for (int i = 0; i < pack.count(); ++i) {
            const std::int32_t id = PackFile::idOf(number, i);
            const std::string kind = content::sniffKind(name, pack.entry(i));
            SCOPED_TRACE(content::hexId(id));
            if (kind == "png") {
                const auto image = gametest::testGame().resources->image(id);
                ASSERT_NE(image, nullptr);
                EXPECT_GT(image->getWidth(), 0);
                ++pngs;
            } else if (kind == "anim") {
                int slots = 0;
                // The slot callback returns 0, 1, 2, and so on, one number per call; the decoded
                // shorts must number more than six.
                const auto shorts = game::format::AnimationData::decode(pack.entry(i), [&](std::int32_t, int, int, int) { return slots++; });
                EXPECT_GT(shorts.size(), 6u);
                ++anims;
            } else if (kind == "font") {
                EXPECT_FALSE(game::format::GameFontData::decode(pack.entry(i)).glyphs.empty());
                ++fonts;
            }
        }
    }
    EXPECT_EQ(pngs, 13);  // nine fixed pictures and four of the story
    EXPECT_EQ(anims, 162 + 4 + 19 * 4);  // the fixed ids, the barrier, front overlay, results crab and bonus object, the menu item sprites
    EXPECT_EQ(fonts, 4);
    // Entry 0x10002 holds the level maps; every map index below mapCount must read without
    // throwing.
    const auto levels = gametest::testGame().resources->bytes(0x10002);
    ASSERT_TRUE(levels.has_value());
    for (int map = 0; map < game::format::LevelFile::mapCount(*levels); ++map) EXPECT_NO_THROW(game::format::LevelFile::read(*levels, map)) << map;
}

// Every stage map loads through the game's loader as its stage loads it,
// without a line about mended data.
TEST_F(InResourceDir, EveryStageMapLoadsThroughTheGameLoader) {
    using game::world::GameWorld;
    using game::world::LevelLoader;
    std::ostringstream out;
    // Console output goes into out, so the test can require that the loaders print nothing.
    platform::Console::redirect(&out, nullptr);
    gametest::testGame().newWorld();
    // The header map is loaded first and must yield 24 level parameters; the table map then fills
    // levelTable, which the loop indexes.
    LevelLoader::loadLevel(gametest::testGame(), LevelLoader::kHeaderMap, true, LevelLoader::NO_PAD);
    EXPECT_EQ(gametest::testGame().world.levelParams.size(), 24u);
    LevelLoader::loadLevel(gametest::testGame(), LevelLoader::kTableMap, false, LevelLoader::TABLE);
    const auto table = gametest::testGame().world.levelTable;
    int loaded = 0;
    // Levels 1 to 27 index the table directly. row[0] is loaded padded below, and for a level that
    // is not a bonus level, row[1] is loaded padded above and must place at least one target.
    for (int level = 1; level <= 27; ++level) {
        const auto& row = table[static_cast<std::size_t>(level)];
        EXPECT_NO_THROW(LevelLoader::loadLevel(gametest::testGame(), row[0], false, LevelLoader::PAD_BELOW)) << level;
        EXPECT_GE(gametest::testGame().world.mapCols, 21);
        if (!gametest::testGame().world.bonusLevel) {
            EXPECT_NO_THROW(LevelLoader::loadLevel(gametest::testGame(), row[1], false, LevelLoader::PAD_ABOVE)) << level;
            EXPECT_GT(GameWorld::placedTargets(gametest::testGame()), 0) << level;
            GameWorld::resetStats(gametest::testGame());
        }
        ++loaded;
    }
    // Console output is restored before out is examined.
    platform::Console::redirect(nullptr, nullptr);
    EXPECT_EQ(loaded, 27);
    EXPECT_EQ(out.str(), "");
    // A new world leaves no loaded map behind for later tests.
    gametest::testGame().newWorld();
}

}  // namespace
