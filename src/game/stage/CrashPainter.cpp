/*
 * Draws each frame of the crash stage from the stage and world state. paint runs only when a step
 * has set the redraw flag or the screen shakes, clears the flag, and picks the layers by phase.
 * The world layers come first, then the HUD, the popup or the results panel over them. The orange
 * band is a single rectangle from the top: bandHeight turns a timer into its lower edge, growing
 * while the wipe runs and, fed the time remaining, shrinking over the results.
 */
#include "game/stage/CrashPainter.h"

#include <algorithm>
#include <cstdlib>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/stage/CrashPanels.h"
#include "game/stage/CrashStage.h"
#include "game/stage/StageSprites.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/TextPanel.h"
#include "game/world/FixedMath.h"
#include "game/world/GameWorld.h"
#include "game/world/WorldPainter.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game::stage {

using world::GameWorld;
using world::WorldPainter;
using javax::microedition::lcdui::Graphics;

namespace {

constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;
constexpr int kHudRight = W - 24, kHudY = 35;
constexpr int kBarX = W - 34, kBarY = 60, kBarW = 18, kBarH = 220;
// The results screen: paper shading to a warm orange, the picture and the
// stars above the panel.
constexpr int kResultsTop = 0xFFF5DC, kResultsBottom = 0xFFC878;
constexpr int kPictureY = 110, kStarsY = 224;

using State = CrashStage::State;

// A sprite showing frame f, when it has one.
void drawFrame(Graphics& g, SpriteSheet& s, int f, int x, int y) {
    const auto& a = s.getCurrentAnimation();
    // The current animation's entry at index 4 bounds the frame, so a missing animation or an
    // out-of-range digit draws nothing rather than a wrong frame.
    if (!a || f < 0 || f >= (*a)[4]) return;
    s.setFrame(f);
    s.draw(g, x, y);
}

// n with sprite `digits` (frame = digit), its right edge at x; returns the
// left edge.
int drawNumberLeftOf(Graphics& g, SpriteSheet& digits, int n, int x, int y) {
    // A width of at least 1 keeps each digit stepping left even when the sheet reports no extent.
    const int w = std::max(digits.getExtentX(), 1);
    // Negative numbers are drawn as 0.
    const std::string text = std::to_string(std::max(n, 0));
    // Digits go from last to first, each one a width further left. For n = 125, x = 200 and a
    // width of 10, the 5 lands at 190, the 2 at 180 and the 1 at 170, and 170 is returned for the
    // next item.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        x -= w;
        drawFrame(g, digits, *it - '0', x + digits.getRefX(), y);
    }
    return x;
}

}  // namespace

int CrashPainter::bandHeight(Game& game, int t) {
    const int e = game.crash.resultsCharacter.getExtentY();
    // At t = 0 this gives -e, so the band and the crab on its edge sit just above the screen. At t
    // = 2048 it gives H, a full screen. Values in between scale linearly.
    return static_cast<int>((std::int64_t{e + H} * t) >> 11) - e;
}

int CrashPainter::aimFrame(int aimAngle) {
    // Maps the 256-step turn to degrees and shifts it by 90. Angle 64 gives 180 degrees and frame
    // 180 / 11 = 16. Angle 0 gives 270 and frame 24. Angle 192 gives 360, which wraps to 0 and
    // yields 32, clamped to 31.
    const int degrees = (((aimAngle >> 16) * 360) >> 8) + 90;
    return std::clamp((360 - std::abs(degrees % 360)) / 11, 0, 31);
}

void CrashPainter::drawCharacter(Game& game, Graphics& g) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    auto& c = w.character;
    // Converts world pixels (16.16 shifted down) to screen pixels by subtracting the camera.
    const int x = (c.sprite.x >> 16) - w.cameraX, y = (c.sprite.y >> 16) - w.cameraY;
    // While aiming, the pointer and its ring replace the character.
    if (c.launchMode == CrashStage::AIMING) {
        drawFrame(g, s.aimPointer, aimFrame(s.aimAngle), x, y);
        s.aimRing.draw(g, x, y);
        return;
    }
    if (c.launchMode == CrashStage::STOPPED) return;
    // The powered sprite is drawn only while an aim charge remains and that sprite has an
    // animation.
    const bool powered = CrashStage::hasAimCharge(game) && c.powered.getCurrentAnimation();
    (powered ? c.powered : c.sprite).draw(g, x, y);
}

void CrashPainter::drawWorldLayers(Game& game, Graphics& g, bool character, bool overlay) {
    // Effects are drawn after the character so dust and bursts cover it, and the front overlay
    // covers both.
    WorldPainter::drawWorld(game, g);
    WorldPainter::drawObjects(game, g);
    if (character) drawCharacter(game, g);
    WorldPainter::drawEffects(game, g);
    if (overlay) WorldPainter::drawFrontOverlay(game, g);
}

void CrashPainter::drawHud(Game& game, Graphics& g) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    g.setClip(0, 0, W, H);
    // Launches left, on the counter's badge.
    s.launchIcon.draw(g, kLaunchCounterX, kLaunchCounterY);
    const int left = std::max(s.launchesLeft, 0);
    // Two digits sit half a digit either side of the badge's centre. The tens digit is taken
    // modulo 10, so counts of 100 or more show only their last two digits.
    if (left >= 10) {
        const int half = s.launchDigits.getExtentX() / 2;
        drawFrame(g, s.launchDigits, left / 10 % 10, kLaunchCounterX - half, kLaunchCounterY);
        drawFrame(g, s.launchDigits, left % 10, kLaunchCounterX + half, kLaunchCounterY);
    } else {
        drawFrame(g, s.launchDigits, left, kLaunchCounterX, kLaunchCounterY);
    }
    if (w.finale.present) {
        // How far the roaming target has been driven along its stops.
        const auto& f = w.finale;
        // Hits taken is clamped to 0..hitsAtStart and is 0 when the target started with no hits.
        // With 8 at start and 2 left, 6 are taken and the fill is 216 * 6 / 8 = 162 pixels, drawn
        // upward from the bar's inner bottom.
        const int taken = f.hitsAtStart > 0 ? std::clamp(f.hitsAtStart - std::max(f.hitsLeft, 0), 0, f.hitsAtStart) : 0;
        const int fill = f.hitsAtStart > 0 ? (kBarH - 4) * taken / f.hitsAtStart : 0;
        g.setColor(kBarFrame);
        g.fillRect(kBarX, kBarY, kBarW, kBarH);
        // A pale inside reads as a meter still to fill, not a bare bar.
        g.setColor(kBarEmpty);
        g.fillRect(kBarX + 2, kBarY + 2, kBarW - 4, kBarH - 4);
        g.setColor(kBarFill);
        g.fillRect(kBarX + 2, kBarY + 2 + (kBarH - 4 - fill), kBarW - 4, fill);
        // The target's icon names what the meter measures.
        const int iconRight = kBarX + kBarW / 2 + s.targetIcon.getExtentX() / 2;
        // Centres the icon under the bar but keeps its right edge at most 4 pixels from the screen
        // edge.
        const int iconX = std::min(iconRight, W - 4) - s.targetIcon.getExtentX() + s.targetIcon.getRefX();
        s.targetIcon.draw(g, iconX, kBarY + kBarH + 6 + s.targetIcon.getRefY());
        // In the finale the meter replaces the destroyed/goal counter.
        return;
    }
    // Destroyed / goal, with the target icon and the score popup.
    int x = drawNumberLeftOf(g, s.goalDigits, s.goalCount, kHudRight, kHudY);
    const int sep = std::max(s.separator.getExtentX(), 1);
    drawFrame(g, s.separator, StageSprites::kSeparatorFrame, x - sep + s.separator.getRefX(), kHudY);
    x = drawNumberLeftOf(g, s.goalDigits, GameWorld::destroyedTargets(game), x - sep, kHudY);
    const int icon = s.targetIcon.getExtentX();
    s.targetIcon.draw(g, x - icon + s.targetIcon.getRefX() - 6, kHudY);
    // The score popup is centred over the icon, one icon height above the counter.
    if (!w.scorePopup.isDone()) w.scorePopup.draw(g, x - icon / 2 - 6, kHudY - s.targetIcon.getExtentY());
}

void CrashPainter::drawBand(Game& game, Graphics& g, int bottom, bool crab) {
    State& s = game.crash;
    g.setClip(0, 0, W, H);
    // A bottom at or above the top edge, as bandHeight gives early in its run, fills nothing.
    if (bottom > 0) {
        g.setColor(kBandColour);
        // The fill is clipped to the screen height.
        g.fillRect(0, 0, W, std::min(bottom, H));
    }
    if (crab) s.resultsCharacter.draw(g, W / 2, bottom);
}

void CrashPainter::drawResults(Game& game, Graphics& g) {
    State& s = game.crash;
    g.setClip(0, 0, W, H);
    TextPanel::gradient(g, 0, 0, W, H, kResultsTop, kResultsBottom, 10);
    s.resultsPicture.draw(g, W / 2, kPictureY + s.resultsScroll);
    s.gradeStars.draw(g, W / 2, kStarsY);
    CrashPanels::drawPanel(game, g, s.resultsTimer);
    // The band rises off the results alone: the crab rode it down over the
    // level and would otherwise hang over the picture and the pearls.
    if (s.resultsTimer < CrashStage::kWipeMs) drawBand(game, g, bandHeight(game, CrashStage::kWipeMs - s.resultsTimer), false);
}

void CrashPainter::paint(Game& game, Graphics& g) {
    State& s = game.crash;
    if (!s.redraw && !ScreenEffects::shaking(game)) return;
    s.redraw = false;
    g.setClip(0, 0, W, H);
    switch (s.phase) {
        case CrashStage::INTRO:
            drawWorldLayers(game, g, false, true);
            drawHud(game, g);
            // The loading colour recedes with introTimer scaled to 0..256 of kIntroMs and is no
            // longer drawn once the timer reaches kIntroMs.
            if (s.introTimer < CrashStage::kIntroMs) PanelWindow::revealLoading(g, s.introTimer * 256 / CrashStage::kIntroMs, 3);
            break;
        case CrashStage::PLAY:
        case CrashStage::FINALE:
        case CrashStage::TALLY:
            drawWorldLayers(game, g, true, true);
            drawHud(game, g);
            // Of the flying phases only PLAY shows the popup.
            if (s.phase == CrashStage::PLAY) CrashPanels::drawPopup(game, g);
            break;
        case CrashStage::RESULTS: drawResults(game, g); break;
        case CrashStage::FAILED:
            drawWorldLayers(game, g, true, true);
            CrashPanels::drawPanel(game, g, s.failTimer);
            break;
        case CrashStage::WIPE:
            // The front overlay is left out during the wipe.
            drawWorldLayers(game, g, true, false);
            drawBand(game, g, bandHeight(game, s.wipeTimer), true);
            break;
        default: break;
    }
}

}  // namespace game::stage
