// A crash stage in play on a map made for the test: the world from a text
// grid (see WorldFixture), the stage's state set as its setup leaves it,
// sounds off, and helpers that step it and press FIRE.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/Brindle.h"
#include "game/audio/SoundPlayer.h"
#include "game/stage/CrashStage.h"
#include "game/ui/Popup.h"
#include "game/ui/ScreenEffects.h"
#include "world/WorldFixture.h"

namespace game::stage::testing {

class CrashTest : public world::testing::WorldTest {
protected:
    static constexpr int kStep = 40;  // ms, as the stage steps at 20 ms frames

    void SetUp() override {
        WorldTest::SetUp();
        SoundPlayer::setEffectsVolume(gametest::testGame(), 0);
    }
    void TearDown() override {
        WorldTest::TearDown();
    }

    static world::GameWorld::State& world() { return gametest::testGame().world; }
    static CrashStage::State& stage() { return gametest::testGame().crash; }
    static world::GameWorld::Character& character() { return world().character; }

    // The stage in play on the map, the character at the start cell's
    // bottom-left quarter, `banked` launches with their power-ups.
    void play(const std::vector<std::string>& rows, int startCol, int startRow, int banked, int unlocks = 0,
              std::vector<char> smash = {}, std::vector<int> aims = {}) {
        setMap(rows);
        auto& w = world();
        w.startX = (startCol * 40 + 10) << 16;
        w.startY = (startRow * 32 + 20) << 16;
        w.crashStage = true;
        w.unlocks = unlocks;
        gametest::testGame().launchBank.banked = banked;
        smash.resize(static_cast<std::size_t>(banked) + 1, 0);
        aims.resize(static_cast<std::size_t>(banked) + 1, 0);
        gametest::testGame().launchBank.smash = smash;
        gametest::testGame().launchBank.aims = aims;
        stage().launchesLeft = banked;
        CrashStage::resetLaunch(gametest::testGame(), true);
        stage().phase = CrashStage::PLAY;
    }

    // A target (kind 4) standing on the cell below (col, row), with a
    // circle of radius 12 in its cell.
    static int target(int col, int row) {
        const int slot = world::GameWorld::spawnObject(gametest::testGame(), col, row, 4);
        world().objects[static_cast<std::size_t>(slot)]->create(gametest::testGame(), boxAnimation({{20, 16, 12, 12}}), true);
        return slot;
    }

    // Steps until done() or limit ms passed; the ms taken.
    static int runUntil(const std::function<bool()>& done, int limitMs, int dt = kStep) {
        int t = 0;
        while (!done() && t < limitMs) {
            CrashStage::update(gametest::testGame(), dt);
            t += dt;
        }
        return t;
    }
    static void fire() {
        CrashStage::pressFire(gametest::testGame());
        CrashStage::update(gametest::testGame(), kStep);
        CrashStage::releaseFire(gametest::testGame());
    }
    static int mode() { return character().launchMode; }
};

}  // namespace game::stage::testing
