// The game a test plays on: each fixture makes a fresh one in SetUp
// (freshGame), and its helpers reach it with testGame(). Tests that run
// an application use that application's own game instead.
#pragma once

#include <memory>

#include "game/Brindle.h"
#include "game/Game.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/GameStates.h"

namespace gametest {

inline std::unique_ptr<game::Game>& testGameSlot() {
    static std::unique_ptr<game::Game> slot = std::make_unique<game::Game>();
    return slot;
}

inline game::Game& testGame() { return *testGameSlot(); }

// A new game in place of the last test's: its players closed, the
// published state back to boot.
inline void freshGame() {
    game::SoundPlayer::closeAll(testGame());
    testGameSlot() = std::make_unique<game::Game>();
    game::Brindle::publishState(game::flow::STATE_BOOT);
}

}  // namespace gametest
