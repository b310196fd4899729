#include "GameSnapshot.h"

#include "RunningGame.h"
#include "game/Brindle.h"
#include "game/MainCanvas.h"

namespace solver {

using game::MainCanvas;

GameSnapshot GameSnapshot::capture() {
    GameSnapshot s;
    s.game_ = runningGame();
    s.published_ = game::Brindle::currentState();
    return s;
}

void GameSnapshot::restore() const {
    runningGame() = game_;
    // Input a look-ahead left undelivered is dropped with it.
    if (MainCanvas* canvas = runningGame().canvas.canvas.get()) (void)canvas->input().take();
    game::Brindle::publishState(published_);
}

}  // namespace solver
