// The indices of a level's tuning values (GameWorld::State::levelParams),
// in the order the level file's parameter sets list them. Friction and
// restitution are 1/256; indices 9..22 are the surfaces' pairs, chosen by
// TileRules.
#pragma once

namespace game::world {

enum LevelParam : int {
    PARAM_RUN_UP_SPEED = 0,
    PARAM_AIR_DRAG = 1,  // a divisor
    PARAM_FLIGHT_GRAVITY = 2,
    PARAM_GRAVITY = 4,
    PARAM_BOUNCE_KEEP = 6,  // percent kept bouncing off objects
    PARAM_FREE_FRICTION = 7,
    PARAM_FREE_RESTITUTION = 8,
    PARAM_LAST_SURFACE = 22,
    PARAM_SPEED_LIMIT = 23,  // of the vertical speed
};

}  // namespace game::world
