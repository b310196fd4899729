// The swing stage drawn in every phase and drop mode for hundreds of
// frames, with the game's own pictures and with none at all; a real level
// played through its setup steps, struck by FIRE at the right moment (found
// by snapshots of the stage), strikes its character in each drop mode.
#include "SwingFixture.h"
#include "game/stage/SwingPainter.h"
#include "game/world/TileCollision.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::stage {
namespace {

using javax::microedition::lcdui::Image;
using testing::Level;
using testing::SwingTest;
using world::GameWorld;

class SwingPaintTest : public SwingTest {
protected:
    void SetUp() override {
        SwingTest::SetUp();
        screen_ = Image::createImage(MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
    }
    // Frames of play with FIRE now and then, each one painted.
    void paintFrames(int frames) {
        auto& g = *screen_->getGraphics();
        for (int i = 0; i < frames; ++i) {
            if (i % 40 == 0) SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_PRESSED);
            if (i % 40 == 3) SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_RELEASED);
            SwingStage::update(gametest::testGame(), 20);
            SwingStage::takeRequest(gametest::testGame());
            SwingStage::paint(gametest::testGame(), g);
        }
    }
    // Every phase in turn: intro and play, the failure panel, the wait
    // for the crash stage, and a bonus level's results.
    void paintEveryPhase(int mode) {
        Level l;
        l.mode = mode;
        l.spread = 30;
        l.speed = 80;
        l.extra = {{16, {7, 6, 0, 0}}, {17, {9, 3, 10, 0}}};
        const int unlocks = 0x1FF;
        play(l, unlocks);
        paintFrames(300);
        gametest::testGame().swing.shotsLeft = 0;
        gametest::testGame().launchBank.banked = 0;
        SwingStage::endDrop(gametest::testGame(), true);
        ASSERT_EQ(gametest::testGame().swing.swingPhase, SwingStage::FAILED);
        paintFrames(100);
        play(l, unlocks);
        gametest::testGame().swing.shotsLeft = 0;
        gametest::testGame().launchBank.banked = 3;
        SwingStage::endDrop(gametest::testGame(), true);
        ASSERT_EQ(gametest::testGame().swing.swingPhase, SwingStage::END_WAIT);
        paintFrames(150);
        l.bonus = true;
        l.target = 1;
        l.extra.push_back({8, {10, 9, 4}});
        play(l, unlocks);
        paintFrames(100);
        gametest::testGame().swing.shotsLeft = 0;
        SwingStage::endDrop(gametest::testGame(), true);
        paintFrames(100);
        EXPECT_EQ(gametest::testGame().swing.swingPhase, SwingStage::BONUS_RESULTS);
    }

    std::shared_ptr<Image> screen_;
};

TEST_F(SwingPaintTest, EveryPhaseAndDropModeDrawsWithoutPictures) {
    dropPictures();
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_NO_THROW(paintEveryPhase(mode));
    }
}

TEST_F(SwingPaintTest, EveryPhaseAndDropModeDrawsWithTheGamePictures) {
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_NO_THROW(paintEveryPhase(mode));
    }
    // The stage's own sprites were there to draw.
    EXPECT_TRUE(gametest::testGame().swing.sprites[SwingStage::BAT_HEAD].getCurrentAnimation());
    EXPECT_TRUE(gametest::testGame().swing.rail.getCurrentAnimation());
}

// A cell that changes during the stage (a block breaking) is drawn anew by
// the next frame, although the camera has not moved.
TEST_F(SwingPaintTest, ABrokenCellIsDrawnAgainAtOnce) {
    Level l;
    play(l, 0);
    auto& g = *screen_->getGraphics();
    SwingStage::paint(gametest::testGame(), g);
    const auto& w = gametest::testGame().world;
    // The cell under the screen's centre, and a wall's code.
    const int col = (w.cameraX + MainCanvas::kScreenWidth / 2) / w.tileWidth;
    const int row = (w.cameraY + MainCanvas::kScreenHeight / 2) / w.tileHeight;
    int wall = 0;
    for (int r = 0; r < w.mapRows && wall == 0; ++r) wall = world::TileCollision::tileAt(gametest::testGame(), 0, r);
    ASSERT_NE(wall, 0);
    ASSERT_NE(world::TileCollision::tileAt(gametest::testGame(), col, row), wall);
    const int x = col * w.tileWidth - w.cameraX, y = row * w.tileHeight - w.cameraY;
    auto cell = [&] {
        std::vector<std::int32_t> rgb(static_cast<std::size_t>(w.tileWidth) * w.tileHeight);
        gametest::testGame().screenBuffer.image().getRGB(rgb, 0, w.tileWidth, x, y, w.tileWidth, w.tileHeight);
        return rgb;
    };
    const auto before = cell();
    world::TileCollision::setTile(gametest::testGame(), col, row, wall);
    SwingStage::paint(gametest::testGame(), g);
    EXPECT_NE(cell(), before);
}

// Without a level file the stage asks to go back to the level select, and
// what it draws meanwhile is harmless.
TEST_F(SwingPaintTest, ALevelThatDoesNotLoadGoesBackToTheLevelSelect) {
    dropPictures();
    EXPECT_FALSE(SwingStage::setupStep(gametest::testGame(), 0));
    EXPECT_TRUE(SwingStage::setupStep(gametest::testGame(), 1));
    EXPECT_NE(out_.str().find("level 1 does not load"), std::string::npos) << out_.str();
    SwingStage::enter(gametest::testGame(), false);
    EXPECT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::LEVEL_SELECT);
    EXPECT_NO_THROW(paintFrames(10));
}

// The bat head's frame stays inside its 32 frames at every angle.
TEST(SwingPainter, BatHeadFrameCoversTheTurn) {
    int low = 99, high = -1;
    for (int a = -512; a <= 512; ++a) {
        const int f = SwingPainter::batHeadFrame(a << 16);
        low = std::min(low, f);
        high = std::max(high, f);
    }
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 31);
}

// The game's first four levels (they bring in the drop modes one by one:
// falling, pendulum, rope, trampoline) as the state machine loads them:
// some moment to press FIRE, found by trying each frame from one snapshot,
// strikes the character, and the falling one of level 1 flies out and
// banks a launch.
TEST_F(SwingPaintTest, GameLevelsAreStruckByAScriptedFire) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        resetGame();
        gametest::testGame().progress = SavedGame::defaultProgress();
        gametest::testGame().progress.progressFlags.fill(true);
        gametest::testGame().progress.selectedLevel = level;
        for (int step = 0; !SwingStage::setupStep(gametest::testGame(), step); ++step) {}
        SwingStage::enter(gametest::testGame(), false);
        ASSERT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::NONE);
        EXPECT_EQ(gametest::testGame().world.swing.dropMode, level - 1);
        untilInPlay();
        const SwingStage::State stageAt = gametest::testGame().swing;
        const GameWorld::State worldAt = gametest::testGame().world;
        bool struck = false;
        int banked = 0;
        for (int wait = 0; wait < 80 && !(struck && (level != 1 || banked)); ++wait) {
            gametest::testGame().swing = stageAt;
            gametest::testGame().world = worldAt;
            run(20 * wait);
            fire();
            for (int t = 0; t < 1000 && !gametest::testGame().swing.batted; t += 20) SwingStage::update(gametest::testGame(), 20);
            struck = gametest::testGame().swing.batted;
            for (int t = 0; struck && t < 6000 && !gametest::testGame().swing.hidden; t += 20) SwingStage::update(gametest::testGame(), 20);
            banked = gametest::testGame().launchBank.banked;
        }
        EXPECT_TRUE(struck);
        if (level == 1) {
            EXPECT_EQ(banked, 1);
        }
    }
}

}  // namespace
}  // namespace game::stage
