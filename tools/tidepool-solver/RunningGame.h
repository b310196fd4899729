// The game the solver plays: the one the running application holds.
#pragma once

#include "game/Game.h"
#include "game/GameMidlet.h"

namespace solver {

inline game::Game& runningGame() { return game::GameMidlet::instance()->game(); }

}  // namespace solver
