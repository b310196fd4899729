/*
 * Paints the swing stage from the swing state and the world's swing layout, in screen coordinates
 * found by subtracting the camera from world positions, some of which are 16.16 fixed point. paint
 * chooses the layers by swingPhase. Intro, play, failed and end-wait draw the cached world
 * picture, then the stage layers, then the intro reveal, the fail panel or the wipe on top. The
 * world picture is redrawn into the screen buffer only when the camera moved or tiles changed.
 * Bonus-pending paints the stage picture into that buffer itself, and bonus-results shows only the
 * buffer, the pearls, the results panel and popups, so the stage stays frozen behind them.
 */
#include "game/stage/SwingPainter.h"

#include <algorithm>
#include <cstdlib>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/stage/ResultsPanel.h"
#include "game/stage/StageSprites.h"
#include "game/stage/SwingStage.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/Popup.h"
#include "game/world/FixedMath.h"
#include "game/world/GameWorld.h"
#include "game/world/WorldPainter.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::stage {

namespace {

using javax::microedition::lcdui::Graphics;
using world::FixedMath;
using world::GameWorld;
using world::WorldPainter;

constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;
// Walking figures of the queue: one queue place per this share of a cell.
constexpr int kSpacingNum = 30, kSpacingDen = 20;
// The current animation frame is the running timer divided by one of these frame lengths.
constexpr int kWalkFrameMs = 126, kClimbFrameMs = 234, kWalkBackFrameMs = 100;
constexpr int kHangingOffset = 8;  // queue further left while a rope hangs
// The goal counter's digits end at this right edge, on this row.
constexpr int kGoalRight = W - 25, kGoalTop = 35;

using State = SwingStage::State;

// Turns 16.16 fixed point into whole pixels: 0x28000 gives 2.
int px(int fixed) { return fixed >> 16; }
int camX(Game& game) { return game.world.cameraX; }
int camY(Game& game) { return game.world.cameraY; }

// showFrame selects the frame on the sprite it is given, so the chosen frame stays on that sheet
// after drawing.
void drawFrame(Graphics& g, SpriteSheet& s, int frame, int x, int y) {
    SwingStage::showFrame(s, frame);
    s.draw(g, x, y);
}

SpriteSheet& slot(Game& game, int i) { return game.swing.sprites[static_cast<std::size_t>(i)]; }

// The character sprite posed as a figure of the queue (it is not in play).
void drawFigure(Game& game, Graphics& g, int animation, int frame, int x, int y) {
    // The pose is set on a copy, so the character in play keeps its own animation. An animation
    // index the sheet lacks draws nothing.
    SpriteSheet figure = game.world.character.sprite;
    if (animation >= figure.getAnimationCount()) return;
    figure.setAnimation(animation, 1, false);
    drawFrame(g, figure, frame, x, y);
}

// Decimal digits of n with the digit sprite, the last one ending at right.
int drawDigitsRightAligned(Graphics& g, SpriteSheet& digits, int n, int right, int y) {
    // The cell width is at least 1, and a negative n is drawn as 0. Each digit's frame is its
    // character minus '0', drawn in the middle of its cell.
    const int w = std::max(1, digits.getExtentX());
    const std::string text = std::to_string(std::max(0, n));
    int x = right - w * static_cast<int>(text.size());
    const int left = x;
    for (char c : text) {
        drawFrame(g, digits, c - '0', x + w / 2, y);
        x += w;
    }
    // Gives the left edge of the number. For 123 with 10-pixel digits ending at 100, the left edge
    // is 70 and the digits sit at 75, 85 and 95.
    return left;
}

void drawRope(Game& game, Graphics& g) {
    const State& s = game.swing;
    const auto& b = game.world.swing;
    auto& c = game.world.catmull;
    // The four control points are written into world.catmull in screen x, and
    // GameWorld::catmullRom reads them back from there for each segment.
    const int dropX = b.dropX - camX(game), holdX = s.holdX - camX(game);
    // The wave angle is swingClock halved and kept to 0..255. The sway's size is scaled by
    // fade/700, where fade is 700 less respawnDelay.
    const int waveAngle = (s.swingClock >> 1) & 255;
    const int fade = 700 - s.respawnDelay;
    if (b.dropMode == SwingStage::PENDULUM) {
        // In pendulum mode the rope runs between the hold and the drop point. Until the bat
        // strikes, the first point moves to their midpoint and the last one sways with the cosine
        // of the wave angle.
        c = {holdX, dropX, holdX, holdX};
        if (!s.batted) {
            c[0] = (dropX + holdX) / 2;
            c[3] = holdX - static_cast<int>(((std::int64_t{FixedMath::cosine(waveAngle)} * 50 >> 10) + 25) * fade / 700);
        }
    } else {
        // In the other modes every point starts at the drop point, and the last one sways three
        // times as far before the bat strikes as after.
        const int m = s.batted ? 1 : 3;
        c = {dropX, dropX, dropX, dropX};
        c[3] = dropX - static_cast<int>(((std::int64_t{m} * FixedMath::cosine(waveAngle) * 13 >> 10) + 7) * fade / 700);
    }
    // An unbatted pendulum draws 18 segments. along stops at 15 for them, so the last three keep
    // the curve's end x while still stepping in y.
    const int segments = b.dropMode == SwingStage::PENDULUM && !s.batted ? 18 : 15;
    // The vertical step is the rise from holdY to dropY over 15 segments, in 1/256 pixels. With
    // dropY 100 and holdY 40 it is 1024 (4 px), and the segments stand from 96 up to 40.
    const std::int64_t step = (std::int64_t{b.dropY} - s.holdY) * 256 / 15;
    const std::int64_t top = std::int64_t{b.dropY - camY(game)} * 256;
    SpriteSheet& segment = slot(game, SwingStage::ROPE_SEGMENT);
    for (int i = 0; i < segments; ++i) {
        const int along = s.batted ? i : std::min(i, 15);
        // The curve parameter passed is 256 times the segment index.
        segment.draw(g, GameWorld::catmullRom(game, 256 * along), FixedMath::wrap((top - (i + 1) * step) >> 8));
    }
}

void drawQueue(Game& game, Graphics& g) {
    State& s = game.swing;
    const auto& b = game.world.swing;
    // Spacing is at least 1 so that the division below cannot be by zero.
    const int spacing = std::max(1, game.world.tileWidth * kSpacingNum / kSpacingDen);
    // Only the figures that fit left of the drop point, plus two, are drawn. With the drop point
    // 200 pixels into the view and a spacing of 48, at most 6 are drawn, however many shots are
    // left.
    const int n = std::max(0, std::min(s.shotsLeft, (b.dropX - camX(game)) / spacing + 2));
    // While walkTimer runs (0 or more), the whole line slides by up to one spacing over kWalkMs.
    const int shift = s.walkTimer >= 0 ? s.walkTimer * spacing / SwingStage::kWalkMs : 0;
    const bool hanging = b.dropMode == SwingStage::PENDULUM || b.dropMode == SwingStage::ROPE;
    int first = 0;
    if (hanging && s.respawnDelay >= 0) {
        // The next character climbs to the hanging point.
        const int toX = b.dropMode == SwingStage::PENDULUM ? s.holdX : b.dropX;
        // The climber moves in a straight line from 22 pixels above the drop point to the hold, in
        // proportion to the respawn time already spent.
        const int fromY = b.dropY - 22, done = SwingStage::kRespawnMs - s.respawnDelay;
        const int x = b.dropX + (toX - b.dropX) * done / SwingStage::kRespawnMs;
        const int y = fromY + (s.holdY - fromY) * done / SwingStage::kRespawnMs;
        // The climb frame counts up as respawnDelay drains. first becomes 1 so that this figure is
        // not drawn in the line again.
        drawFigure(game, g, SwingStage::CLIMBING, 2 - s.respawnDelay / kClimbFrameMs, x - camX(game), y - camY(game));
        first = 1;
    }
    const int y = b.dropY - camY(game);
    SpriteSheet& idle = slot(game, SwingStage::idleSlot(game));
    for (int i = first; i < n; ++i) {
        const int x = b.dropX - i * spacing - shift - camX(game) - (hanging ? kHangingOffset : 0);
        if (s.walkTimer >= 0) drawFrame(g, slot(game, SwingStage::STEPPING), s.walkTimer / kWalkFrameMs, x, y);
        else if ((i + s.shotsLeft) % 3 == 0 && s.idleClock > SwingStage::kIdleAfterMs) idle.draw(g, x, y);
        else slot(game, SwingStage::WAITING).draw(g, x, y);
    }
    // A character that was missed walks back to the end of the queue.
    if (!s.lastDropConsumed && s.respawnDelay >= 0) {
        // q is the end of the line and edge lies one spacing left of the view, both in world x.
        const int q = b.dropX - spacing * n - shift, edge = camX(game) - spacing;
        if (q > edge) {
            // At a full respawnDelay the figure is at edge, and it reaches q as the delay runs
            // out. It is drawn only while the end of the line is right of edge.
            const int x = q - static_cast<int>(std::int64_t{q - edge} * s.respawnDelay / SwingStage::kRespawnMs);
            drawFigure(game, g, SwingStage::WALKING_BACK, (SwingStage::kRespawnMs - s.respawnDelay) / kWalkBackFrameMs, x - camX(game), y - 8);
        }
    }
}

void drawLabel(Game& game, Graphics& g, SpriteSheet& picture, const std::string& text) {
    const State& s = game.swing;
    const auto& b = game.world.swing;
    const int x = px(b.batPivotX) - camX(game), y = px(b.batPivotY) - camY(game);
    if (!s.textLabels) {
        // Without text labels the rating picture is drawn at the bat pivot, and only while its
        // animation still has loops to play.
        if (picture.getCurrentAnimation() && picture.getLoopsLeft() != 0) picture.draw(g, x, y);
        return;
    }
    // With text labels the text is centred on its baseline one tile above the pivot, and nothing
    // is drawn when there is no item font.
    if (const auto& font = game.fonts[Game::FONT_ITEMS]) font->drawString(g, text, x, y - game.world.tileHeight, Graphics::BASELINE | Graphics::HCENTER);
}

// The rail, marks, scene and shot counter: what phase 4 freezes.
void drawStagePicture(Game& game, Graphics& g) {
    SwingPainter::drawRail(game, g);
    SwingPainter::drawMarks(game, g);
    // Bonus levels draw their world objects under the scene.
    if (game.world.bonusLevel) WorldPainter::drawObjects(game, g);
    SwingPainter::drawScene(game, g);
    SwingPainter::drawShotCounter(game, g);
}

void drawStageLayers(Game& game, Graphics& g) {
    drawStagePicture(game, g);
    // Effects and the goal counter are kept out of the frozen picture, so they are drawn only on
    // live frames.
    WorldPainter::drawEffects(game, g);
    if (game.world.bonusLevel) SwingPainter::drawGoalCounter(game, g);
}

}  // namespace

int SwingPainter::batHeadFrame(int batAngle) {
    // The integer part of batAngle is read as 256 steps per turn, turned into degrees and shifted
    // by 270. For 64 that is 90 - 270 = -180, so abs(-180 % 360) / 12 + 2 gives frame 17. For 192
    // it gives frame 2. The result is clamped to 0..31.
    const int degrees = (((batAngle >> 16) * 360) >> 8) - 270;
    return std::clamp(std::abs(degrees % 360) / 12 + 2, 0, 31);
}

void SwingPainter::drawWorldPicture(Game& game, Graphics& g) {
    auto& w = game.world;
    auto& picture = game.screenBuffer.image();
    // The costly world redraw runs only after the camera moved or tiles changed. The flags are
    // cleared so that later frames reuse the buffer.
    if (w.cameraMoved || w.tilesChanged) {
        WorldPainter::drawWorld(game, *picture.getGraphics());
        w.cameraMoved = w.tilesChanged = false;
    }
    // The clip is reset to the full screen so that a clip left by earlier drawing cannot crop the
    // picture.
    g.setClip(0, 0, W, H);
    g.drawImage(game.screenBuffer.picture, 0, 0, Graphics::TOP | Graphics::LEFT);
}

void SwingPainter::drawRail(Game& game, Graphics& g) {
    State& s = game.swing;
    const auto& b = game.world.swing;
    // A trampoline has no rail.
    if (b.dropMode == SwingStage::TRAMPOLINE) return;
    const int w = s.rail.getExtentX();
    const int x0 = b.dropX - camX(game) - w, y = b.dropY - camY(game);
    // A rail piece without width cannot be repeated.
    if (w > 0)
        for (int i = 0, n = x0 / w + 2; i < n; ++i) drawFrame(g, s.rail, 1, x0 - i * w, y);
    drawFrame(g, s.rail, 0, b.dropX - camX(game), y);
}

void SwingPainter::drawMarks(Game& game, Graphics& g) {
    for (const SwingStage::Decal& d : game.swing.decals) {
        // A picture of 0 or less means no decal.
        if (d.picture <= 0) continue;
        const int p = d.picture - 1;
        // Pictures 1 to 8 take frames 0 to 7 of MARKS_A, and later ones come from the next slot,
        // with frame (picture - 1) % 8. Picture 11 gives slot MARKS_A + 1, frame 2.
        drawFrame(g, slot(game, SwingStage::MARKS_A + std::min(p / 8, 1)), p % 8, px(d.x) - camX(game), px(d.y) - camY(game));
    }
}

void SwingPainter::drawScene(Game& game, Graphics& g) {
    State& s = game.swing;
    auto& w = game.world;
    const auto& b = game.world.swing;
    const int pivotX = px(b.batPivotX) - camX(game), pivotY = px(b.batPivotY) - camY(game);
    (slot(game, SwingStage::BASE_SWING).isDone() ? slot(game, SwingStage::BASE_REST) : slot(game, SwingStage::BASE_SWING)).draw(g, pivotX, pivotY);
    if (b.dropMode == SwingStage::PENDULUM || b.dropMode == SwingStage::ROPE) drawRope(game, g);
    drawQueue(game, g);
    if (b.dropMode == SwingStage::TRAMPOLINE) s.trampoline.draw(g, b.dropX - camX(game), b.dropY - camY(game));
    if (!w.bonusLevel) {
        // Targets show only on ordinary levels, each only when its unlock bit is set.
        if (w.unlocks & SwingStage::kUnlockSmashTarget) slot(game, SwingStage::SMASH_TARGET).draw(g, b.smashTargetX - camX(game), b.smashTargetY - camY(game));
        if (w.unlocks & SwingStage::kUnlockAimTarget) s.aimTarget.draw(g, b.aimTargetX - camX(game), b.aimTargetY - camY(game));
    }
    if (!s.hidden) w.character.sprite.draw(g, px(w.character.sprite.x) - camX(game), px(w.character.sprite.y) - camY(game));
    const int tipX = s.batTipX - camX(game), tipY = s.batTipY - camY(game);
    // The arm is a main line with a shade line one pixel left and one pixel up and a light line
    // two pixels up. Hub and bat head are drawn over it.
    g.setColor(kArmColour);
    g.drawLine(pivotX, pivotY, tipX, tipY);
    g.setColor(kArmShade);
    g.drawLine(pivotX - 1, pivotY, tipX - 1, tipY);
    g.drawLine(pivotX, pivotY - 1, tipX, tipY - 1);
    g.setColor(kArmLight);
    g.drawLine(pivotX, pivotY - 2, tipX, tipY - 2);
    slot(game, SwingStage::HUB).draw(g, pivotX, pivotY);
    drawFrame(g, slot(game, SwingStage::BAT_HEAD), batHeadFrame(s.batAngle), tipX, tipY);
    // The rating label shows on ordinary levels while a respawn runs or the stage waits to end.
    // The rating is clamped to 1..3 to pick both the picture and the text.
    if (!w.bonusLevel && (s.respawnDelay > 0 || s.swingPhase == SwingStage::END_WAIT) && s.dropRating != SwingStage::NO_RATING) {
        const int r = std::clamp(s.dropRating, 1, 3) - 1;
        drawLabel(game, g, slot(game, SwingStage::LABEL_1 + r), s.labelTexts[static_cast<std::size_t>(r)]);
    }
}

void SwingPainter::drawShotCounter(Game& game, Graphics& g) {
    State& s = game.swing;
    const auto& b = game.world.swing;
    const int tw = game.world.tileWidth;
    int ax = b.dropX - camX(game), ay = b.dropY - camY(game);
    switch (b.dropMode) {
        // The counter's anchor sits left of the drop point by an amount that depends on the drop
        // mode.
        case SwingStage::FALL: ax -= tw, ay += 4; break;
        case SwingStage::TRAMPOLINE: ax -= 315, ay -= 141; break;
        default: ax -= 2 * tw, ay += 4; break;
    }
    slot(game, SwingStage::SHOT_ICON).draw(g, ax, ay);
    SpriteSheet& digits = slot(game, SwingStage::SHOT_DIGITS);
    const int shots = std::clamp(s.shotsLeft, 0, 99);
    // Shots are clamped to 0..99. Two digits stand half a digit width either side of the anchor,
    // and a single digit is centred on it.
    if (shots >= 10) {
        const int half = digits.getExtentX() / 2;
        drawFrame(g, digits, shots / 10, ax - half, ay);
        drawFrame(g, digits, shots % 10, ax + half, ay);
    } else {
        drawFrame(g, digits, shots, ax, ay);
    }
}

void SwingPainter::drawGoalCounter(Game& game, Graphics& g) {
    State& s = game.swing;
    // Reads right to left: the goal ends at kGoalRight, the separator is centred half its width
    // left of it, and the destroyed count ends left of the separator, so 3 of 12 reads "3/12".
    const int left = drawDigitsRightAligned(g, s.goalDigits, s.bonusGoal, kGoalRight, kGoalTop);
    const int sw = std::max(1, s.goalSeparator.getExtentX());
    drawFrame(g, s.goalSeparator, StageSprites::kSeparatorFrame, left - sw / 2, kGoalTop);
    drawDigitsRightAligned(g, s.goalDigits, GameWorld::destroyedBonus(game), left - sw, kGoalTop);
}

void SwingPainter::drawWipe(Game& game, Graphics& g) {
    State& s = game.swing;
    g.setClip(0, 0, W, H);
    if (s.phaseTimer < kWipeGrowMs) {
        const int e = s.wipe.getExtentY();
        // The band's bottom is -e at time 0, so the wipe sprite enters from above the screen. It
        // reaches H when (e + H) * phaseTimer >> 11 reaches e + H, that is at 2048 ms.
        const int h = static_cast<int>(((std::int64_t{e} + H) * s.phaseTimer >> 11) - e);
        if (h > 0) {
            g.setColor(kWipeColour);
            g.fillRect(0, 0, W, h);
        }
        s.wipe.draw(g, W / 2, h);
        return;
    }
    const int t = s.phaseTimer - kWipeGrowMs;
    // After the wipe, each colour channel ramps up from its start and is capped at 255. At t = 452
    // the fill is (255, 186, 86).
    g.setColor(std::min(255, t * 8 / 452 + 247), std::min(255, t * 39 / 452 + 147), std::min(255, t * 86 / 452));
    g.fillRect(0, 0, W, H);
}

void SwingPainter::paint(Game& game, Graphics& g) {
    State& s = game.swing;
    auto& w = game.world;
    switch (s.swingPhase) {
        case SwingStage::INTRO:
        case SwingStage::PLAY:
            drawWorldPicture(game, g);
            drawStageLayers(game, g);
            Popup::draw(game, g);
            if (s.swingPhase == SwingStage::INTRO)
                PanelWindow::revealLoading(g, std::min(s.introTimer, SwingStage::kIntroMs) * 256 / SwingStage::kIntroMs, 1);
            break;
        case SwingStage::FAILED:
            drawWorldPicture(game, g);
            drawStageLayers(game, g);
            PanelWindow::drawPanelWindow(game, g, s.failPanel, s.phaseTimer, true);
            break;
        case SwingStage::END_WAIT:
            drawWorldPicture(game, g);
            drawStageLayers(game, g);
            drawWipe(game, g);
            break;
        case SwingStage::BONUS_PENDING: {
            // The picture the results stand on: world and stage, frozen.
            auto& picture = game.screenBuffer.image();
            auto& pg = *picture.getGraphics();
            if (w.cameraMoved || w.tilesChanged) {
                WorldPainter::drawWorld(game, pg);
                w.cameraMoved = w.tilesChanged = false;
            }
            drawStagePicture(game, pg);
            g.setClip(0, 0, W, H);
            g.drawImage(game.screenBuffer.picture, 0, 0, Graphics::TOP | Graphics::LEFT);
            break;
        }
        case SwingStage::BONUS_RESULTS:
            g.setClip(0, 0, W, H);
            // Results frames only show the buffer frozen at bonus-pending, with pearls, panel and
            // popups over it.
            g.drawImage(game.screenBuffer.picture, 0, 0, Graphics::TOP | Graphics::LEFT);
            s.pearls.draw(g, W / 2, ResultsPanel::kPearlsY);
            PanelWindow::drawPanelWindow(game, g, s.resultsPanel, s.panelTimer, false);
            Popup::draw(game, g);
            break;
        default: break;
    }
}

}  // namespace game::stage
