// A stage of a level as the state machine runs it: the loading transition
// runs its setup steps, the state's frames are gathered into the machine's
// fixed steps, drawing, keys and clicks go to the stage, and what the stage
// asks for (the other stage, the level select, the level's end, the pause
// menu) becomes a request to the machine.
#pragma once

#include "game/stage/Stage.h"

namespace game {
struct Game;
}

namespace game::flow {

struct Screen;

class StageScreen {
public:
    // The screen of `stage` running in `state`.
    static Screen screen(const stage::Stage& stage, int state);
    // Carries out the stage's request, if any (after its entry, each frame,
    // each key and click).
    static void followRequest(Game& game, const stage::Stage& stage);
};

}  // namespace game::flow
