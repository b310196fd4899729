/*
 * Drives the loading screen through the shared game.loading state. loadThen resets that state and
 * requests STATE_LOADING. update waits for the first paint, then counts kMinFrames frames over a
 * randomly picked picture. After that it calls the target's loadStep once per frame until that
 * step reports done, and the target then becomes the state in force. paint draws the picture, or
 * the title image for the intro, above a bar that counts frames plus finished sub-steps.
 */
#include "game/flow/LoadingScreen.h"

#include <algorithm>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/StateMachine.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;
using world::GameWorld;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
}

void LoadingScreen::loadThen(Game& game, int target) {
    SoundPlayer::stopMusic(game);
    // The target's prepareLoad runs here, before the loading screen is even entered; a target
    // without one skips it.
    if (const auto& prepare = StateMachine::screen(game, target).prepareLoad) prepare(game);
    State& s = game.loading;
    s.total = kMinFrames;
    s.step = s.extra = s.counter = s.subStep = 0;
    s.target = target;
    s.drawn = false;
    s.picturePicked = false;
    StateMachine::setState(game, STATE_LOADING);
}

void LoadingScreen::update(Game& game) {
    State& s = game.loading;
    // Nothing happens until the screen has been seen once.
    if (!s.drawn) return;
    // Picking the picture takes one update of its own, and step and counter then rise together, so
    // this phase lasts kMinFrames + 1 updates.
    if (s.step < s.total && s.counter < kMinFrames) {
        if (!s.picturePicked) {
            s.picturePicked = true;
            s.picture = SpriteSheet{};
            // The intro gets an empty sheet because paint shows the title image for it instead.
            if (s.target != STATE_INTRO) s.picture = GameWorld::makeSprite(game, kPictures[GameWorld::nextRandom(game, 4)], true);
        } else {
            s.step++;
            s.counter++;
        }
        s.picture.update(game.machine.frameMs);
        return;
    }
    const auto& load = StateMachine::screen(game, s.target).loadStep;
    // loadStep returns false while the target has more to load, and subStep counts its calls. The
    // bar's extra part stops at kExtraSteps: after 3 calls it shows 109 of 118, and after 20 it
    // stays full at 118.
    if (load && !load(game, s.subStep)) {
        s.subStep++;
        s.extra = std::min(s.subStep, kExtraSteps);
        return;
    }
    StateMachine::setState(game, s.target);
}

void LoadingScreen::drawBar(Graphics& g, int value, int max) {
    // Flooring max at 1 keeps the division defined when max is 0 or negative.
    const int v = std::clamp(value, 0, std::max(max, 1));
    g.setColor(kOutlineColour);
    g.drawRect(25, kH - kH / 8 - 4, kW - 50, 4);
    g.setColor(kBarColour);
    g.fillRect(26, kH - kH / 8 - 3, (kW - 51) * v / std::max(max, 1), 3);
}

void LoadingScreen::paint(Game& game, Graphics& g) {
    State& s = game.loading;
    g.setClip(0, 0, kW, kH);
    g.setColor(kBackground);
    g.fillRect(0, 0, kW, kH);
    if (s.target == STATE_INTRO) {
        if (const auto& title = game.menus.screenImages[3])
            g.drawImage(title, kW / 2, kH / 2, Graphics::HCENTER | Graphics::VCENTER);
    } else {
        s.picture.draw(g, kW / 2, kH / 2);
    }
    drawBar(g, s.step + s.extra, s.total + kExtraSteps);
    s.drawn = true;
}

Screen LoadingScreen::screen() {
    Screen screen;
    screen.enter = [](Game& game) {
        MainCanvas::clearSoftkeys(game);
        SoundPlayer::stopMusic(game);
    };
    screen.update = [](Game& game, int) { update(game); };
    screen.paint = paint;
    return screen;
}

}  // namespace game::flow
