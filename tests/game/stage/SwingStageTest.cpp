// The swing stage played on purpose-made maps: strikes that bank, splat or
// bounce, misses that cost nothing, the queue per unlock mask, power-ups
// handed to the launch being banked, bonus levels, the end of the queue
// and the requests the stage leaves for its host.
#include "SwingFixture.h"
#include "game/MainCanvas.h"
#include "game/ui/PanelWindow.h"
#include "game/world/FixedMath.h"
#include "game/world/TileCollision.h"

namespace game::stage {
namespace {

using testing::Level;
using testing::SwingTest;
using world::GameWorld;

const SwingStage::State& stage() { return gametest::testGame().swing; }

TEST_F(SwingTest, QueueFollowsTheUnlocksAndSizesTheBank) {
    const struct {
        int unlocks, queue;
    } cases[] = {{0, 7}, {SwingStage::kUnlockNine, 9}, {SwingStage::kUnlockThreeMore, 10}, {SwingStage::kUnlockNine | SwingStage::kUnlockThreeMore, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocks);
        play(Level{}, c.unlocks);
        EXPECT_EQ(stage().shotsLeft, c.queue);
        EXPECT_EQ(gametest::testGame().launchBank.smash.size(), static_cast<std::size_t>(c.queue + 1));
        EXPECT_EQ(gametest::testGame().launchBank.aims.size(), static_cast<std::size_t>(c.queue + 1));
        // The first character in play is taken from the queue.
        untilInPlay();
        EXPECT_EQ(stage().shotsLeft, c.queue - 1);
    }
}

// FIRE at a character hanging where the bat passes: what the drop ends in
// depends on what lies above it.
TEST_F(SwingTest, ScriptedStrikesBankSplatOrBounce) {
    const struct {
        const char* name;
        Level level;
        int banked, rating, marks;
        bool bounced;
    } cases[] = {
        {"open sky", Level{}, 1, SwingStage::OUT, 0, false},
        {"a flat ceiling", Level{}.row(4, "##########", 3), 0, SwingStage::SPLAT, 1, false},
        {"a breakable ceiling", Level{}.row(4, "cccccccccc", 3), 0, SwingStage::SPLAT, 0, false},
        {"a slope, then the floor", Level{}.row(6, "uuuvvv", 5), 0, SwingStage::SPLAT, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.level);
        untilInPlay();
        const int queued = stage().shotsLeft;
        strikeAndWait();
        EXPECT_EQ(gametest::testGame().launchBank.banked, c.banked);
        EXPECT_EQ(stage().dropRating, c.rating);
        EXPECT_EQ(stage().firstBounceUsed, c.bounced);
        int marks = 0;
        for (const auto& d : stage().decals) marks += d.picture != 0;
        EXPECT_EQ(marks, c.marks);
        // Every struck character is used up; the next one comes.
        untilInPlay();
        EXPECT_EQ(stage().shotsLeft, queued - 1);
    }
}

// A character that falls past without being struck is dropped again: the
// queue keeps its size and nothing is banked.
TEST_F(SwingTest, MissesCostNothing) {
    Level l;
    l.mode = SwingStage::FALL;
    l.dropCol = 18;  // far from the bat
    l.row(16, "..", 17);  // a gap in the floor below the drop point
    l.row(17, "..", 17).row(18, "..", 17);
    play(l);
    untilInPlay();
    const int queued = stage().shotsLeft;
    for (int drop = 0; drop < 3; ++drop) {
        fire();
        for (int t = 0; t < 6000 && !stage().hidden; t += 20) SwingStage::update(gametest::testGame(), 20);
        ASSERT_TRUE(stage().hidden);
        EXPECT_EQ(stage().dropRating, SwingStage::NO_RATING);
        untilInPlay();
        EXPECT_EQ(stage().shotsLeft, queued);
    }
    EXPECT_EQ(gametest::testGame().launchBank.banked, 0);
}

// The targets' power-ups go to the launch the character banks, at its
// index; the aim target gives two charges only with its own unlock.
TEST_F(SwingTest, PowerUpsGoToTheLaunchBeingBanked) {
    const int both = SwingStage::kUnlockSmashTarget | SwingStage::kUnlockAimTarget;
    const struct {
        int unlocks;
        bool smash;
        int aims;
    } cases[] = {{both, true, 1}, {both | SwingStage::kUnlockDoubleAim, true, 2}, {SwingStage::kUnlockSmashTarget, true, 0}, {0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocks);
        Level l;
        // Both targets on the way the struck character flies (up and right).
        l.extra = {{16, {9, 6, 0, 0}}, {17, {10, 3, 0, 0}}};
        play(l, c.unlocks);
        // Two launches banked before this one.
        gametest::testGame().launchBank.banked = 2;
        untilInPlay();
        strikeAndWait();
        const LaunchBank& bank = gametest::testGame().launchBank;
        ASSERT_EQ(bank.banked, 3);
        EXPECT_EQ(bank.smash[2] != 0, c.smash);
        EXPECT_EQ(bank.aims[2], c.aims);
        EXPECT_EQ(bank.smash[0] + bank.smash[1] + bank.aims[0] + bank.aims[1], 0);
        EXPECT_EQ(stage().dropRating, c.smash ? SwingStage::TARGET_OUT : SwingStage::OUT);
        // Out of play, a character where a target stands touches nothing.
        auto& ws = gametest::testGame().world;
        ASSERT_TRUE(stage().hidden);
        ws.swing.smashTargetX = ws.swing.aimTargetX = ws.character.sprite.x >> 16;
        ws.swing.smashTargetY = ws.swing.aimTargetY = ws.character.sprite.y >> 16;
        SwingStage::update(gametest::testGame(), 20);
        EXPECT_EQ(gametest::testGame().launchBank.smash[3] + gametest::testGame().launchBank.aims[3], 0);
    }
}

// A bonus level keeps its bonus objects; the struck character breaks those
// in its way and the level is graded by them, ending once.
TEST_F(SwingTest, BonusLevelsAreGradedByTheObjectsBroken) {
    const struct {
        std::vector<std::array<int, 2>> objects;  // cells
        int target, broken, stars;
    } cases[] = {
        {{{8, 9}, {10, 4}, {11, 2}}, 2, 3, 3},   // all in the way: straight to the results
        {{{8, 9}, {10, 4}, {20, 2}}, 2, 2, 2},   // one out of reach
        {{{20, 6}, {21, 4}, {22, 2}}, 1, 0, 0},  // none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        Level l;
        l.bonus = true;
        l.target = c.target;
        for (const auto& o : c.objects) l.extra.push_back({8, {10, o[0], o[1]}});
        play(l);
        EXPECT_EQ(GameWorld::placedBonus(gametest::testGame()), 3);
        untilInPlay();
        strikeAndWait();
        EXPECT_EQ(GameWorld::destroyedBonus(gametest::testGame()), c.broken);
        // Drops go on until the queue is empty, unless everything is broken.
        for (int t = 0; t < 60000 && stage().swingPhase < SwingStage::BONUS_PENDING; t += 20) {
            if (!stage().hidden && !stage().batted) fire();
            SwingStage::update(gametest::testGame(), 20);
        }
        run(40);
        ASSERT_EQ(stage().swingPhase, SwingStage::BONUS_RESULTS);
        EXPECT_EQ(GameWorld::destroyedBonus(gametest::testGame()), c.broken);
        EXPECT_EQ(SwingStage::bonusStars(gametest::testGame()), c.stars);
        EXPECT_EQ(SwingStage::bonusScore(gametest::testGame()), 5 * c.broken);
        // The results count as the HUD does (popped/goal) and show the score
        // and a prompt, as the crash stage's do.
        std::vector<std::string> lines;
        const auto& panel = gametest::testGame().swing.resultsPanel;
        for (int i = 0; i < panel.itemCount(); ++i)
            if (panel.item(i).label) lines.push_back(*panel.item(i).label);
        const auto shows = [&](const std::string& tail) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(tail); });
        };
        EXPECT_TRUE(shows(" " + std::to_string(c.broken) + "/" + std::to_string(c.target)));
        EXPECT_TRUE(shows(" " + std::to_string(5 * c.broken)));
        EXPECT_GE(lines.size(), 4u);
        // FIRE before the panel and its prompt show does nothing; held
        // over many frames once they do, it ends the level once.
        SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_PRESSED);
        SwingStage::update(gametest::testGame(), 20);
        EXPECT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::NONE);
        SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_RELEASED);
        run(game::PanelWindow::kGrowMs);
        SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_PRESSED);
        int ends = 0;
        for (int i = 0; i < 20; ++i) {
            SwingStage::update(gametest::testGame(), 20);
            ends += SwingStage::takeRequest(gametest::testGame()) == Stage::Request::LEVEL_END;
            SwingStage::key(gametest::testGame(), SwingStage::kCommandOk, GameMidlet::KEY_COMMAND);
        }
        EXPECT_EQ(ends, 1);
    }
}

// The last drop decides: nothing banked opens the failure panel, whose
// FIRE restarts the stage; launches banked wait 2.5 s for the crash stage.
TEST_F(SwingTest, TheEndOfTheQueue) {
    play(Level{}.row(4, "##########", 3));
    for (int drop = 0; drop < 7; ++drop) {
        untilInPlay();
        strikeAndWait();
    }
    run(40);
    EXPECT_EQ(stage().swingPhase, SwingStage::FAILED);
    EXPECT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::NONE);
    // A FIRE still meant for the last drop does not retry unseen.
    SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_PRESSED);
    run(20);
    SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_RELEASED);
    EXPECT_EQ(stage().swingPhase, SwingStage::FAILED);
    run(game::PanelWindow::kGrowMs);
    SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_PRESSED);
    run(20);
    SwingStage::key(gametest::testGame(), '5', GameMidlet::KEY_RELEASED);
    EXPECT_EQ(stage().swingPhase, SwingStage::INTRO);
    EXPECT_EQ(stage().shotsLeft, 7);

    // Retry from the panel's softkey, then back to the level select.
    play(Level{}.row(4, "##########", 3));
    gametest::testGame().swing.shotsLeft = 0;
    SwingStage::endDrop(gametest::testGame(), true);
    SwingStage::key(gametest::testGame(), SwingStage::kCommandLevels, GameMidlet::KEY_COMMAND);
    EXPECT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::LEVEL_SELECT);

    play(Level{});
    for (int drop = 0; drop < 7; ++drop) {
        untilInPlay();
        strikeAndWait();
    }
    EXPECT_EQ(gametest::testGame().launchBank.banked, 7);
    EXPECT_EQ(stage().swingPhase, SwingStage::END_WAIT);
    int requests = 0, firstAt = -1;
    for (int frame = 1; frame <= 300; ++frame) {
        SwingStage::update(gametest::testGame(), 20);
        if (SwingStage::takeRequest(gametest::testGame()) != Stage::Request::CRASH_STAGE) continue;
        if (++requests == 1) firstAt = frame * 20;
    }
    EXPECT_EQ(requests, 1);
    EXPECT_GE(firstAt, SwingStage::kEndWaitMs);
}

// Pause in play, and keys that only change held bits.
TEST_F(SwingTest, PauseAndHeldKeys) {
    play(Level{});
    SwingStage::key(gametest::testGame(), SwingStage::kCommandPause, GameMidlet::KEY_COMMAND);
    EXPECT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::PAUSE);
    EXPECT_EQ(SwingStage::takeRequest(gametest::testGame()), Stage::Request::NONE);
    SwingStage::key(gametest::testGame(), '4', GameMidlet::KEY_PRESSED);
    SwingStage::key(gametest::testGame(), '8', GameMidlet::KEY_PRESSED);
    EXPECT_EQ(stage().heldBits, SwingStage::kHeldLeft | SwingStage::kHeldDown);
    EXPECT_FALSE(stage().fireDown);
    SwingStage::key(gametest::testGame(), '4', GameMidlet::KEY_RELEASED);
    EXPECT_EQ(stage().heldBits, SwingStage::kHeldDown);
}

// The hanging motion repeats over the clock's period for any drop speed,
// so wrapping the clock there keeps it continuous however long it runs.
TEST_F(SwingTest, TheSwingClockWrapsWithoutAJump) {
    Level l;
    l.mode = SwingStage::PENDULUM;
    l.spread = 40;
    for (int speed : {1, 68, 333, -250, 32767}) {
        SCOPED_TRACE(speed);
        l.speed = speed;
        play(l);
        auto& s = gametest::testGame().swing;
        s.swingClock = SwingStage::kClockPeriod - 7;
        SwingStage::moveHoldPoint(gametest::testGame(), 0);
        const int before = s.swingAngle;
        SwingStage::moveHoldPoint(gametest::testGame(), 14);
        const int expected = static_cast<int>((std::int64_t{speed} * (SwingStage::kClockPeriod + 7) / 100) & 255);
        EXPECT_EQ(s.swingAngle, expected) << before;
        EXPECT_LT(s.swingClock, SwingStage::kClockPeriod);
        for (int i = 0; i < 100000; ++i) SwingStage::moveHoldPoint(gametest::testGame(), 200);  // 5.5 hours
        EXPECT_GE(s.swingClock, 0);
        EXPECT_LT(s.swingClock, SwingStage::kClockPeriod);
    }
}

// A drop mode is explained on the first level that has it, but never over
// the very first hint; the first splat says why.
TEST_F(SwingTest, NewDropModesAndTheFirstSplatAreExplainedOnce) {
    auto& flags = gametest::testGame().progress.progressFlags;
    const std::size_t first = 1, rope = SwingStage::kRopeHintFlag, splat = SwingStage::kSplatHintFlag;
    flags[first] = flags[rope] = flags[splat] = false;
    const Level ceiling = Level{}.row(4, "##########", 3);  // every strike splats
    play(ceiling);
    EXPECT_TRUE(flags[first]);
    EXPECT_FALSE(flags[rope]) << "one hint a start";
    play(ceiling);
    EXPECT_TRUE(flags[rope]);
    EXPECT_TRUE(Popup::visible(gametest::testGame()));
    untilInPlay();
    strikeAndWait();
    EXPECT_EQ(stage().dropRating, SwingStage::SPLAT);
    EXPECT_TRUE(flags[splat]);
    EXPECT_TRUE(Popup::visible(gametest::testGame()));
}


}  // namespace
// Back from the pause menu (whose Back is still on the right) the stage's
// "Menu" stands where it stood before, on the left.
TEST_F(SwingTest, MenuLabelStaysPutAfterThePauseMenu) {
    game::MainCanvas::defineCommand(gametest::testGame(), SwingStage::kCommandPause, 51, 2);
    game::MainCanvas::defineCommand(gametest::testGame(), 5, 48, 2);
    play(Level{});
    untilInPlay();
    game::MainCanvas::clearSoftkeys(gametest::testGame());
    game::MainCanvas::setSoftkey(gametest::testGame(), 5, 3);
    SwingStage::enter(gametest::testGame(), true);
    EXPECT_EQ(gametest::testGame().canvas.leftCommand, SwingStage::kCommandPause);
    EXPECT_EQ(gametest::testGame().canvas.rightCommand, -1);
}

}  // namespace game::stage
