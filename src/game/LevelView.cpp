/*
 * A stand-alone viewer for one map: its first tick loads the map named by TIDEPOOL_MAP with the
 * padding, theme and sprites of the stage that uses it. Held arrows pan the camera; fire drops a
 * probe ball that bounces under the crash stage's collision until its time runs out. Key events
 * only set direction bits and a drop request, which tick consumes; paintFrame draws world, probe,
 * effects and a caption bar. A load failure replaces the view with its message.
 */
#include "game/LevelView.h"

#include <algorithm>
#include <cstdlib>

#include "TarvokinEmu/MIDletRegistry.h"
#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/world/FixedMath.h"
#include "game/world/GameWorld.h"
#include "game/world/LevelLoader.h"
#include "game/world/ObjectContacts.h"
#include "game/world/TileCollision.h"
#include "game/world/WorldPainter.h"
#include "javax/microedition/lcdui/Font.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "platform/Console.h"

namespace game {

using javax::microedition::lcdui::Font;
using javax::microedition::lcdui::Graphics;
using world::GameWorld;
using world::LevelLoader;
using world::TileCollision;
using world::FixedMath;

namespace {

constexpr int kCommandQuit = 7, kQuitText = 50;
constexpr int kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr int kProbeRadius = 6;
constexpr int kHardKnock = 2500;  // speed units
constexpr int kTheme = 3;  // the swing stage's theme

// Key codes -1 to -4 give the up, down, left and right bits; any other key gives 0 and touches no
// direction.
int directionBit(int key) {
    switch (key) {
        case -1: return kUp;
        case -2: return kDown;
        case -3: return kLeft;
        case -4: return kRight;
        default: return 0;
    }
}

// An index outside the level's parameters reads as 0.
int param(const Game& game, int i) {
    const auto& p = game.world.levelParams;
    return static_cast<std::size_t>(i) < p.size() ? p[static_cast<std::size_t>(i)] : 0;
}

}  // namespace

void LevelView::registerClass() {
    TarvokinEmu::MIDletRegistry::registerClass(kClassName, [] { return std::make_shared<LevelView>(); });
}

void LevelView::onLifecycle(int event) {
    if (event == LIFECYCLE_EXITING) return;
    if (event == LIFECYCLE_STARTED) {
        // With both softkeys cleared, priority 2 on side 0 puts quit on the left softkey, because
        // the right one is empty.
        MainCanvas::defineCommand(game(), kCommandQuit, kQuitText, 2);
        MainCanvas::clearSoftkeys(game());
        MainCanvas::setSoftkey(game(), kCommandQuit, 0);
    }
}

void LevelView::onKey(int key, int type) {
    // Quitting is a conditional destroy, which the frame loop finishes after the current frame.
    const bool quit = (type == KEY_COMMAND && key == kCommandQuit) || (type == KEY_PRESSED && key == 27);
    if (quit) {
        destroyApp(false);
        return;
    }
    const int bit = directionBit(key);
    if (type == KEY_PRESSED) {
        if (bit) heldDirections_ |= bit;
        if (key == -5 || key == 53) dropRequested_ = true;
    } else if (type == KEY_RELEASED && bit) {
        heldDirections_ &= ~bit;
    }
}

// Loads the level table, then the map with the padding, theme and sprites
// of the stage that plays it.
void LevelView::open() {
    opened_ = true;
    game().newWorld();
    if (const char* env = std::getenv("TIDEPOOL_MAP")) map_ = std::atoi(env);
    auto& s = game().world;
    try {
        SpriteSheet::initImages(game());
        LevelLoader::loadLevel(game(), LevelLoader::kTableMap, false, LevelLoader::TABLE);
        int level = 0, pad = LevelLoader::NO_PAD;
        bool crash = false;
        // Row 0 is skipped and the first row naming the map wins: column 0 means a swing stage
        // padded below, column 1 a crash stage padded above. A row {12, 13, ...} makes map 13 that
        // row's level as a crash stage themed from column 3; a map in no row stays level 0,
        // unpadded, with the swing theme.
        for (int l = 1; l < GameWorld::kLevelRows && level == 0; ++l) {
            const auto& row = s.levelTable[static_cast<std::size_t>(l)];
            if (row[0] != map_ && row[1] != map_) continue;
            level = l;
            crash = row[0] != map_;
            pad = crash ? LevelLoader::PAD_ABOVE : LevelLoader::PAD_BELOW;
        }
        GameWorld::initWorld(game());
        LevelLoader::loadLevel(game(), map_, false, pad);
        s.levelNumber = level;
        s.crashStage = crash;
        GameWorld::setTheme(game(), crash ? s.levelTable[static_cast<std::size_t>(level)][3] : kTheme);
        if (crash) GameWorld::loadOverlays(game());
        GameWorld::loadTileImage(game());
        s.barrier = GameWorld::makeSprite(game(), GameWorld::kBarrierSprite, true);
        s.floatingDigits = GameWorld::makeSprite(game(), GameWorld::kFloatingDigits, false);
        caption_ = "map " + std::to_string(map_) +
                   (level == 0 ? std::string() : (crash ? " - crash stage of level " : " - swing stage of level ") + std::to_string(level)) +
                   "   arrows: pan   fire: probe ball";
        // A crash map starts at its stored camera; others start at x 0 and y the map's pixel
        // height.
        targetX_ = crash ? s.initialCameraX : 0;
        targetY_ = crash ? s.initialCameraY : s.mapPixelHeight;
        GameWorld::updateCamera(game(), 0, targetX_, targetY_);
    } catch (const std::exception& e) {
        error_ = std::string("map ") + std::to_string(map_) + " does not load: " + e.what();
        platform::Console::println(error_);
    }
}

void LevelView::dropProbe() {
    auto& s = game().world;
    auto& c = s.character;
    // The character is reset and placed in 16.16 fixed point at the screen's centre column a
    // quarter down, in world coordinates; equal prev values mean no swept motion on the first
    // step.
    c = GameWorld::Character{};
    c.sprite.x = FixedMath::shl(s.cameraX + MainCanvas::kScreenWidth / 2, 16);
    c.sprite.y = FixedMath::shl(s.cameraY + MainCanvas::kScreenHeight / 4, 16);
    c.prevX = c.sprite.x;
    c.prevY = c.sprite.y;
    c.velX = param(game(), 0) / 2;
    c.launchMode = 2;
    probeLive_ = true;
    probeAge_ = 0;
}

// The crash stage's bouncing step, without its launch rules.
void LevelView::stepProbe(int dt) {
    auto& s = game().world;
    auto& c = s.character;
    probeAge_ += dt;
    // Gravity from parameter 4 enters velocity first; each axis then moves by its velocity scaled
    // by speedScale times dt, shifted back by 16.
    c.velY = FixedMath::add(c.velY, FixedMath::mul(2 * param(game(), 4), dt));
    const int dx = FixedMath::mul(c.velX, (s.speedScaleX * dt) >> 16);
    const int dy = FixedMath::mul(c.velY, (s.speedScaleY * dt) >> 16);
    // Cleared so they hold only this sweep's contact.
    s.contactNormalX = s.contactNormalY = 0;
    s.lastTile = -1;
    const int result = TileCollision::sweep(game(), c.sprite.x - FixedMath::shl(c.boxWidth / 2, 16), c.sprite.y - FixedMath::shl(c.boxHeight / 2, 16),
                                            c.boxWidth, c.boxHeight, dx, dy, TileCollision::CRASH);
    if (result != TileCollision::FREE) {
        // Sparks for hard knocks only, not for a ball rolling along.
        const bool hard = FixedMath::approxDistance(c.velX, c.velY) > kHardKnock;
        TileCollision::bounce(game(), c.velX, c.velY);
        if (hard && !s.tileSmashed) GameWorld::spawnImpactBurst(game(), (c.sprite.x + s.allowedMoveX) >> 16, (c.sprite.y + s.allowedMoveY) >> 16);
    }
    s.tileSmashed = false;
    c.prevX = c.sprite.x;
    c.prevY = c.sprite.y;
    // The position advances by the sweep's allowed move, not by dx and dy; only vertical speed is
    // limited below.
    c.sprite.x = FixedMath::add(c.sprite.x, s.allowedMoveX);
    c.sprite.y = FixedMath::add(c.sprite.y, s.allowedMoveY);
    const int limit = param(game(), LevelLoader::kParamSpeedLimit);
    c.velY = std::clamp(c.velY, -limit, limit);
    world::ObjectContacts::updateObjects(game(), dt);
    // Past kProbeLifeMs the ball ends in a puff and stops stepping.
    if (probeAge_ > kProbeLifeMs) {
        GameWorld::spawnEffect(game(), c.sprite.x >> 16, c.sprite.y >> 16, world::EFFECT_PUFF);
        probeLive_ = false;
    }
}

void LevelView::tick(int frameMs) {
    // Opening on the first tick loads on the frame thread, after MainCanvas::init has loaded the
    // resources.
    if (!opened_) open();
    const int dt = std::clamp(frameMs, 1, 200);
    if (!error_.empty()) {
        redrawRequested = true;
        return;
    }
    auto& s = game().world;
    const int held = heldDirections_.load();
    // Integer pan: a rate of 300 per second at dt 16 moves 4800 / 1000 = 4 pixels; opposite keys
    // held together cancel.
    const int step = kPanPerSecond * dt / 1000;
    targetX_ += ((held & kRight) ? step : 0) - ((held & kLeft) ? step : 0);
    targetY_ += ((held & kDown) ? step : 0) - ((held & kUp) ? step : 0);
    GameWorld::updateCamera(game(), dt, targetX_, targetY_);
    targetX_ = s.cameraX;  // the camera's limits hold the target too
    targetY_ = s.cameraY;
    // exchange takes the request once, so one press drops one probe.
    if (dropRequested_.exchange(false)) dropProbe();
    if (probeLive_) stepProbe(dt);
    GameWorld::updateEffects(game(), dt);
    s.levelClock += dt;
    s.overlayClock += dt;
    redrawRequested = true;
}

void LevelView::paintFrame(Graphics& g) {
    // Nothing is drawn until a tick asks for it, and each request paints once.
    if (!redrawRequested) return;
    redrawRequested = false;
    g.setClip(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
    g.setFont(Font::getFont(Font::FACE_SYSTEM, Font::STYLE_PLAIN, Font::SIZE_MEDIUM));
    if (!error_.empty()) {
        g.setColor(0x202020);
        g.fillRect(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
        g.setColor(0xFFFFFF);
        g.drawString(error_, 10, 30, Graphics::TOP | Graphics::LEFT);
        return;
    }
    world::WorldPainter::drawWorld(game(), g);
    world::WorldPainter::drawObjects(game(), g);
    const auto& s = game().world;
    if (probeLive_) {
        const int x = (s.character.sprite.x >> 16) - s.cameraX, y = (s.character.sprite.y >> 16) - s.cameraY;
        g.setColor(0x1B1B2F);
        // A dark disk one pixel wider, then the white ball, gives the ball an outline.
        g.fillArc(x - kProbeRadius - 1, y - kProbeRadius - 1, 2 * kProbeRadius + 2, 2 * kProbeRadius + 2, 0, 360);
        g.setColor(0xFFFFFF);
        g.fillArc(x - kProbeRadius, y - kProbeRadius, 2 * kProbeRadius, 2 * kProbeRadius, 0, 360);
    }
    world::WorldPainter::drawEffects(game(), g);
    world::WorldPainter::drawFrontOverlay(game(), g);
    g.setColor(0x1B1B2F);
    g.fillRect(0, 0, MainCanvas::kScreenWidth, 22);
    g.setColor(0xFFFFFF);
    g.drawString(caption_, 6, 3, Graphics::TOP | Graphics::LEFT);
}

}  // namespace game
