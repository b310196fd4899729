// Everything a stage's frame can change, copied between two frames of the
// running game and put back: the game whole (world and stages included).
// The frame thread must be idle (the session holds it).
#pragma once

#include "game/Game.h"

namespace solver {

class GameSnapshot {
public:
    static GameSnapshot capture();
    void restore() const;

private:
    game::Game game_;
    int published_ = 0;
};

}  // namespace solver
