/*
 * Resets the world and seeds its random generator from the clock.
 */
#include "game/Game.h"

#include "platform/Clock.h"

namespace game {

void Game::newWorld() {
    world = world::GameWorld::State{};
    world.random.seed = static_cast<std::uint32_t>(platform::Clock::current().nowMillis());
}

}  // namespace game
