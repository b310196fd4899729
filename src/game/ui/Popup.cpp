/*
 * Runs the pop-up band from game.popup. create prepares the text panel, show sets the message and
 * places the panel, open and close start the slides, update moves the phase and timer each frame,
 * and draw paints the band shifted by offset. show creates the band on first use. update keeps the
 * panel animating whenever the band has been created, even while it is hidden.
 */
#include "game/ui/Popup.h"

#include <algorithm>
#include <memory>

#include "game/Brindle.h"
#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/PanelWindow.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game {

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
// The message sits this far below the band's top.
constexpr int kTextInset = 10;
}  // namespace

bool Popup::visible(Game& game) { return game.popup.phase != HIDDEN; }

void Popup::create(Game& game) {
    State& s = game.popup;
    const auto& font = game.fonts[Game::FONT_TEXT];
    s.panel.setup(game, TextPanel::MODE_TEXT, 0, TextPanel::LAYOUT_CENTRE_ITEMS);
    s.panel.setStyle(8);
    s.panel.setFonts(font, nullptr, nullptr);
    // Without a message font the band is 22 px high.
    s.extra = (font ? font->height() : 0) + 22;
    s.phase = HIDDEN;
    s.timer = 0;
    s.marked = false;
    s.created = true;
}

int Popup::bandTop(Game& game) {
    // A negative top means the default place, above the softkey bar.
    return game.popup.top >= 0 ? game.popup.top : kH - game.canvas.softkeyBarHeight - game.popup.extra;
}

void Popup::show(Game& game, const std::string& text) {
    State& s = game.popup;
    if (!s.created) create(game);
    // A new message drops any position given by moveTo.
    s.top = -1;
    s.panel.setTitle(text, nullptr);
    s.panel.setBounds(game, 0, bandTop(game), kW, kH);
}

void Popup::moveTo(Game& game, int y) {
    State& s = game.popup;
    // Negative y is clamped to 0.
    s.top = std::max(y, 0);
    s.panel.setBounds(game, 0, bandTop(game), kW, kH);
}

void Popup::open(Game& game) {
    game.popup.timer = 0;
    game.popup.phase = OPENING;
}

void Popup::close(Game& game) {
    // A hidden or already closing band is left as it is.
    if (game.popup.phase == OPENING || game.popup.phase == SHOWN) game.popup.phase = CLOSING;
}

void Popup::hide(Game& game) {
    game.popup.phase = HIDDEN;
    game.popup.timer = 0;
}

void Popup::update(Game& game, int dt) {
    State& s = game.popup;
    switch (s.phase) {
    case OPENING:
        s.timer += dt;
        // Ends at kSlideMs = 1020, where timer / 4 reaches 255, the shown progress.
        if (s.timer > kSlideMs) {
            s.phase = SHOWN;
            s.timer = 0;
        }
        break;
    case SHOWN:
        // The timer is 0 on entering SHOWN and only moves once something makes it non-zero.
        if (s.timer != 0) {
            s.timer += dt;
            if (s.timer > kShownCycleMs) s.timer = 0;
        }
        break;
    case CLOSING:
        // Counts down from wherever the timer stood; coming from SHOWN with timer 0, the next
        // update hides the band.
        s.timer -= dt;
        if (s.timer < 0) hide(game);
        break;
    default: break;
    }
    if (s.created) s.panel.update(game, dt);
}

int Popup::progress(Game& game) {
    const State& s = game.popup;
    if (s.phase == HIDDEN) return 0;
    return s.phase == SHOWN ? 255 : s.timer / 4;
}

int Popup::offset(Game& game) {
    const int p = progress(game);
    switch (game.popup.phase) {
    // For example, timer 512 gives p = 128, so the band starts at kW / 2.
    case OPENING: return kW - p * kW / 256;
    case CLOSING: return p * kW / 256 - kW;
    default: return 0;
    }
}

void Popup::draw(Game& game, Graphics& g) {
    State& s = game.popup;
    // Nothing is drawn while progress is 0, which includes sliding with a timer under 4.
    if (!s.created || progress(game) <= 0) return;
    const int x = offset(game), y = bandTop(game);
    g.setClip(0, 0, kW, kH);
    g.setColor(kBandColour);
    g.fillRect(x, y, kW, s.extra);
    PanelWindow::drawBandEdges(game, g, x, y, kW, s.extra);
    s.panel.draw(game, g, x, y + kTextInset);
}

}  // namespace game
