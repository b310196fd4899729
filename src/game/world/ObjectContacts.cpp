/*
 * Each step updateObjects tests the world's object slots against the character's body, which is
 * read once from its sprite and box. Objects whose cell at (vx, vy) reads empty are destroyed.
 * Round objects reflect the character and, apart from bumpers, break. A switch turns the empty
 * cells of its rectangle into barriers once. The finale's roaming target either rests, losing a
 * hit when the cell below it empties or the character strikes it, or travels to a waypoint.
 * hitRoamingTarget starts each journey and bursts the target when no waypoint is left. Both hit
 * paths end in knock, so each one clears superSmash and counts a bounce.
 */
#include "game/world/ObjectContacts.h"

#include <algorithm>

#include "game/Game.h"
#include "game/world/FixedMath.h"
#include "game/world/FrameBoxes.h"
#include "game/world/GameWorld.h"
#include "game/world/TileCollision.h"
#include "game/world/TileRules.h"

namespace game::world {

namespace {

using State = GameWorld::State;


// The character in whole pixels. r, half the smaller box side, is its radius against round
// objects: a 20 x 30 box gives r = 10. touches is false while launchMode is 0.
struct Body {
    int cx, cy;           // centre, pixels
    int left, top, w, h;  // box
    int r;
    bool touches;  // not on the run-up: there objects would throw it back
};

Body body(Game& game) {
    const auto& c = game.world.character;
    const int cx = c.sprite.x >> 16, cy = c.sprite.y >> 16;
    return {cx, cy, cx - c.boxWidth / 2, cy - c.boxHeight / 2, c.boxWidth, c.boxHeight, std::min(c.boxWidth, c.boxHeight) / 2,
            c.launchMode != 0};
}

// Sends the character back to where it was and away from (ccx, ccy),
// keeping `keep` percent of its speed.
void reflectFrom(Game& game, int ccx, int ccy, int keep) {
    auto& c = game.world.character;
    const std::int64_t dx = std::int64_t{c.prevX >> 16} + c.boxWidth / 2 - ccx;
    const std::int64_t dy = std::int64_t{c.prevY >> 16} + c.boxHeight / 2 - ccy;
    // The | 1 keeps the divisor non-zero. If the old centre lies on the circle's centre, ux and uy
    // come out 0 and the speed is only scaled by keep.
    const std::int64_t len = FixedMath::isqrt(dx * dx + dy * dy) | 1;
    const std::int64_t ux = dx * 256 / len, uy = dy * 256 / len;
    const std::int64_t vx = c.velX, vy = c.velY;
    const std::int64_t vn = ((vy * uy) >> 8) + ((vx * ux) >> 8);
    // The velocity is mirrored about the normal, then cut to keep percent, with the division done
    // before the multiply. Old centre 7 pixels right (len 7, u = (256, 0)), v = (-512, 100) and
    // keep 75: vn = -512, velX = 512 / 100 x 75 = 375 and velY = 75.
    c.velX = FixedMath::wrap((vx - 2 * ((ux * vn) >> 8)) / 100 * keep);
    c.velY = FixedMath::wrap((vy - 2 * ((uy * vn) >> 8)) / 100 * keep);
    c.sprite.x = c.prevX;
    c.sprite.y = c.prevY;
}

// A hard knock: flying turns to bouncing, the smash power ends.
void knock(Game& game, bool fromFlight) {
    auto& s = game.world;
    auto& c = s.character;
    if (fromFlight && c.launchMode == 1) {
        c.launchMode = 2;
        GameWorld::spawnEffect(game, c.sprite.x >> 16, c.sprite.y >> 16, EFFECT_CONTACT);
    }
    c.superSmash = false;
    c.bounceCount += 1;
}

int levelParam(Game& game, int i) {
    const auto& p = game.world.levelParams;
    return static_cast<std::size_t>(i) < p.size() ? p[static_cast<std::size_t>(i)] : 0;
}

// The empty cells of a switch's rectangle (clipped to the map) become
// barriers.
void raiseBarriers(Game& game, const SpriteSheet& sw) {
    auto& s = game.world;
    // vx and vy pack the first column and row in their high 16 bits and the width and height in
    // their low byte. For example, vx = (3 << 16) | 4 covers columns 3..6, clipped to the map.
    const int col0 = std::max(sw.vx >> 16, 0), row0 = std::max(sw.vy >> 16, 0);
    const int col1 = std::min((sw.vx >> 16) + (sw.vx & 0xFF), s.mapCols);
    const int row1 = std::min((sw.vy >> 16) + (sw.vy & 0xFF), s.mapRows);
    for (int row = row0; row < row1; ++row) {
        for (int col = col0; col < col1; ++col) {
            if (TileCollision::tileAt(game, col, row) != 0) continue;
            TileCollision::setTile(game, col, row, TileRules::kBarrier);
            if ((col & 1) == (row & 1)) GameWorld::spawnEffect(game, col * s.tileWidth, row * s.tileHeight, EFFECT_PUFF);
        }
    }
}

void updateFinale(Game& game, int dt, const Body& b) {
    auto& s = game.world;
    auto& f = s.finale;
    (f.isOpen ? f.opened : f.sprite).update(dt);
    if (!f.roaming) return;
    f.target.update(dt);
    f.travel.update(dt);
    // A zero coordinate in travel means the target rests. Its footing, the cell at row + 1, is
    // checked before the character's box.
    if (f.travel.x == 0 || f.travel.y == 0) {
        const int col = FixedMath::floorDiv(f.target.x, s.tileWidth), row = FixedMath::floorDiv(f.target.y, s.tileHeight);
        if (TileRules::isEmptyCode(TileCollision::tileAt(game, col, row + 1))) ObjectContacts::hitRoamingTarget(game, false);
        else if (b.touches && GameWorld::boxHitsSprite(b.left, b.top, b.w, b.h, f.target.x, f.target.y, f.target)) ObjectContacts::hitRoamingTarget(game, true);
        return;
    }
    // travel.vx sums the elapsed dt and travel.vy holds the journey length set by
    // hitRoamingTarget. Once the sum is past the length the target lands on the destination, and
    // zeroing travel makes it rest again.
    f.travel.vx += dt;
    if (f.travel.vx > f.travel.vy) {
        f.target.x = f.travel.x;
        f.target.y = f.travel.y;
        f.travel.x = f.travel.y = f.travel.vx = f.travel.vy = 0;
    }
}

}  // namespace

void ObjectContacts::updateObjects(Game& game, int dt) {
    auto& s = game.world;
    // Taken once, so objects later in the loop are tested against the position from before any
    // bounce this step.
    const Body b = body(game);
    for (int slot = 0; slot < GameWorld::kObjectSlots; ++slot) {
        auto& entry = s.objects[static_cast<std::size_t>(slot)];
        if (!entry) continue;
        SpriteSheet& o = *entry;
        const int kind = o.kind;
        // Kind 2, bumpers and switches never lose their footing. Every other kind is destroyed
        // once the cell at (vx, vy) reads as empty.
        if (kind != 2 && kind != GameWorld::BUMPER && kind != GameWorld::SWITCH &&
            TileRules::isEmptyCode(TileCollision::tileAt(game, o.vx, o.vy))) {
            GameWorld::destroyObject(game, slot);
            continue;
        }
        if ((kind >= GameWorld::BUMPER && kind <= 9) || (kind >= 11 && kind <= 13)) {
            o.update(dt);
            // Only objects with a picture have a circle to hit.
            const FrameBoxes boxes(o, 0);
            if (!b.touches || boxes.count() == 0) continue;
            const FrameBoxes::Box circle = boxes.at(0);
            const int ccx = (o.x >> 16) + circle.x, ccy = (o.y >> 16) + circle.y, radius = circle.width;
            const std::int64_t dx = b.cx - ccx, dy = b.cy - ccy, reach = std::int64_t{radius} + b.r;
            // 64-bit values keep the squares from overflowing. The per-axis tests reject far
            // objects before squaring, and touching exactly at reach is no contact.
            if (std::abs(dx) >= reach || std::abs(dy) >= reach || dx * dx + dy * dy >= reach * reach) continue;
            reflectFrom(game, ccx, ccy, levelParam(game, PARAM_BOUNCE_KEEP));
            if (kind == GameWorld::BUMPER) {
                GameWorld::spawnEffect(game, s.character.sprite.x >> 16, s.character.sprite.y >> 16, EFFECT_FLASH);
            } else {
                GameWorld::destroyObject(game, slot);
            }
            knock(game, true);
            if (s.unlocks & kUnlockTrail) s.character.trailTimer = kTrailMs;
            GameWorld::tumbleCharacter(game);
        } else if (kind == GameWorld::SWITCH) {
            // A switch works once: afterwards it shows frame 1 and waits.
            if (!b.touches || o.timer != 0 || o.getFrame() != 0) continue;
            if (!GameWorld::boxHitsSprite(b.left, b.top, b.w, b.h, o.x >> 16, o.y >> 16, o)) continue;
            raiseBarriers(game, o);
            o.timer = 1;
            const auto& a = o.getCurrentAnimation();
            // Element 4 of the animation is read as its frame count. A single-frame switch
            // therefore keeps frame 0 and is held off by its timer alone.
            if (a && (*a)[4] > 1) o.setFrame(1);
        } else if (kind == GameWorld::DECORATION) {
            o.update(dt);
        }
    }
    if (s.finale.present) updateFinale(game, dt, b);
}

void ObjectContacts::hitRoamingTarget(Game& game, bool bounce) {
    auto& s = game.world;
    auto& f = s.finale;
    if (!f.roaming) return;
    const int tx = f.target.x, ty = f.target.y;
    if (bounce) {
        const FrameBoxes boxes(f.target, 0);
        const FrameBoxes::Box centre = boxes.count() > 0 ? boxes.at(0) : FrameBoxes::Box{};
        reflectFrom(game, tx + centre.x, ty + centre.y, kRoamingKeep);
    }
    f.hitsLeft -= 1;
    int next = -1;
    // The six (x, y) pairs are taken in order. A pair with a zero coordinate counts as spent,
    // which is why a used pair is zeroed below.
    for (int i = 0; i < 12 && next < 0; i += 2)
        if (f.waypoints[static_cast<std::size_t>(i)] != 0 && f.waypoints[static_cast<std::size_t>(i + 1)] != 0) next = i;
    if (next >= 0) {
        const int wx = f.waypoints[static_cast<std::size_t>(next)], wy = f.waypoints[static_cast<std::size_t>(next + 1)];
        f.travel.x = wx;
        f.travel.y = wy;
        f.travel.vx = 0;
        f.travel.vy = FixedMath::mul(FixedMath::approxDistance(wy - ty, wx - tx), 8);
        f.waypoints[static_cast<std::size_t>(next)] = f.waypoints[static_cast<std::size_t>(next + 1)] = 0;
    } else {
        GameWorld::countStat(game, GameWorld::HIDDEN_TARGET, 1);
        GameWorld::spawnEffect(game, tx, ty, f.form <= 1 ? EFFECT_FIRST_BURST : f.form == 2 ? EFFECT_FIRST_BURST + 1 : EFFECT_LAST_BURST);
        for (int i = 0; i < 26; ++i) {
            const int angle = GameWorld::nextRandom(game, 255), speed = 50 + GameWorld::nextRandom(game, 78);
            const int bx = 128 + ((FixedMath::sine(angle) * speed) >> 10), by = 128 + ((FixedMath::cosine(angle) * speed) >> 10);
            // Each spark's code carries its drift. bx sits above the kind's low byte and by 8 bits
            // higher, both offset from 128 by the sine and cosine of a random angle times a speed
            // of at least 50.
            GameWorld::spawnEffect(game, tx, ty, ((bx | (by << 8)) << 8) | EFFECT_SPARK);
        }
        f.roaming = false;
        f.target.release();
        f.travel.release();
    }
    // Flight ends only when the character struck the target, not when the target lost its footing.
    knock(game, bounce);
    GameWorld::spawnEffect(game, tx, ty, EFFECT_PUFF);
    GameWorld::spawnEffect(game, tx, ty, EFFECT_FLASH);
    GameWorld::restartScorePopup(game);
    s.comboCount += 1;
    if (s.comboCount >= 2) GameWorld::spawnEffect(game, tx, ty, FixedMath::shl(s.comboCount, 8) | EFFECT_NUMBER);
    GameWorld::tumbleCharacter(game);
    GameWorld::smashFeedback(game);
}

}  // namespace game::world
