/*
 * Shows a full-screen notice when the resources report failed packs, and quits only on the
 * softkey. watch runs every frame and asks the state machine for STATE_DAMAGED_DATA once
 * failedPacks() is not empty. enter stops the music, rebuilds the softkeys with a system font if
 * the game has none yet, and leaves Exit as the only command. paint lays out a title and wrapped
 * paragraphs, one per failed path, using fonts built from system fonts. Each text comes from the
 * resources, with a built-in English line for when that lookup gives nothing.
 */
#include "game/flow/DamagedData.h"

#include <string>

#include "game/Game.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/BootLoader.h"
#include "game/flow/StateMachine.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/TextPanel.h"
#include "javax/microedition/lcdui/Font.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game::flow {

using javax::microedition::lcdui::Font;
using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kMargin = 48;
constexpr int kBackground = 0xF7F8E1, kInk = 0x3A2A1A, kTitleInk = 0xB0401A;

// The text of id, or the English one when the texts cannot be read.
std::string textOr(const Game& game, int id, const char* fallback) {
    // An absent or empty text falls back, so the screen still reads when the failed pack is the
    // one holding the texts.
    auto t = game.resources->text(id);
    return t && !t->empty() ? *t : std::string(fallback);
}

// Without a midlet instance there is nothing to destroy, and the call does nothing.
void quit() {
    if (GameMidlet* midlet = GameMidlet::instance()) midlet->destroyApp(false);
}
}  // namespace

void DamagedData::watch(Game& game) {
    const StateMachine::State& m = game.machine;
    // The check against both the current and the pending state keeps the request from being
    // repeated each frame while the switch is under way.
    if (game.resources->failedPacks().empty()) return;
    if (m.state == STATE_DAMAGED_DATA || m.nextState == STATE_DAMAGED_DATA) return;
    StateMachine::setState(game, STATE_DAMAGED_DATA);
}

Screen DamagedData::screen() {
    Screen screen;
    screen.enter = [](Game& game) {
        SoundPlayer::stopMusic(game);
        MainCanvas::clearSoftkeys(game);
        // The pack may have failed before the boot built the command table.
        BootLoader::buildCommandTable(game);
        // A system font is used for both softkeys only when no softkey font exists yet; one that
        // is already loaded is kept.
        if (!game.canvas.softkeyFont) {
            auto system = std::make_shared<BitmapFont>(
                Font::getFont(Font::FACE_PROPORTIONAL, Font::STYLE_PLAIN, Font::SIZE_MEDIUM), BitmapFont::kNoOutline);
            MainCanvas::setSoftkeyFonts(game, system, system);
        }
        // After clearSoftkeys, Exit in slot 3 is the only softkey this screen shows.
        MainCanvas::setSoftkey(game, CMD_EXIT, 3);
    };
    screen.paint = [](Game& game, Graphics& g) {
        const auto& failures = game.resources->failedPacks();
        g.setClip(0, 0, kW, kH);
        g.setColor(kBackground);
        g.fillRect(0, 0, kW, kH);
        // Both fonts are built from system fonts on each paint, so drawing never depends on the
        // game's font packs.
        BitmapFont title(Font::getFont(Font::FACE_PROPORTIONAL, Font::STYLE_BOLD, Font::SIZE_LARGE),
                         BitmapFont::kNoOutline);
        BitmapFont body(Font::getFont(Font::FACE_PROPORTIONAL, Font::STYLE_PLAIN, Font::SIZE_MEDIUM),
                        BitmapFont::kNoOutline);
        title.setTextColour(kTitleInk);
        body.setTextColour(kInk);
        // The title starts a quarter of the way down; two title heights of space then separate it
        // from the body.
        int y = kH / 4;
        title.drawString(g, textOr(game, kTitleText, "Damaged game data"), kW / 2, y, Graphics::TOP | Graphics::HCENTER);
        y += title.height() * 2;
        // Each paragraph wraps to the width less both margins, centres each line with 2 px between
        // lines, and ends with one blank body line; with kMargin 48 the text is kW - 96 wide.
        auto paragraph = [&](const std::string& text) {
            for (const std::string& line : TextPanel::wrap(text, body, kW - 2 * kMargin)) {
                body.drawString(g, line, kW / 2, y, Graphics::TOP | Graphics::HCENTER);
                y += body.height() + 2;
            }
            y += body.height();
        };
        paragraph(textOr(game, kCannotReadText, "The game cannot read its data file:"));
        // Taking back that blank line pulls the first failed path up against the sentence that
        // introduces it.
        y -= body.height();
        for (const auto& f : failures) paragraph(f.path);
        paragraph(textOr(game, kReinstallText, "It is missing or damaged. Please reinstall Tidepool Dash to repair it."));
        paragraph(textOr(game, kQuitText, "Press Escape to quit."));
    };
    // Only the softkey (Escape, Backspace, a click on its label) quits: the
    // Enter that answered the sound question must not end the program.
    screen.key = [](Game& game, int, int type) {
        if (type == GameMidlet::KEY_COMMAND) quit();
    };
    return screen;
}

}  // namespace game::flow
