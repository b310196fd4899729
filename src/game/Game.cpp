#include "game/Game.h"

#include "game/Brindle.h"
#include "platform/Clock.h"

namespace game {

namespace {
std::unique_ptr<Game>& inUse() {
    static auto g = std::make_unique<Game>();
    return g;
}
}  // namespace

Game& Game::current() { return *inUse(); }

void Game::startFresh() {
    SoundPlayer::closeAll(*inUse());
    inUse() = std::make_unique<Game>();
    Brindle::publishState(flow::STATE_BOOT);
}

void Game::newWorld() {
    world = world::GameWorld::State{};
    world.random.seed = static_cast<std::uint32_t>(platform::Clock::current().nowMillis());
}

}  // namespace game
