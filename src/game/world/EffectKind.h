// The kinds of the world's short-lived effects (GameWorld::spawnEffect's
// kind byte): each kind is a row of the effect table (sprite, life, loop)
// and moves in its own way.
#pragma once

namespace game::world {

enum EffectKind : int {
    EFFECT_NONE = 0,
    EFFECT_FLASH = 1,          // an object broke
    EFFECT_CONTACT = 2,        // a flight's first contact; falls
    EFFECT_PUFF = 3,
    EFFECT_DEBRIS = 5,         // falls
    EFFECT_CRUMBS = 6,         // falls; the power-up marker while a launch is powered
    EFFECT_NUMBER = 8,         // a floating number (the parameter); rises
    EFFECT_STRIKE = 9,
    EFFECT_IMPACT = 10,
    EFFECT_SPARK = 11,         // flies straight (the parameter's bytes)
    EFFECT_BLOCK_BREAK = 12,   // a breakable tile broke under the character
    EFFECT_SLIDE_DUST = 13,
    EFFECT_TRAIL_DUST = 14,
    EFFECT_SMASH_TRAIL = 15,
    EFFECT_TARGET_HIT = 16,
    EFFECT_SHELL_DEBRIS = 17,  // falls slowly, as do the next one and the bursts
    EFFECT_PEBBLE_DEBRIS = 18,
    EFFECT_RING_SPARK = 19,    // flies straight
    EFFECT_FIRST_BURST = 20,   // the roaming target's last hit: 20, 21, 22 by form
    EFFECT_LAST_BURST = 22,
};

}  // namespace game::world
