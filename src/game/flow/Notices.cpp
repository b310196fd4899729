/*
 * Builds the screens that show one panel window over a still background: the four notices and the
 * level briefing. Each screen forwards keys and the pointer to its panel and asks panelFrame once
 * per update for the command the panel produced. A FIRE press counts as CMD_YES when the panel
 * gave no command of its own. Timer, FIRE flag, notice sprite and wrapped lines all live in
 * game.notices, which these screens share. Because openPanel clears them on enter, a notice or the
 * briefing never sees what an earlier one left behind.
 */
#include "game/flow/Notices.h"

#include <algorithm>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/flow/Assets.h"
#include "game/flow/LevelBrowser.h"
#include "game/flow/LevelFacts.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuBackground.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/StateMachine.h"
#include "game/save/SavedGame.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kBriefingPanel = 21;
constexpr int kPictureGap = 16;

// Opens a panel: its softkeys, its window from the start.
void openPanel(Game& game, int menu) {
    game.notices.panelTimer = 0;
    game.notices.fire = false;
    if (TextPanel* p = MenuPanels::panel(game, menu)) p->reset(game);
}

// The panel's frame; the command it produced, -1 for none, CMD_YES for FIRE.
int panelFrame(Game& game, int menu, int frameMs) {
    // Capped at 1<<20 ms so a long stay cannot overflow; a negative frame time adds nothing.
    int& timer = game.notices.panelTimer;
    timer = std::min(timer + std::max(frameMs, 0), 1 << 20);
    int command = -1;
    if (TextPanel* p = MenuPanels::panel(game, menu)) {
        const auto e = p->update(game, frameMs);
        if (e && e->type == TextPanel::EVENT_COMMAND) command = e->value;
    }
    bool& fire = game.notices.fire;
    // The panel's own command wins; FIRE stands in only on frames when the panel produced none.
    if (command == -1 && fire) command = CMD_YES;
    // Cleared on every frame so that one press yields at most one command.
    fire = false;
    return command;
}

void keyToPanel(Game& game, int menu, int key, int type) {
    // A press of the key mapped to '5' counts as FIRE, and the key still goes on to the panel as
    // well.
    if (type == GameMidlet::KEY_PRESSED && MainCanvas::keyToDigit(game, key) == '5') game.notices.fire = true;
    if (TextPanel* p = MenuPanels::panel(game, menu)) p->handleKey(game, key, type);
}

void pointerToPanel(Game& game, int menu, int x, int y, int type) {
    if (TextPanel* p = MenuPanels::panel(game, menu)) p->handlePointer(game, type, x, y);
}

void drawPanel(Game& game, Graphics& g, int menu) {
    if (TextPanel* p = MenuPanels::panel(game, menu)) PanelWindow::drawPanelWindow(game, g, *p, game.notices.panelTimer, false);
}

void noticeCommand(Game& game, int gameState, int c) {
    // Any command other than OK, YES or NO is ignored and leaves the notice open.
    const bool confirm = c == CMD_OK || c == CMD_YES, back = c == CMD_NO;
    if (!confirm && !back) return;
    switch (gameState) {
    case STATE_NOTICE_RESET:
        // Progress is wiped only on confirm; either answer goes back to the main menu.
        if (confirm) SavedGame::resetProgress(game.progress);
        StateMachine::gotoMenu(game, MENU_MAIN);
        break;
    case STATE_NOTICE_FINISHED:
    case STATE_NOTICE_PERFECT:
        // Confirm ends the game by way of levelEnd; refusing leads on to the reset question.
        if (confirm)
            StateMachine::levelEnd(game, 3, 0, 0);
        else
            StateMachine::setState(game, STATE_NOTICE_RESET);
        break;
    default:
        // Reached from the every-level notice and any other state: either answer loads the next
        // notice, e.g. 80 total stars gives FINISHED and 81 or more gives PERFECT.
        LoadingScreen::loadThen(game, game.progress.totalStars < 81 ? STATE_NOTICE_FINISHED
                                                                            : STATE_NOTICE_PERFECT);
        break;
    }
}

// The notice picture stands above what is said: its bottom edge at y.
void drawPictureAbove(Graphics& g, SpriteSheet& sprite, int y) {
    // Drawn at its reference point, moved up by the part below that point: with extent 40 and ref
    // 30 it is drawn at y-10, so its bottom lands on y.
    sprite.draw(g, kW / 2, y - (sprite.getExtentY() - sprite.getRefY()));
}

void paintNotice(Game& game, Graphics& g, int gameState) {
    const Notices::State& s = game.notices;
    // The clip is reset so the background covers the whole screen whatever clip an earlier paint
    // left.
    g.setClip(0, 0, kW, kH);
    g.setColor(Notices::kBackground);
    g.fillRect(0, 0, kW, kH);
    const int menu = Notices::panelOf(gameState);
    // The every-level notice never uses a panel; it shows the wrapped lines in its place.
    TextPanel* panel = gameState != STATE_NOTICE_ALL_LEVELS ? MenuPanels::panel(game, menu) : nullptr;
    // Above the panel's window, or above the lines when there is no panel.
    const int textTop = panel ? PanelWindow::windowRect(*panel, PanelWindow::kGrowMs + 1).y : kH / 2;
    // The perfect notice shows neither the picture nor the lines, only its panel.
    if (gameState != STATE_NOTICE_PERFECT) {
        if (s.sprite) drawPictureAbove(g, *s.sprite, textTop - kPictureGap);
        // The notice lines belong to the notice without a panel.
        if (const auto& font = game.fonts[Game::FONT_ITEMS]; font && !panel) {
            // Each line sits one font height plus 6 below the last: with height 10 the first
            // baseline is textTop+32.
            const int n = static_cast<int>(s.lines.size()), step = font->height() + 6;
            for (int i = 0; i < n; ++i)
                font->drawString(g, s.lines[static_cast<std::size_t>(i)], kW / 2, textTop + kPictureGap + (i + 1) * step,
                                 Graphics::BASELINE | Graphics::HCENTER);
        }
    }
    if (panel) drawPanel(game, g, menu);
}
}  // namespace

Screen Notices::notice(int gameState) {
    const int menu = panelOf(gameState);
    Screen screen;
    screen.prepareLoad = [gameState](Game& game) {
        State& s = game.notices;
        // Loaded once and kept across notices; true is passed on to Assets::sprite.
        if (!s.sprite) s.sprite = Assets::sprite(game, kNoticeSprite, true);
        if (gameState == STATE_NOTICE_ALL_LEVELS) {
            const auto& font = game.fonts[Game::FONT_ITEMS];
            // Wrapped to three quarters of the screen width; with no font there are no lines. Only
            // this state rewrites the lines.
            s.lines = font ? TextPanel::wrap(Assets::text(game, kFinishedText), *font, kW * 3 / 4) : std::vector<std::string>{};
        }
    };
    screen.enter = [menu](Game& game) {
        // Loaded here too, in case prepareLoad did not run or did not fill it.
        if (!game.notices.sprite) game.notices.sprite = Assets::sprite(game, kNoticeSprite, true);
        openPanel(game, menu);
    };
    screen.update = [gameState, menu](Game& game, int frameMs) {
        if (game.notices.sprite) game.notices.sprite->update(frameMs);
        const int c = panelFrame(game, menu, frameMs);
        if (c != -1) noticeCommand(game, gameState, c);
    };
    screen.paint = [gameState](Game& game, Graphics& g) { paintNotice(game, g, gameState); };
    screen.key = [menu](Game& game, int key, int type) { keyToPanel(game, menu, key, type); };
    screen.pointer = [menu](Game& game, int x, int y, int type) { pointerToPanel(game, menu, x, y, type); };
    return screen;
}

std::string Notices::briefingText(Game& game, int level) {
    const format::Progress& p = game.progress;
    // Clamped to 1..kLevels. The grade, score and title arrays are read at that index directly, so
    // each needs an entry at index kLevels.
    const int l = std::clamp(level, 1, format::Progress::kLevels);
    LevelBrowser::State& browser = game.browser;
    // The titles are split once, on first use, and reused after that.
    if (!browser.titlesRead) {
        LevelBrowser::splitTitles(Assets::text(game, LevelBrowser::kTitlesText), browser.titles);
        browser.titlesRead = true;
    }
    const int grade = p.levelGrade[static_cast<std::size_t>(l)];
    std::string text = Assets::text(game, kLevelText) + " " + std::to_string(l) + ": " + browser.titles[static_cast<std::size_t>(l)];
    for (const std::string& line : {LevelFacts::goalLine(game, l), LevelFacts::newLine(game, l)})
        if (!line.empty()) text += "\\n" + line;
    // Only a finished level has a best to beat.
    if (grade < 2) return text;
    // The maximum grade shows 3 pearls, any other shows grade-1 kept to 0..3: grade 2 shows 1
    // pearl and grade 4 shows 3.
    const int pearls = grade == SavedGame::kMaxGrade ? 3 : std::clamp(grade - 1, 0, 3);
    return text + "\\n" + Assets::text(game, kBestText) + " " + std::to_string(pearls) + "/3 " + Assets::text(game, kPearlsScoreText) +
           " " + std::to_string(p.levelScore[static_cast<std::size_t>(l)]) + ".\\n" +
           Assets::text(game, pearls < 3 ? kThreePearlsText : kBeatScoreText);
}

Screen Notices::briefing() {
    Screen screen;
    screen.enter = [](Game& game) {
        // The briefing names the level it leads to.
        if (TextPanel* p = MenuPanels::panel(game, kBriefingPanel)) {
            // Item 1 is refilled on each enter, so the text follows the level selected at that
            // time.
            p->setItem(1, TextPanel::ITEM_STATIC, briefingText(game, game.progress.selectedLevel), {}, 0);
            MenuPanels::placeBriefing(game, *p);
        }
        openPanel(game, kBriefingPanel);
    };
    screen.update = [](Game& game, int frameMs) {
        const int c = panelFrame(game, kBriefingPanel, frameMs);
        if (c == CMD_YES) {
            LoadingScreen::loadThen(game, STATE_SWING_STAGE);
        } else if (c == CMD_NO) {
            // The hint shows only while level 1 is not yet finished (grade below 2).
            if (game.progress.levelGrade[1] < 2) LevelBrowser::showHint(game);
            StateMachine::setState(game, STATE_LEVEL_SELECT);
        }
    };
    screen.paint = [](Game& game, Graphics& g) {
        MenuBackground::drawCached(game, g);
        drawPanel(game, g, kBriefingPanel);
    };
    screen.key = [](Game& game, int key, int type) { keyToPanel(game, kBriefingPanel, key, type); };
    screen.pointer = [](Game& game, int x, int y, int type) { pointerToPanel(game, kBriefingPanel, x, y, type); };
    return screen;
}

}  // namespace game::flow
