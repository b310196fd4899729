// One launch of the crash stage, a step at a time: the run-up, the take-off
// on FIRE, flight under gravity and drag, contacts with tiles (bounces,
// slides, breaking), the aim power-up, and the end of the launch.
#include <algorithm>

#include "game/MainCanvas.h"
#include "game/Game.h"
#include "game/audio/SoundPlayer.h"
#include "game/stage/CrashStage.h"
#include "game/world/FixedMath.h"
#include "game/world/TileCollision.h"

namespace game::stage {

using world::FixedMath;
using world::GameWorld;
using world::TileCollision;

namespace {

constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;
constexpr int kDustMs = 50, kSlideDustMs = 40;
// Above the map a launch may rise and come back; this far it will not.
constexpr int kFarAbove = 4 * H;

enum Animation : int { RUN = 0, TAKE_OFF = 1, FLIGHT = 2, FIRST_TUMBLE = 3, AIM_RELEASE = 5, SLIDE_RIGHT_FLAT = 6,
                       SLIDE_LEFT_FLAT = 7, SLIDE_RIGHT_SLOPE = 8, SLIDE_LEFT_SLOPE = 9 };


// Pixels moved by a velocity in dt ms, in 16.16.
int moveOf(int velocity, int speedScale, int dt) {
    return FixedMath::mul(velocity, static_cast<int>((std::int64_t{speedScale} * dt) >> 16));
}

// An effect a pixel or two from the character.
void effectNear(Game& game, int kind) {
    const auto& c = game.world.character.sprite;
    const int dx = GameWorld::nextRandom(game, 4) - 2, dy = GameWorld::nextRandom(game, 4) - 2;
    GameWorld::spawnEffect(game, (c.x >> 16) + dx, (c.y >> 16) + dy, kind);
}

void effectAt(Game& game, int kind) {
    const auto& c = game.world.character.sprite;
    GameWorld::spawnEffect(game, c.x >> 16, c.y >> 16, kind);
}

// A slide plays its animation through rather than restarting it each step.
void slideAnimation(Game& game, int index) {
    if (game.world.character.sprite.getAnimationIndex() != index) GameWorld::setCharacterAnimation(game, index, 1);
}

}  // namespace

void CrashStage::launchStep(Game& game, int dt, bool fire) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    auto& c = w.character;
    s.launchClock = FixedMath::add(s.launchClock, dt);
    if (c.launchMode == STOPPED) return stoppedStep(game, dt);
    if (c.launchMode == AIMING) return aimStep(game, dt, fire);
    if (c.launchMode == AIRBORNE && c.sprite.getAnimationIndex() == TAKE_OFF && c.sprite.isDone())
        GameWorld::setCharacterAnimation(game, FLIGHT, 1000);

    // Trails.
    if (s.dustTimer > 0) s.dustTimer -= dt;
    if (c.trailTimer > 0) {
        c.trailTimer -= dt;
        if (s.dustTimer <= 0) {
            effectNear(game, world::EFFECT_TRAIL_DUST);
            s.dustTimer = kDustMs;
        }
    }

    if (fire && fireInLaunch(game)) return;

    c.velY = FixedMath::add(c.velY, FixedMath::mul(levelParam(game, world::PARAM_GRAVITY), dt));
    int dx = 0, dy = 0;
    if (c.launchMode == RUN_UP) {
        if (!runUpMove(game, dt, dx)) return;
    } else {
        flightMove(game, dt, dx, dy);
    }

    if (w.contactNormalX != 0 || w.contactNormalY != 0) s.contactCount += 1;
    w.contactNormalX = w.contactNormalY = 0;
    w.lastTile = -1;
    w.tileSmashed = false;

    int result = TileCollision::FREE;
    if (c.launchMode == RUN_UP) {
        w.allowedMoveX = dx;
        w.allowedMoveY = 0;
    } else {
        result = TileCollision::sweep(game, c.sprite.x - FixedMath::shl(c.boxWidth / 2, 16), c.sprite.y - FixedMath::shl(c.boxHeight / 2, 16),
                                      c.boxWidth, c.boxHeight, dx, dy, TileCollision::CRASH);
    }
    if (result != TileCollision::FREE) contact(game, dt);

    c.prevX = c.sprite.x;
    c.prevY = c.sprite.y;
    c.sprite.x = FixedMath::add(c.sprite.x, w.allowedMoveX);
    c.sprite.y = FixedMath::add(c.sprite.y, w.allowedMoveY);
    const int limit = std::abs(levelParam(game, world::PARAM_SPEED_LIMIT));
    c.velY = std::clamp(c.velY, -limit, limit);
    c.sprite.update(dt);
    c.powered.update(dt);

    if ((c.launchMode == RUN_UP || c.launchMode == AIRBORNE) && s.smashTrail && s.dustTimer <= 0) {
        effectNear(game, world::EFFECT_SMASH_TRAIL);
        s.dustTimer = kDustMs;
    }

    const bool gone = (c.sprite.y >> 16) < -kFarAbove;
    if (c.bounceCount > maxBounces(game) || s.slowTimer < 0 || s.stuck || gone || s.launchClock >= kLaunchCapMs) endLaunch(game);
}

// FIRE: take off from the run-up, or hang to aim in the air.
bool CrashStage::fireInLaunch(Game& game) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    auto& c = w.character;
    bool aimed = false;
    if (c.launchMode == RUN_UP) {
        const int free = TileCollision::sweep(game, c.sprite.x - FixedMath::shl(c.boxWidth / 2, 16), c.sprite.y - FixedMath::shl(c.boxHeight / 2, 16),
                                              c.boxWidth, c.boxHeight, 0, 0, TileCollision::PROBE);
        if (free == TileCollision::FREE) {
            c.launchMode = AIRBORNE;
            GameWorld::setCharacterAnimation(game, TAKE_OFF, 1);
            s.cameraEase = 1024;
            if (unlocked(game, kUnlockSmash) && s.smashTrail) SoundPlayer::playSound(game, kTakeOffSound);
        }
    } else if (hasAimCharge(game) && unlocked(game, kUnlockAim)) {
        game.launchBank.aims[static_cast<std::size_t>(launchIndex(game))] -= 1;
        updatePowered(game);
        c.launchMode = AIMING;
        s.aimHintArmed = false;
        aimed = true;
    }
    popupDismissed(game);
    s.fireLatch = false;
    return aimed;
}

// The run along the ground: false when the character ran off the map and
// the run-up started again.
bool CrashStage::runUpMove(Game& game, int dt, int& dx) {
    State& s = game.crash;
    const GameWorld::State& w = game.world;
    auto& c = game.world.character;
    s.cameraOffsetX = W / 8;
    s.cameraOffsetY = H / 8;
    // Running off the map starts the run-up again without using the
    // launch; its minute keeps running, so a launch that never takes
    // off (nobody presses FIRE, or the start is walled in) still ends.
    const int px = c.sprite.x >> 16;
    if (px > w.mapCols * w.tileWidth || px < 0) {
        const int clock = s.launchClock;
        resetLaunch(game, false);
        s.launchClock = clock;
        return false;
    }
    c.velY = 0;
    dx = moveOf(c.velX, w.speedScaleX, dt);
    return true;
}

// Flight and bounces: drag and gravity, and the camera easing from the
// run-up's framing to the centre.
void CrashStage::flightMove(Game& game, int dt, int& dx, int& dy) {
    State& s = game.crash;
    const GameWorld::State& w = game.world;
    auto& c = game.world.character;
    if (c.launchMode == AIRBORNE) {
        const int drag = static_cast<int>(std::int64_t{c.velX >> 1} * dt / std::max(levelParam(game, world::PARAM_AIR_DRAG), 1));
        c.velX = std::max(FixedMath::add(c.velX, -drag), 0);
        c.velY = FixedMath::add(c.velY, FixedMath::mul(levelParam(game, world::PARAM_FLIGHT_GRAVITY), dt));
    } else {
        c.velY = FixedMath::add(c.velY, FixedMath::mul(levelParam(game, world::PARAM_GRAVITY), dt));
    }
    dx = moveOf(c.velX, w.speedScaleX, dt);
    dy = moveOf(c.velY, w.speedScaleY, dt);
    s.cameraOffsetX = W / 2;
    s.cameraOffsetY = H / 2;
    if (s.cameraEase >= 0) {
        s.cameraOffsetX -= ((s.cameraOffsetX - W / 8) * s.cameraEase) >> 10;
        s.cameraOffsetY -= ((s.cameraOffsetY - H / 8) * s.cameraEase) >> 10;
        s.cameraEase -= dt;
    }
}

// The sweep met a tile: a lively contact bounces and tumbles, a dull one
// slides.
void CrashStage::contact(Game& game, int dt) {
    GameWorld::State& w = game.world;
    auto& c = w.character;
    c.superSmash = false;
    if (c.launchMode == AIRBORNE) {
        c.launchMode = BOUNCING;
        GameWorld::setCharacterAnimation(game, FIRST_TUMBLE, 1);
        effectAt(game, world::EFFECT_CONTACT);
    }
    TileCollision::bounce(game, c.velX, c.velY);
    if (w.friction >= kSlideFriction && w.restitution <= kSlideRestitution) return slide(game, dt);
    if (unlocked(game, kUnlockTrail)) c.trailTimer = kTrailMs;
    c.bounceCount += 1;
    GameWorld::tumbleCharacter(game);
    if (!w.tileSmashed) {
        w.tileSmashed = true;
        GameWorld::spawnImpactBurst(game, FixedMath::add(c.sprite.x, w.allowedMoveX) >> 16, FixedMath::add(c.sprite.y, w.allowedMoveY) >> 16);
    }
}

// Sliding along a floor or slope: the slide's animation, and the checks
// that end a launch that has come to rest or cannot stop.
void CrashStage::slide(Game& game, int dt) {
    State& s = game.crash;
    const GameWorld::State& w = game.world;
    auto& c = game.world.character;
    c.trailTimer = 0;
    const int nx = w.contactNormalX, ny = w.contactNormalY;
    if (c.velX < 0) {
        if (nx == -160 && ny == -200) slideAnimation(game, SLIDE_LEFT_SLOPE);
        else if (ny == -256) slideAnimation(game, SLIDE_LEFT_FLAT);
    } else if (c.velX > 0) {
        if (nx == 160 && ny == -200) slideAnimation(game, SLIDE_RIGHT_SLOPE);
        else if (ny == -256) slideAnimation(game, SLIDE_RIGHT_FLAT);
    }
    if (s.contactCount > kStuckContacts) s.stuck = true;
    const int speed = FixedMath::approxDistance(c.velY, c.velX);
    if (speed < kSlowSpeed) s.slowTimer -= dt;
    else if (speed < kRunawaySpeed) s.slowTimer = kSlowMs;
    else s.stuck = true;
    if (s.dustTimer <= 0) {
        effectNear(game, world::EFFECT_SLIDE_DUST);
        s.dustTimer = kSlideDustMs;
    }
}

void CrashStage::endLaunch(Game& game) {
    State& s = game.crash;
    auto& c = game.world.character;
    s.stopTimer = 0;
    c.launchMode = STOPPED;
    effectAt(game, world::EFFECT_CRUMBS);
    effectAt(game, world::EFFECT_PUFF);
    if (s.stuck) effectAt(game, world::EFFECT_IMPACT);
}

// The launch has stopped: the camera goes back to the start, then the next
// launch begins (or the play ends).
void CrashStage::stoppedStep(Game& game, int dt) {
    State& s = game.crash;
    const GameWorld::State& w = game.world;
    s.stopTimer = FixedMath::add(s.stopTimer, dt);
    if (s.stopTimer > kStopResetAfterMs && w.cameraMode == GameWorld::FOLLOW) {
        resetLaunch(game, true);
        return;
    }
    if (s.stopTimer > kStopPanAfterMs && w.cameraMode != GameWorld::PAN && !checkCleared(game)) panToStart(game, kPanBackMs);
}

// The character hangs while the aim turns; FIRE sends it along the aim.
void CrashStage::aimStep(Game& game, int dt, bool fire) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    auto& c = w.character;
    constexpr int kTurn = 256 << 16;
    s.aimAngle = FixedMath::add(s.aimAngle, FixedMath::shl(dt, 16) >> kAimTurnShift);
    if (s.aimAngle > kTurn) s.aimAngle -= kTurn;
    if (fire) {
        const std::int64_t speed = std::max(FixedMath::approxDistance(c.velY, c.velX), kMinAimSpeed);
        const int angle = s.aimAngle >> 16;
        c.velX = FixedMath::wrap((((FixedMath::sine(angle) << 8) >> 10) * speed) >> 8);
        c.velY = FixedMath::wrap((((FixedMath::cosine(angle) << 8) >> 10) * speed) >> 8);
        GameWorld::setCharacterAnimation(game, AIM_RELEASE, -1);
        c.launchMode = BOUNCING;
        c.superSmash = false;
        s.fireLatch = false;
        SoundPlayer::playSound(game, kAimSound);
    }
    if (s.launchClock >= kLaunchCapMs) endLaunch(game);
}

}  // namespace game::stage
