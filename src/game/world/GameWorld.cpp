/*
 * The world state kept in game.world is set up, tallied, populated and moved here. Themes and
 * sprites come from rows of fixed tables. Objects take the first empty slot of a fixed pool and
 * are counted once when placed and once when destroyed. Effects take a slot of their own pool,
 * move each frame in the way their kind sets, and free themselves when their life timer runs out.
 * Destroying an object spawns debris, flash and combo-number effects. The camera follows, pans,
 * chases or keeps to a zone, and is then clamped to the map.
 */
#include "game/world/GameWorld.h"

#include <algorithm>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/ui/ScreenEffects.h"
#include "game/world/FixedMath.h"
#include "game/world/FrameBoxes.h"
#include "game/world/ThemePalette.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Console.h"

namespace game::world {

namespace {

// Score value of each object kind, added by countStat to placedValue or destroyedValue; kinds
// 4..13 are worth 10 and kind 14 is worth 2.
constexpr std::array<int, GameWorld::kObjectKinds> kObjectValue = {0, 0, 0, 0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 2, 0, 0};
// Sprite id of each object kind; -1 makes animationOrNone return null, so the object gets a sprite
// with no animation.
constexpr std::array<std::int32_t, GameWorld::kObjectKinds> kObjectPicture = {
    -1, -1, -1, 0x40020, 0x30035, 0x300A0, 0x5000D, 0x40027, 0x50041, 0x50043, -1, -1, -1, -1, 0x50020, 0x50031, 0x60010};

// One row per effect kind, indexed by the kind byte: sprite id (-1 for none), life in ms that
// becomes the effect's timer, and whether its animation loops.
struct EffectRow {
    std::int32_t sprite;
    int life;
    bool loops;
};
// Rows are indexed by kind value, so rows are present for the unnamed kinds 4 and 7 too; the 23
// rows cover kinds 0..22.
constexpr std::array<EffectRow, GameWorld::kEffectKinds> kEffects = {{
    {-1, 0, false},          {0x3007B, 750, false},  {0x3005B, 2000, true},  {0x4001B, 900, false},
    {-1, 1500, true},        {0x40018, 1500, true},  {0x300A6, 1500, false}, {-1, 900, false},
    {0x40065, 1500, false},  {0x4008D, 600, false},  {0x40080, 600, false},  {0x40078, 800, false},
    {0x4008E, 800, false},   {0x4009B, 500, false},  {0x40089, 800, false},  {0x40081, 700, false},
    {0x50023, 1400, false},  {0x50009, 1500, false}, {0x50042, 1500, false}, {0x3007B, 750, false},
    {0x50082, 1500, false},  {0x50083, 1500, false}, {0x50087, 1500, false},
}};

// Two backdrop sprite ids (the second may be -1), whether the second backdrop loops, and four
// colours copied into themePalette.
struct ThemeRow {
    std::int32_t backdrop0, backdrop1;
    bool loops1;
    std::array<int, 4> colours;
};
constexpr std::array<ThemeRow, 4> kThemes = {{
    {0x40074, 0x40076, false, ThemePalette::kColours[0]},
    {0x400A5, 0x400A3, false, ThemePalette::kColours[1]},
    {0x50001, -1, false, ThemePalette::kColours[2]},
    {0x50008, 0x50007, true, ThemePalette::kColours[3]},
}};

// Kinds that may push out a live spark when the pool is full.
bool mayTakeSpark(int kind) {
    // When no slot is free, these kinds overwrite a live EFFECT_SPARK; EFFECT_FIRST_BURST + 1 is
    // kind 21, the middle burst.
    switch (kind) {
        case EFFECT_DEBRIS: case EFFECT_CRUMBS: case EFFECT_NUMBER: case EFFECT_SHELL_DEBRIS: case EFFECT_PEBBLE_DEBRIS:
        case EFFECT_FIRST_BURST: case EFFECT_FIRST_BURST + 1: case EFFECT_LAST_BURST: return true;
        default: return false;
    }
}

// Kind 10 is left out, although kObjectValue gives it 10 points.
bool isDestructible(int kind) { return (kind >= 4 && kind <= 9) || (kind >= 11 && kind <= 13); }

}  // namespace

// ---- set-up ----

void GameWorld::initWorld(Game& game) {
    State& s = game.world;
    // Speed scales grow with tile size: a 16-px tile gives 16 * 0x1800 = 0x18000.
    s.speedScaleX = s.tileWidth * 0x1800;
    s.speedScaleY = s.tileHeight * 0x1800;
    // The results sprite is made once; later calls keep the existing one.
    if (!s.results.getCurrentAnimation()) s.results = makeSprite(game, kResultsSprite, false);
}

void GameWorld::setTheme(Game& game, int theme) {
    // An out-of-range theme changes nothing, not even s.theme.
    if (theme < 0 || theme >= static_cast<int>(kThemes.size())) return;
    State& s = game.world;
    const ThemeRow& row = kThemes[static_cast<std::size_t>(theme)];
    s.theme = theme;
    s.backdrops[0] = makeSprite(game, row.backdrop0, false);
    // Only the second backdrop may loop; theme 2's -1 id gives a sprite with no animation.
    s.backdrops[1] = makeSprite(game, row.backdrop1, row.loops1);
    s.themePalette = row.colours;
}

void GameWorld::loadTileImage(Game& game) {
    State& s = game.world;
    // Loaded once; on failure the error is logged and tileImage stays empty, so the next call
    // tries again.
    if (s.tileImage) return;
    try {
        if (!game.sprites->palettesLoaded) SpriteSheet::initImages(game);
        s.tileImage = SpriteSheet::loadImageDescriptor(game, kTilePicture, 0, 1);
    } catch (const std::exception& e) {
        platform::Console::println(std::string("tile picture: ") + e.what());
    }
}

void GameWorld::loadOverlays(Game& game) {
    State& s = game.world;
    // Theme 2 gets a pattern sprite instead of overlays; other themes get overlays only when
    // s.overlay is set. Sprites from an earlier theme are not cleared.
    if (s.theme == 2) {
        s.themePattern = makeSprite(game, kThemePattern, true);
    } else if (s.overlay) {
        s.backOverlay = makeSprite(game, kBackOverlay, false);
        s.frontOverlay = makeSprite(game, kFrontOverlay, true);
    }
}

// ---- maths and chance ----

int GameWorld::nextRandom(Game& game, int n) { return game.world.random.next(n); }

// Catmull-Rom curve through c[0..3], t in 12-bit fixed point (4096 = 1): t = 0 gives c1; at t =
// 4096 the sum is 2*(c2 - c1), so the result is c2. Products are 64-bit so they cannot overflow.
int GameWorld::catmullRom(Game& game, int t) {
    const auto& c = game.world.catmull;
    const std::int64_t t2 = (std::int64_t{t} * t) >> 12, t3 = (t2 * t) >> 12;
    const std::int64_t c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
    const std::int64_t sum = (((c2 - c0) * t) >> 12) + (((2 * c0 - 5 * c1 + 4 * c2 - c3) * t2) >> 12) +
                             (((3 * (c1 - c2) - c0 + c3) * t3) >> 12);
    return FixedMath::wrap(c1 + (sum >> 1));
}

// ---- statistics ----

void GameWorld::resetStats(Game& game) {
    State& s = game.world;
    // objectStats holds two counters per kind: placed at 2*kind and destroyed at 2*kind + 1.
    s.objectStats.fill(0);
    s.placedValue = s.destroyedValue = s.destroyedTiles = 0;
    s.combos2 = s.combos3 = s.combosMore = 0;
}

void GameWorld::countStat(Game& game, int kind, int which) {
    // A bad kind, or which outside 0..1, is ignored.
    if (kind < 0 || kind >= kObjectKinds || which < 0 || which > 1) return;
    State& s = game.world;
    s.objectStats[static_cast<std::size_t>(2 * kind + which)] += 1;
    (which == 0 ? s.placedValue : s.destroyedValue) += kObjectValue[static_cast<std::size_t>(kind)];
}

int GameWorld::placedTargets(Game& game) {
    int n = 0;
    // Target kinds are 4..13; the even index of each is its placed count.
    for (int k = 4; k <= 13; ++k) n += game.world.objectStats[static_cast<std::size_t>(2 * k)];
    return n;
}

int GameWorld::destroyedTargets(Game& game) {
    int n = 0;
    for (int k = 4; k <= 13; ++k) n += game.world.objectStats[static_cast<std::size_t>(2 * k + 1)];
    return n;
}

// Indices 28 and 29 are kind 14's placed and destroyed counts.
int GameWorld::placedBonus(Game& game) { return game.world.objectStats[28]; }
int GameWorld::destroyedBonus(Game& game) { return game.world.objectStats[29]; }

int GameWorld::objectValue(int kind) {
    return kind >= 0 && kind < kObjectKinds ? kObjectValue[static_cast<std::size_t>(kind)] : 0;
}

// ---- sprites ----

SpriteSheet::Animation GameWorld::animationOrNone(Game& game, std::int32_t id) {
    // A load failure also gives null, so a missing sprite yields an empty sprite rather than an
    // exception.
    if (id == -1) return nullptr;
    try {
        return SpriteSheet::loadAnimation(game, id);
    } catch (const std::exception&) {
        return nullptr;
    }
}

SpriteSheet GameWorld::makeSprite(Game& game, std::int32_t id, bool forever) {
    SpriteSheet s;
    s.create(game, animationOrNone(game, id), forever);
    return s;
}

// True when the rectangle x, y, w, h overlaps any box of FrameBoxes placed at px, py; boxes that
// only touch an edge do not count. Sums are 64-bit to avoid overflow.
bool GameWorld::boxHitsSprite(int x, int y, int w, int h, int px, int py, const SpriteSheet& s) {
    const FrameBoxes boxes(s);
    for (int i = 0; i < boxes.count(); ++i) {
        const FrameBoxes::Box b = boxes.at(i);
        const std::int64_t bx = std::int64_t{px} + b.x, by = std::int64_t{py} + b.y;
        if (bx < std::int64_t{x} + w && x < bx + b.width && by < std::int64_t{y} + h && y < by + b.height) return true;
    }
    return false;
}

void GameWorld::setCharacterAnimation(Game& game, int index, int loops) {
    Character& c = game.world.character;
    // Both the normal and the powered sprite get the animation so they stay in step; a sheet with
    // fewer animations keeps its current one.
    for (SpriteSheet* s : {&c.sprite, &c.powered})
        if (index < s->getAnimationCount()) s->setAnimation(index, loops, false);
}

// The animation is 3 plus nextRandom(game, 3), with loops -1.
void GameWorld::tumbleCharacter(Game& game) { setCharacterAnimation(game, 3 + nextRandom(game, 3), -1); }

void GameWorld::restartScorePopup(Game& game) { game.world.scorePopup.restart(); }

void GameWorld::smashFeedback(Game& game) {
    SoundPlayer::playEffect(game, kSmashSound);
    ScreenEffects::shake(game, 5, kSmashShakeTenths, 5);
}

// ---- objects ----

std::int32_t GameWorld::objectPicture(int kind) {
    return kind >= 0 && kind < kObjectKinds ? kObjectPicture[static_cast<std::size_t>(kind)] : -1;
}

// Returns the slot index, or -1 for a bad kind or a full pool, in which case nothing is counted.
int GameWorld::spawnObject(Game& game, int col, int row, int kind) {
    if (kind < 0 || kind >= kObjectKinds) return -1;
    State& s = game.world;
    const auto free = std::find_if(s.objects.begin(), s.objects.end(), [](const auto& o) { return !o; });
    if (free == s.objects.end()) return -1;
    SpriteSheet o = makeSprite(game, objectPicture(kind), true);
    // Animated objects start at different times so that rows of them do
    // not move in step.
    if (kind == DECORATION) o.update(nextRandom(game, 500));
    else if (kind >= 4 && kind <= 9) o.update(s.random.scaled(625, 14));
    o.kind = kind;
    // Position is the pixel position shifted left 16: column 3 with 16-px tiles gives 48 << 16.
    o.x = FixedMath::shl(FixedMath::mul(col, s.tileWidth), 16);
    o.y = FixedMath::shl(FixedMath::mul(row, s.tileHeight), 16);
    // For objects, vx and vy store the tile column and row + 1.
    o.vx = col;
    o.vy = row + 1;
    *free = std::move(o);
    countStat(game, kind, 0);
    return static_cast<int>(free - s.objects.begin());
}

void GameWorld::clearObjects(Game& game) {
    for (auto& o : game.world.objects) o.reset();
}

void GameWorld::destroyObject(Game& game, int slot) {
    State& s = game.world;
    // An empty or out-of-range slot is ignored and counts nothing.
    if (slot < 0 || slot >= kObjectSlots || !s.objects[static_cast<std::size_t>(slot)]) return;
    const SpriteSheet& o = *s.objects[static_cast<std::size_t>(slot)];
    const int kind = o.kind;
    // Centre of the object's tile in pixels, where its effects appear.
    const int cx = (o.x >> 16) + s.tileWidth / 2, cy = (o.y >> 16) + s.tileHeight / 2;
    if (isDestructible(kind)) {
        // Kind 8 sheds shell debris, kind 6 pebble debris, other destructible kinds plain debris.
        spawnEffect(game, cx, cy, kind == 8 ? EFFECT_SHELL_DEBRIS : kind == 6 ? EFFECT_PEBBLE_DEBRIS : EFFECT_DEBRIS);
        spawnEffect(game, cx, cy, EFFECT_FLASH);
        restartScorePopup(game);
        s.comboCount += 1;
        smashFeedback(game);
        // Each destructible hit raises comboCount; from the second one a floating number carries
        // the count in the parameter bits, so combo 3 sends (3 << 8) | EFFECT_NUMBER.
        if (s.comboCount >= 2) spawnEffect(game, cx, cy, FixedMath::shl(s.comboCount, 8) | EFFECT_NUMBER);
    } else if (kind == BONUS) {
        // A bonus plays no sound and leaves the combo unchanged.
        spawnEffect(game, cx, cy, s.random.bit() ? EFFECT_TARGET_HIT : EFFECT_FLASH);
        restartScorePopup(game);
    }
    // Every kind is counted as destroyed; kind was copied before the slot is reset.
    countStat(game, kind, 1);
    s.objects[static_cast<std::size_t>(slot)].reset();
}

// ---- effects ----

void GameWorld::spawnEffect(Game& game, int x, int y, int kindWord) {
    // The low byte of kindWord is the kind and the rest is a parameter.
    const int kind = kindWord & 0xFF, p = kindWord >> 8;
    if (kind >= kEffectKinds) return;
    State& s = game.world;
    const bool takesSparks = mayTakeSpark(kind);
    const int hint = s.freeEffectHint;
    // The search starts at the hint only when that slot is free and not the last; otherwise it
    // scans from slot 0.
    int slot = hint >= 0 && hint < kEffectSlots - 1 && !s.effects[static_cast<std::size_t>(hint)] ? hint : 0;
    for (; slot < kEffectSlots; ++slot) {
        const auto& e = s.effects[static_cast<std::size_t>(slot)];
        if (!e || (takesSparks && e->kind == EFFECT_SPARK)) break;
    }
    // With no usable slot the effect is dropped without notice.
    if (slot == kEffectSlots) return;
    const EffectRow& row = kEffects[static_cast<std::size_t>(kind)];
    SpriteSheet e = makeSprite(game, row.sprite, row.loops);
    e.kind = kind;
    e.timer = row.life;
    e.x = FixedMath::shl(x, 16);
    e.y = FixedMath::shl(y, 16);
    switch (kind) {
        case EFFECT_CONTACT: case EFFECT_DEBRIS: case EFFECT_CRUMBS: case EFFECT_SHELL_DEBRIS: case EFFECT_PEBBLE_DEBRIS:
            // Falling kinds get a random horizontal speed with 2500 subtracted; shell and pebble
            // debris (17, 18) start with a gentler upward speed, -1250 against -7250.
            e.vx = s.random.scaled(5000, 16) - 2500;
            e.vy = kind >= EFFECT_SHELL_DEBRIS ? -1250 : -7250;
            break;
        case EFFECT_NUMBER:
            // The number effect keeps its parameter, the combo count, in vx.
            e.vx = p;
            e.vy = -10000;
            break;
        case EFFECT_SPARK: case EFFECT_RING_SPARK:
            // Parameter low byte is x speed and the next byte y speed, each offset by 128 and
            // scaled by 32: byte 200 gives 72 * 32 = 2304.
            e.vx = ((p & 0xFF) - 128) * 32;
            e.vy = FixedMath::shl((p >> 8) - 128, 5);
            break;
        default: break;
    }
    s.effects[static_cast<std::size_t>(slot)] = std::move(e);
}

void GameWorld::spawnSparkRing(Game& game, int x, int y) {
    // Four sparks at angles 0, 64, 128 and 192 of a 256-step circle; each sine is shifted right 3
    // and offset by 128 so it packs into one byte.
    for (int a = 0; a < 256; a += 64) {
        const int bx = (FixedMath::sine(a) >> 3) + 128, by = (FixedMath::sine(a + 64) >> 3) + 128;
        spawnEffect(game, x, y, ((bx | (by << 8)) << 8) | EFFECT_RING_SPARK);
    }
}

void GameWorld::spawnImpactBurst(Game& game, int x, int y) {
    State& s = game.world;
    const int nx = s.contactNormalX, ny = s.contactNormalY;
    // The contact normal is scaled to length 256; the | 1 keeps the divisor above zero.
    const int len = FixedMath::approxDistance(nx, ny) | 1;
    const int ux = static_cast<int>(std::int64_t{nx} * 256 / len), uy = static_cast<int>(std::int64_t{ny} * 256 / len);
    for (int i = 0; i < 8; ++i) {
        const int r1 = s.random.step(), r2 = s.random.step(), r3 = s.random.step(), r4 = s.random.step();
        // The first four sparks fly one way along the tangent and the last four the other, with
        // random strengths from r3, r4 and random start offsets from r1, r2; the masks keep each
        // speed byte in 0..255.
        const int tx = i < 4 ? -uy : uy, ty = i < 4 ? ux : -ux;
        const int bx = ((((r3 >> 10) + 64) * tx) >> 8) + 128, by = ((((r4 >> 10) + 64) * ty) >> 8) + 128;
        spawnEffect(game, x + (((r2 >> 13) * uy) >> 8), y + (((r1 >> 13) * ux) >> 8), (((bx & 0xFF) | ((by & 0xFF) << 8)) << 8) | EFFECT_SPARK);
    }
    // The impact comes last and cannot push out a spark, so with a full pool it is dropped.
    spawnEffect(game, x, y, EFFECT_IMPACT);
}

void GameWorld::updateEffects(Game& game, int dt) {
    State& s = game.world;
    for (int i = 0; i < kEffectSlots; ++i) {
        auto& slot = s.effects[static_cast<std::size_t>(i)];
        if (!slot) continue;
        SpriteSheet& e = *slot;
        // Moves by velocity times dt, then adds gravity times dt to vy.
        auto fall = [&](int gravity) {
            e.x = FixedMath::add(e.x, FixedMath::mul(e.vx, dt));
            e.y = FixedMath::add(e.y, FixedMath::mul(e.vy, dt));
            e.vy = FixedMath::add(e.vy, FixedMath::mul(gravity, dt));
        };
        switch (e.kind) {
            case EFFECT_CONTACT: case EFFECT_DEBRIS: case EFFECT_CRUMBS: fall(25); break;
            case EFFECT_SHELL_DEBRIS: case EFFECT_PEBBLE_DEBRIS: case EFFECT_FIRST_BURST: case EFFECT_FIRST_BURST + 1:
            case EFFECT_LAST_BURST: fall(15); break;
            case EFFECT_NUMBER:
                e.y = FixedMath::add(e.y, FixedMath::mul(e.vy, dt));
                // The number slows as it rises and stops at vy 0; it never falls.
                e.vy = std::min(0, FixedMath::add(e.vy, FixedMath::mul(20, dt)));
                break;
            case EFFECT_SPARK: case EFFECT_RING_SPARK: fall(0); break;
            default: break;
        }
        e.update(dt);
        e.timer -= dt;
        // When life runs out the slot is freed and remembered as the hint for the next spawn.
        if (e.timer <= 0) {
            slot.reset();
            s.freeEffectHint = i;
        }
    }
}

void GameWorld::clearEffects(Game& game) {
    State& s = game.world;
    for (auto& e : s.effects) e.reset();
    s.freeEffectHint = 0;
}

// ---- camera ----

void GameWorld::updateCamera(Game& game, int dt, int targetX, int targetY) {
    State& s = game.world;
    const int oldX = s.cameraX, oldY = s.cameraY;
    constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;
    // Zone is x, y, width, height: a zone narrower than the screen is centred; otherwise the
    // target is clamped so the view stays inside it.
    auto zone = [&] {
        const auto& z = s.cameraZone;
        s.cameraX = z[2] < W ? z[0] + z[2] / 2 - W / 2 : std::clamp(targetX, z[0], std::max(z[0], z[0] + z[2] - W));
        s.cameraY = z[3] < H ? z[1] + z[3] / 2 - H / 2 : std::clamp(targetY, z[1], std::max(z[1], z[1] + z[3] - H));
    };
    switch (s.cameraMode) {
        case PAN:
            // Negative dt is ignored and elapsed stops at the duration; a zero duration ends at
            // once and returns to FOLLOW.
            s.panElapsed = std::min(s.panElapsed + std::max(dt, 0), s.panDuration);
            if (s.panElapsed >= s.panDuration) {
                s.cameraX = s.panEndX;
                s.cameraY = s.panEndY;
                s.cameraMode = FOLLOW;
            } else {
                // Linear pan with a 64-bit product: start 0, end 400 and half the time elapsed
                // give 200.
                s.cameraX = s.panStartX + static_cast<int>((std::int64_t{s.panEndX} - s.panStartX) * s.panElapsed / s.panDuration);
                s.cameraY = s.panStartY + static_cast<int>((std::int64_t{s.panEndY} - s.panStartY) * s.panElapsed / s.panDuration);
            }
            break;
        case CHASE:
            // Until something is in flight, chase acts like zone and resets its timer; the first
            // frame in flight records the start, with panElapsed 1 marking it.
            if (!s.chaseInFlight) {
                s.panElapsed = 0;
                zone();
                break;
            }
            if (s.panElapsed == 0) {
                s.panStartX = s.cameraX;
                s.panStartY = s.cameraY;
                s.panElapsed = 1;
            }
            s.panElapsed = std::min(s.panElapsed + std::max(dt, 0), 512);
            if (s.panElapsed < 512) {
                // Over 512 ms the camera moves from the start toward the moving target (>> 9
                // divides by 512): at 256 ms it is halfway.
                s.cameraX = s.panStartX + static_cast<int>((std::int64_t{targetX} - s.panStartX) * s.panElapsed >> 9);
                s.cameraY = s.panStartY + static_cast<int>((std::int64_t{targetY} - s.panStartY) * s.panElapsed >> 9);
            } else {
                s.cameraX = targetX;
                s.cameraY = targetY;
            }
            break;
        case ZONE: zone(); break;
        default:
            s.cameraX = targetX;
            s.cameraY = targetY;
            break;
    }
    // Only a zone may leave the camera above the top. The right and bottom clamps come last, so a
    // map smaller than the screen gives a negative position.
    if (s.cameraX < 0) s.cameraX = 0;
    if (s.cameraY < 0 && s.cameraMode != ZONE) s.cameraY = 0;
    s.cameraX = std::min(s.cameraX, s.mapPixelWidth - W);
    s.cameraY = std::min(s.cameraY, s.mapPixelHeight - H);
    s.cameraMoved = s.cameraX != oldX || s.cameraY != oldY;
}

void GameWorld::startPan(Game& game, int toX, int toY, int ms) {
    State& s = game.world;
    // The pan starts from the current camera; a negative ms becomes 0, so the next update ends it.
    s.cameraMode = PAN;
    s.panStartX = s.cameraX;
    s.panStartY = s.cameraY;
    s.panEndX = toX;
    s.panEndY = toY;
    s.panDuration = std::max(ms, 0);
    s.panElapsed = 0;
}

void GameWorld::stopCamera(Game& game) {
    State& s = game.world;
    // Returns to FOLLOW and clears the pan timing, which chase also uses.
    s.cameraMode = FOLLOW;
    s.panElapsed = s.panDuration = 0;
}

}  // namespace game::world
