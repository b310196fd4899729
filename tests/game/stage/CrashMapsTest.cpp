// Every shipped crash map, loaded by the stage's own setup from the built
// data: whenever the character takes off, and whatever power-ups it has,
// the launch ends within a minute of game time and the level is tallied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "support/TestGame.h"
#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/audio/SoundPlayer.h"
#include "game/stage/CrashStage.h"
#include "game/ui/Popup.h"
#include "game/ui/ScreenEffects.h"
#include "game/world/GameWorld.h"
#include "game/world/LevelLoader.h"
#include "platform/Console.h"

namespace game::stage {
namespace {

using world::GameWorld;
using world::LevelLoader;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitized builds run far slower, so they try fewer take-off moments per map.
constexpr int kTakeOffs = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kTakeOffs = 10;
#else
constexpr int kTakeOffs = 40;
#endif
#else
constexpr int kTakeOffs = 40;
#endif
// Milliseconds passed to each `CrashStage::update`.
constexpr int kStep = 40;
// Take-offs spread over the run-up of the widest maps.
constexpr int kLastTakeOffMs = 7800;

class ShippedCrashMaps : public ::testing::Test {
protected:
    void SetUp() override {
        // The working directory is saved so `TearDown` can return to it after `chdir` into
        // `RESOURCE_DIR`, where the built level data is read by relative path.
        ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(chdir(RESOURCE_DIR), 0);
        gametest::freshGame();
        SoundPlayer::setEffectsVolume(gametest::testGame(), 0);
        // A fixed seed makes any failing launch reproducible.
        gametest::testGame().world.random.seed = 1;
        // Console output goes to `out_` so the many launches don't flood the test log.
        platform::Console::redirect(&out_, nullptr);
    }
    void TearDown() override {
        platform::Console::redirect(nullptr, nullptr);
        // Resetting the game again keeps this test's loaded world out of later tests.
        gametest::freshGame();
        ASSERT_EQ(chdir(previous_), 0);
    }
    char previous_[4096] = {};
    std::ostringstream out_;
};

TEST_F(ShippedCrashMaps, EveryLaunchEndsWithinAMinuteAndTheLevelIsTallied) {
    auto& w = gametest::testGame().world;
    auto& s = gametest::testGame().crash;
    auto& progress = gametest::testGame().progress;
    SpriteSheet::initImages(gametest::testGame());
    // The table map fills `levelTable`, which the loop reads to find each level's first map.
    LevelLoader::loadLevel(gametest::testGame(), LevelLoader::kTableMap, false, LevelLoader::TABLE);
    int maps = 0, launches = 0, longest = 0;
    for (int level = 1; level <= format::Progress::kLevels; ++level) {
        LevelLoader::loadLevel(gametest::testGame(), w.levelTable[static_cast<std::size_t>(level)][0], true, LevelLoader::NO_PAD);
        if (w.bonusLevel) continue;
        ++maps;
        // 0x1FF sets all nine unlock bits, so each map is flown both without power-ups and with
        // every one.
        for (int unlocks : {0, 0x1FF}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", unlocks " + std::to_string(unlocks));
            progress.selectedLevel = level;
            progress.unlockMask = unlocks;
            progress.progressFlags.fill(false);
            gametest::testGame().launchBank.banked = 1;
            // One banked launch carrying a smash and two aim charges; the trailing zeros are the
            // unused slot past the last launch.
            gametest::testGame().launchBank.smash = {1, 0};
            gametest::testGame().launchBank.aims = {2, 0};
            int step = 0;
            // `setupStep` is called with increasing step numbers until it reports the setup
            // finished.
            while (!CrashStage::setupStep(gametest::testGame(), step++)) {}
            ASSERT_FALSE(s.loadFailed);
            for (int t = 0; s.phase == CrashStage::INTRO && t < 60000; t += kStep) CrashStage::update(gametest::testGame(), kStep);
            ASSERT_EQ(s.phase, CrashStage::PLAY);
            // Each take-off restores these copies, so every take-off time starts from the same
            // state of the map.
            const GameWorld::State worldAtStart = w;
            const CrashStage::State stageAtStart = s;
            for (int k = 0; k < kTakeOffs; ++k) {
                w = worldAtStart;
                s = stageAtStart;
                // Take-offs spread evenly over 0..7800 ms: with 40 of them, k=1 is 195 ms and k=39
                // is 7605 ms.
                const int takeOff = kLastTakeOffMs * k / kTakeOffs;
                int airborneAt = -1, t = 0;
                // The launch: FIRE to take off, and with aim charges twice
                // more in the air (hang, then let go).
                for (; s.phase == CrashStage::PLAY && w.character.launchMode != CrashStage::STOPPED && t < 120000; t += kStep) {
                    const int clock = s.launchClock;
                    // The first press takes off during the run-up; the two presses at 600 and 1200
                    // ms after becoming airborne start an aim and then release it.
                    const bool fire = (w.character.launchMode == CrashStage::RUN_UP && clock >= takeOff) ||
                                      (airborneAt >= 0 && (clock == airborneAt + 600 || clock == airborneAt + 1200));
                    if (fire) CrashStage::pressFire(gametest::testGame());
                    CrashStage::update(gametest::testGame(), kStep);
                    CrashStage::releaseFire(gametest::testGame());
                    // The clock at the first airborne step anchors the two later presses.
                    if (airborneAt < 0 && w.character.launchMode == CrashStage::AIRBORNE) airborneAt = s.launchClock;
                    longest = std::max(longest, s.launchClock);
                }
                // The launch may overrun its cap by at most one step, since the clock advances in
                // 40 ms updates.
                EXPECT_LE(s.launchClock, CrashStage::kLaunchCapMs + kStep) << "take-off at " << takeOff;
                // The stop, the pan back, a finale, the tally.
                for (t = 0; s.phase != CrashStage::WIPE && s.phase != CrashStage::FAILED && t < 30000; t += kStep)
                    CrashStage::update(gametest::testGame(), kStep);
                // Either result counts as tallied; only a stage stuck before both within 30 s
                // fails.
                EXPECT_TRUE(s.phase == CrashStage::WIPE || s.phase == CrashStage::FAILED) << "take-off at " << takeOff;
                ++launches;
            }
        }
    }
    EXPECT_GE(maps, 20);
    // Every non-bonus map is flown under both unlock sets at each take-off time, e.g. 20 maps × 2
    // × 40 = 1600 launches.
    EXPECT_EQ(launches, maps * 2 * kTakeOffs);
    EXPECT_LE(longest, CrashStage::kLaunchCapMs + kStep);
}

}  // namespace
}  // namespace game::stage
