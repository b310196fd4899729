/*
 * Plays the logo sequence on one clock. update adds the machine's fixed steps to game.splash.clock
 * and, at kLengthMs, releases picture slots 0 and 2 and the effect caches and asks for the main
 * menu. paint reads the same clock to choose the phase. The key and pointer handlers move the
 * clock forward through skipTarget. The pictures come from slots 0 and 1 of
 * game.menus.screenImages, and an empty slot is simply not drawn.
 */
#include "game/flow/Splash.h"

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/StateMachine.h"
#include "game/ui/ScreenEffects.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kCentre = Graphics::HCENTER | Graphics::VCENTER;

// The picture scaled to s percent and faded to alpha, growing from and
// shrinking to the screen's centre.
void drawGrowing(Game& game, Graphics& g, const std::shared_ptr<Image>& picture, bool rising, int t) {
    // Scale and alpha both come from fadeValue over the same t, so size and opacity change
    // together; when fadedImage returns null, nothing is drawn that frame.
    const int s = ScreenEffects::fadeValue(rising, 100, 0, t);
    auto faded = ScreenEffects::fadedImage(game, ScreenEffects::fadeValue(rising, 255, 0, t),
                                           ScreenEffects::scaledImage(game, 0, s, picture));
    if (faded) g.drawImage(faded, kW >> 1, kH >> 1, kCentre);
}
}  // namespace

// Jumps to the start of the next phase. During the grow-in the jump mirrors the position: t = 400
// gives 3601, which paint draws 601 ms into the shrink.
int Splash::skipTarget(int t) {
    if (t < 1000) return 4001 - t;
    if (t <= 3000) return 3001;
    if (t <= 4000) return 4001;
    return kLengthMs + 1;
}

void Splash::update(Game& game) {
    State& s = game.splash;
    // takeStep gives 0 until enough time has gathered, so the clock moves in steps rather than on
    // every frame.
    s.clock += StateMachine::takeStep(game);
    if (s.clock < kLengthMs) return;
    auto& images = game.menus.screenImages;
    images[0].reset();
    images[2].reset();
    ScreenEffects::releaseFaded(game);
    ScreenEffects::releaseScaled(game);
    StateMachine::gotoMenu(game, MENU_MAIN);
    // gotoMenu only records the request, and this flag waits for tick, which starts the menu tune
    // once the menu in force is one with music.
    game.machine.musicState = StateMachine::MUSIC_REQUESTED;
}

void Splash::paint(Game& game, Graphics& g) {
    const int t = game.splash.clock;
    const auto& images = game.menus.screenImages;
    g.setClip(0, 0, kW, kH);
    g.setColor(0xFFFFFF);
    g.fillRect(0, 0, kW, kH);
    if (const auto& first = images[0]) {
        if (t < 1000)
            drawGrowing(game, g, first, true, t);
        else if (t <= 3000)
            g.drawImage(first, kW / 2, kH / 2, kCentre);
        else if (t < 4000)
            drawGrowing(game, g, first, false, t - 3000);
    }
    // At t = 4000 exactly, neither picture is drawn; skipTarget lands on 4001, just past it.
    if (const auto& second = images[1]) {
        if (t > 4000 && t < 5000) {
            auto faded = ScreenEffects::fadedImage(game, ScreenEffects::fadeValue(true, 255, 0, t - 4000),
                                                   ScreenEffects::scaledImage(game, 0, 100, second));
            if (faded) g.drawImage(faded, kW / 2, kH / 2, kCentre);
        } else if (t >= 5000 && t < kLengthMs) {
            g.drawImage(second, kW / 2, kH / 2, kCentre);
        }
    }
}

Screen Splash::screen() {
    Screen screen;
    // Entering resets the clock, so each visit starts the sequence over.
    screen.enter = [](Game& game) { game.splash.clock = 0; };
    screen.update = [](Game& game, int) { update(game); };
    screen.paint = paint;
    screen.key = [](Game& game, int key, int type) {
        if (type == GameMidlet::KEY_PRESSED && MainCanvas::keyToDigit(game, key) == '5')
            game.splash.clock = skipTarget(game.splash.clock);
    };
    screen.pointer = [](Game& game, int, int, int type) {
        if (type == GameMidlet::POINTER_PRESS) game.splash.clock = skipTarget(game.splash.clock);
    };
    return screen;
}

}  // namespace game::flow
