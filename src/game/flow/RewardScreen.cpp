/*
 * Runs the reward screen as a clock-driven series of steps: REVEAL, OPENING, CHOOSING, TAKEN and
 * LEAVING. Its panel, step, clock and description are held in game.reward. buildPanel fills the
 * panel during loading. The update handler moves the steps on, and key and pointer input reach the
 * panel only while CHOOSING. Taking an item sets a bit in the unlock mask, adds one to the count
 * and saves; after kTakenMs the level select loads. If nothing is on offer, enter goes there at
 * once.
 */
#include "game/flow/RewardScreen.h"

#include <algorithm>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/flow/Assets.h"
#include "game/flow/LevelSelect.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuBackground.h"
#include "game/flow/Menus.h"
#include "game/flow/StateMachine.h"
#include "game/save/SavedGame.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/PanelWindow.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "platform/Console.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kInk = 0x1B1B2F;

// The description of the selected item, wrapped under the panel.
void describeSelection(Game& game) {
    RewardScreen::State& s = game.reward;
    const int selected = s.panel.selected();
    // The description is wrapped again only when the selection changes, not on every frame.
    if (selected == s.shownItem) return;
    s.shownItem = selected;
    s.description.clear();
    const auto& font = game.fonts[Game::FONT_TEXT];
    // If no item is selected, the index is out of range or there is no font, the description stays
    // empty and no box is drawn.
    if (selected < 0 || selected >= RewardScreen::kItems || !font) return;
    s.description =
        TextPanel::wrap(Assets::text(game, RewardScreen::kDescriptions[static_cast<std::size_t>(selected)]), *font, kW - 40);
}

void takeSelected(Game& game) {
    RewardScreen::State& s = game.reward;
    const int item = s.panel.selected();
    // The list may select a slot left empty because its item is not on offer, so the mask is
    // checked again before anything is taken.
    if (item < 0 || !Menus::onOffer(item, game.progress.unlockMask)) return;
    RewardScreen::take(game, item);
    // Leaving CHOOSING ends input to the panel, and clearing the softkeys removes Take, so an item
    // can be taken only once.
    s.step = RewardScreen::TAKEN;
    s.clock = 0;
    MainCanvas::clearSoftkeys(game);
}
}  // namespace

void RewardScreen::buildPanel(Game& game) {
    State& s = game.reward;
    const auto& fonts = game.fonts;
    const int mask = game.progress.unlockMask;
    // A new panel each build, so items from an earlier mask do not remain.
    s.panel = TextPanel();
    TextPanel& p = s.panel;
    p.setup(game, TextPanel::MODE_LIST, kItems, TextPanel::LAYOUT_CENTRE_ITEMS);
    p.setTitle(Assets::text(game, kTitleText), nullptr);
    p.setFonts(fonts[Game::FONT_ITEMS], fonts[Game::FONT_TEXT], fonts[Game::FONT_ITEMS]);
    for (int k = 0; k < kItems; ++k) {
        // Items not on offer are skipped, which leaves slot k empty; the item index is stored as
        // each slot's value.
        if (!Menus::onOffer(k, mask)) continue;
        const auto i = static_cast<std::size_t>(k);
        p.setSpriteItem(k, Assets::text(game, kLabels[i]), Assets::sprite(game, kSprites[i], true), k);
    }
    p.setSoftkeyCommand(0, CMD_TAKE_REWARD);
    p.setStyle(2);
    p.selectItem(0);
    const int available = kH - game.canvas.softkeyBarHeight;
    const int height = std::min(3 * kH / 4, available);
    // The window is centred in the space above the softkey bar: kH 320 and a 40 bar give available
    // 280, height 240 and offset 20.
    s.yOffset = (available - height) / 2;
    platform::Console::println("unlockScreenYOffset " + std::to_string(s.yOffset));
    p.setBounds(game, 5, s.yOffset, kW - 10, height);
    // -2 differs from -1 and from any item index, so the call below wraps the first selection.
    s.shownItem = -2;
    describeSelection(game);
}

void RewardScreen::take(Game& game, int item) {
    format::Progress& p = game.progress;
    // The index is clamped to 0..8 so the shift stays within the mask's bits.
    p.unlockMask |= 1 << std::clamp(item, 0, kItems - 1);
    p.unlockCount++;
    SavedGame::saveProgress(game, p);
}

Screen RewardScreen::screen() {
    Screen screen;
    screen.prepareLoad = [](Game& game) {
        game.levelSelect.slideClock = 0;
        game.screenBuffer.backgroundDirty = true;
    };
    screen.loadStep = [](Game& game, int) {
        buildPanel(game);
        // The whole panel is built in one load step, and true ends the loading.
        return true;
    };
    screen.enter = [](Game& game) {
        State& s = game.reward;
        s.step = REVEAL;
        s.clock = 0;
        MainCanvas::clearSoftkeys(game);
        // Nothing left to offer: nothing to choose.
        if (!Menus::anythingOnOffer(game.progress.unlockMask)) {
            s.step = LEAVING;
            LoadingScreen::loadThen(game, STATE_LEVEL_SELECT);
        }
    };
    screen.update = [](Game& game, int frameMs) {
        State& s = game.reward;
        // The clock uses the state machine's step and not frameMs; it is capped at 1<<20.
        const int step = StateMachine::takeStep(game);
        s.clock = std::min(s.clock + step, 1 << 20);
        switch (s.step) {
        case REVEAL:
            if (s.clock >= kRevealMs) {
                s.step = OPENING;
                s.clock = 0;
            }
            break;
        case OPENING:
            if (s.clock >= kOpenMs) {
                s.step = CHOOSING;
                s.clock = 0;
                // The panel is reset as input begins, so its own timers start at CHOOSING.
                s.panel.reset(game);
            }
            break;
        case CHOOSING: {
            const auto e = s.panel.update(game, frameMs);
            describeSelection(game);
            if (e && (e->type == TextPanel::EVENT_ITEM ||
                      (e->type == TextPanel::EVENT_COMMAND && e->value == CMD_TAKE_REWARD)))
                takeSelected(game);
            break;
        }
        case TAKEN:
            if (s.clock >= kTakenMs) {
                s.step = LEAVING;
                // LEAVING has no case of its own, so the load is requested only once.
                LoadingScreen::loadThen(game, STATE_LEVEL_SELECT);
            }
            break;
        default: break;
        }
    };
    screen.paint = [](Game& game, Graphics& g) {
        State& s = game.reward;
        MenuBackground::drawCached(game, g);
        if (s.step == REVEAL) {
            // The reveal fraction runs 0..256: at 250 ms of 500 it is 128.
            PanelWindow::revealLoading(g, std::min(s.clock, kRevealMs) * 256 / kRevealMs, 2);
            return;
        }
        // The window grows while OPENING and is drawn fully open in every later step.
        const int t = s.step == OPENING ? std::min(s.clock, PanelWindow::kGrowMs + 1) : PanelWindow::kGrowMs + 1;
        PanelWindow::drawPanelWindow(game, g, s.panel, t, true);
        const auto& font = game.fonts[Game::FONT_TEXT];
        if (s.step < CHOOSING || !font || s.description.empty()) return;
        const int lineH = font->height();
        const int h = static_cast<int>(s.description.size()) * lineH + 8;
        // The box ends 2 pixels above the softkey bar: 3 lines of 12 give h 44.
        const int y = kH - game.canvas.softkeyBarHeight - h - 2;
        g.setClip(0, 0, kW, kH);
        g.setColor(0xFFFFFF);
        g.fillRect(10, y, kW - 20, h);
        g.setColor(kInk);
        // One pixel less in each size, because drawRect outlines w+1 by h+1 and so matches the
        // filled box.
        g.drawRect(10, y, kW - 21, h - 1);
        for (std::size_t i = 0; i < s.description.size(); ++i)
            font->drawString(g, s.description[i], kW / 2, y + 4 + static_cast<int>(i) * lineH,
                             Graphics::TOP | Graphics::HCENTER);
    };
    screen.key = [](Game& game, int key, int type) {
        if (game.reward.step == CHOOSING) game.reward.panel.handleKey(game, key, type);
    };
    screen.pointer = [](Game& game, int x, int y, int type) {
        if (game.reward.step == CHOOSING) game.reward.panel.handlePointer(game, type, x, y);
    };
    return screen;
}

}  // namespace game::flow
