// What the level file tells the level select and the briefing: each
// level's goal and what it brings first, from a small file of four levels.
#include "FlowTestSupport.h"
#include "game/flow/LevelFacts.h"
#include "game/format/LevelFile.h"

namespace {

using game::flow::LevelFacts;
using game::format::LevelFile;
using game::format::LevelMap;
using game::format::LevelRecord;

LevelMap map(std::vector<LevelRecord> records) {
    LevelMap m;
    m.cols = m.rows = 1;
    m.cells = {0};
    m.records = std::move(records);
    return m;
}
LevelRecord header(int kind, int target) { return {LevelFile::Header, {0, 0, 0, kind, target, 0, 0}}; }
LevelRecord drop(int mode) { return {LevelFile::Drop, {0, 0, 0, 0, mode}}; }
LevelRecord object(int sub) { return {LevelFile::Object, {sub, 0, 0}}; }
LevelRecord row(int level, int theme, int swing, int crash) { return {LevelFile::LevelRow, {level, 0, theme, swing, crash}}; }

// 1: falling, shells and bottles; 2: the same, a new theme and a bumper;
// 3: a bonus level (bubbles); 4: a pendulum, oysters, sea glass,
// sandcastles and the finale, more than is named.
std::vector<std::uint8_t> file() {
    std::vector<std::optional<LevelMap>> maps(LevelFacts::kTableMap + 1);
    maps[1] = map({header(0, 0), drop(0)});
    maps[2] = map({header(0, 2), object(0), object(3), object(3)});
    maps[3] = map({header(0, 1), object(0), object(3), {LevelFile::Bumper, {0, 0, 0, 0}}});
    maps[4] = map({header(LevelFacts::kBonusKind, 2), drop(1), object(10), object(10), object(10)});
    maps[5] = map({header(0, 0), drop(1)});
    maps[6] = map({header(0, 2), object(2), object(4), object(5), {LevelFile::Finale, std::vector<int>(16, 0)}});
    maps[LevelFacts::kTableMap] = map({row(1, 0, 1, 2), row(2, 1, 1, 3), row(3, 1, 4, 4), row(4, 1, 5, 6)});
    return LevelFile::write(maps);
}

class LevelFactsTest : public flowtest::FlowTest {};

TEST_F(LevelFactsTest, GoalsAndFirstsComeFromTheLevelTableAndItsMaps) {
    LevelFacts::readFile(gametest::testGame(), file());
    const auto& one = LevelFacts::of(gametest::testGame(), 1);
    ASSERT_TRUE(one.known);
    EXPECT_EQ(one.goal, 2);
    EXPECT_EQ(one.all, 3);
    // A bonus level counts its bubbles against the swing map's goal.
    const auto& bonus = LevelFacts::of(gametest::testGame(), 3);
    EXPECT_TRUE(bonus.bonus);
    EXPECT_EQ(bonus.goal, 2);
    EXPECT_EQ(bonus.all, 3);
    EXPECT_FALSE(LevelFacts::of(gametest::testGame(), 5).known);

    using V = std::vector<int>;
    // The first level has no theme before it to differ from.
    EXPECT_EQ(LevelFacts::novelties(gametest::testGame(), 1), (V{LevelFacts::kFirstDropText, LevelFacts::kFirstKindText,
                                           LevelFacts::kFirstKindText + 3}));
    EXPECT_EQ(LevelFacts::novelties(gametest::testGame(), 2), (V{LevelFacts::kFirstThemeText + 1,
                                           LevelFacts::kFirstKindText + LevelFacts::kBumperKind}));
    // The bonus level says so, and not again that it has bubbles.
    EXPECT_EQ(LevelFacts::novelties(gametest::testGame(), 3), (V{LevelFacts::kBonusLevelText, LevelFacts::kFirstDropText + 1}));
    // The pendulum was met on the bonus level; the finale first, then the
    // objects, cut at the limit.
    EXPECT_EQ(LevelFacts::novelties(gametest::testGame(), 4), (V{LevelFacts::kFinaleText, LevelFacts::kFirstKindText + 2,
                                           LevelFacts::kFirstKindText + 4}));
}

TEST_F(LevelFactsTest, AFileThatDoesNotReadLeavesEveryLevelUnknown) {
    const std::vector<std::uint8_t> broken = {0, 0, 0, 0, 9};
    LevelFacts::readFile(gametest::testGame(), broken);
    EXPECT_FALSE(LevelFacts::of(gametest::testGame(), 1).known);
    EXPECT_TRUE(LevelFacts::novelties(gametest::testGame(), 1).empty());
    EXPECT_EQ(LevelFacts::goalLine(gametest::testGame(), 1), "");
    EXPECT_EQ(LevelFacts::newLine(gametest::testGame(), 1), "");
}

}  // namespace
