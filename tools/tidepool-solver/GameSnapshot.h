// Everything a stage's frame can change, copied between two frames of the
// running game and put back: the game whole, the world and the stages. The
// frame thread must be idle (the session holds it).
#pragma once

#include "game/Game.h"
#include "game/stage/CrashStage.h"
#include "game/stage/SwingStage.h"
#include "game/world/GameWorld.h"

namespace solver {

class GameSnapshot {
public:
    static GameSnapshot capture();
    void restore() const;

private:
    game::stage::SwingStage::State swing_;
    game::stage::CrashStage::State crash_;
    game::world::GameWorld::State world_;
    game::Game game_;
    int published_ = 0;
};

}  // namespace solver
