/*
 * Forwards class registration and the published game state from the game to the driver; handOver
 * returns text only when the swing stage is left, and an empty string otherwise.
 */
#include "DriverProbe.h"

#include "game/Brindle.h"
#include "game/Game.h"
#include "game/GameClasses.h"
#include "game/GameMidlet.h"
#include "game/flow/GameStates.h"
#include "game/stage/SwingStage.h"

namespace driver {

void registerGameClasses() { game::registerGameClasses(); }

std::optional<int> gameState() { return game::Brindle::currentState(); }

std::string handOver(int from) {
    game::GameMidlet* app = game::GameMidlet::instance();
    if (app && from == game::flow::STATE_SWING_STAGE) return "swing stage left with " + game::stage::SwingStage::bankedLaunches(app->game());
    return "";
}

}  // namespace driver
