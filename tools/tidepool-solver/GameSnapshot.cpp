#include "GameSnapshot.h"

#include "game/Brindle.h"
#include "game/MainCanvas.h"

namespace solver {

using game::MainCanvas;

GameSnapshot GameSnapshot::capture() {
    GameSnapshot s;
    s.game_ = game::Game::current();
    s.published_ = game::Brindle::currentState();
    return s;
}

void GameSnapshot::restore() const {
    game::Game::current() = game_;
    // Input a look-ahead left undelivered is dropped with it.
    if (MainCanvas* canvas = game::Game::current().canvas.canvas.get()) (void)canvas->input().take();
    game::Brindle::publishState(published_);
}

}  // namespace solver
