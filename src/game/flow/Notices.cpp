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
void openPanel(int menu) {
    Notices::state().panelTimer = 0;
    Notices::state().fire = false;
    if (TextPanel* p = MenuPanels::panel(menu)) p->reset();
}

// The panel's frame; the command it produced, -1 for none, CMD_YES for FIRE.
int panelFrame(int menu, int frameMs) {
    int& timer = Notices::state().panelTimer;
    timer = std::min(timer + std::max(frameMs, 0), 1 << 20);
    int command = -1;
    if (TextPanel* p = MenuPanels::panel(menu)) {
        const auto e = p->update(frameMs);
        if (e && e->type == TextPanel::EVENT_COMMAND) command = e->value;
    }
    bool& fire = Notices::state().fire;
    if (command == -1 && fire) command = CMD_YES;
    fire = false;
    return command;
}

void keyToPanel(int menu, int key, int type) {
    if (type == GameMidlet::KEY_PRESSED && MainCanvas::keyToDigit(key) == '5') Notices::state().fire = true;
    if (TextPanel* p = MenuPanels::panel(menu)) p->handleKey(key, type);
}

void pointerToPanel(int menu, int x, int y, int type) {
    if (TextPanel* p = MenuPanels::panel(menu)) p->handlePointer(type, x, y);
}

void drawPanel(Graphics& g, int menu) {
    if (TextPanel* p = MenuPanels::panel(menu)) PanelWindow::drawPanelWindow(g, *p, Notices::state().panelTimer, false);
}

void noticeCommand(int gameState, int c) {
    const bool confirm = c == CMD_OK || c == CMD_YES, back = c == CMD_NO;
    if (!confirm && !back) return;
    switch (gameState) {
    case STATE_NOTICE_RESET:
        if (confirm) SavedGame::resetProgress(Game::current().progress);
        StateMachine::gotoMenu(MENU_MAIN);
        break;
    case STATE_NOTICE_FINISHED:
    case STATE_NOTICE_PERFECT:
        if (confirm)
            StateMachine::levelEnd(3, 0, 0);
        else
            StateMachine::setState(STATE_NOTICE_RESET);
        break;
    default:
        LoadingScreen::loadThen(Game::current().progress.totalStars < 81 ? STATE_NOTICE_FINISHED
                                                                            : STATE_NOTICE_PERFECT);
        break;
    }
}

// The notice picture stands above what is said: its bottom edge at y.
void drawPictureAbove(Graphics& g, SpriteSheet& sprite, int y) {
    sprite.draw(g, kW / 2, y - (sprite.getExtentY() - sprite.getRefY()));
}

void paintNotice(Graphics& g, int gameState) {
    const Notices::State& s = Notices::state();
    g.setClip(0, 0, kW, kH);
    g.setColor(Notices::kBackground);
    g.fillRect(0, 0, kW, kH);
    const int menu = Notices::panelOf(gameState);
    TextPanel* panel = gameState != STATE_NOTICE_ALL_LEVELS ? MenuPanels::panel(menu) : nullptr;
    // Above the panel's window, or above the lines when there is no panel.
    const int textTop = panel ? PanelWindow::windowRect(*panel, PanelWindow::kGrowMs + 1).y : kH / 2;
    if (gameState != STATE_NOTICE_PERFECT) {
        if (s.sprite) drawPictureAbove(g, *s.sprite, textTop - kPictureGap);
        // The notice lines belong to the notice without a panel.
        if (const auto& font = Game::current().fonts[Game::FONT_ITEMS]; font && !panel) {
            const int n = static_cast<int>(s.lines.size()), step = font->height() + 6;
            for (int i = 0; i < n; ++i)
                font->drawString(g, s.lines[static_cast<std::size_t>(i)], kW / 2, textTop + kPictureGap + (i + 1) * step,
                                 Graphics::BASELINE | Graphics::HCENTER);
        }
    }
    if (panel) drawPanel(g, menu);
}
}  // namespace

Notices::State& Notices::state() { return Game::current().notices; }

Screen Notices::notice(int gameState) {
    const int menu = panelOf(gameState);
    Screen screen;
    screen.prepareLoad = [gameState] {
        State& s = state();
        if (!s.sprite) s.sprite = Assets::sprite(kNoticeSprite, true);
        if (gameState == STATE_NOTICE_ALL_LEVELS) {
            const auto& font = Game::current().fonts[Game::FONT_ITEMS];
            s.lines = font ? TextPanel::wrap(Assets::text(kFinishedText), *font, kW * 3 / 4) : std::vector<std::string>{};
        }
    };
    screen.enter = [menu] {
        if (!state().sprite) state().sprite = Assets::sprite(kNoticeSprite, true);
        openPanel(menu);
    };
    screen.update = [gameState, menu](int frameMs) {
        if (state().sprite) state().sprite->update(frameMs);
        const int c = panelFrame(menu, frameMs);
        if (c != -1) noticeCommand(gameState, c);
    };
    screen.paint = [gameState](Graphics& g) { paintNotice(g, gameState); };
    screen.key = [menu](int key, int type) { keyToPanel(menu, key, type); };
    screen.pointer = [menu](int x, int y, int type) { pointerToPanel(menu, x, y, type); };
    return screen;
}

std::string Notices::briefingText(int level) {
    const format::Progress& p = Game::current().progress;
    const int l = std::clamp(level, 1, format::Progress::kLevels);
    LevelBrowser::State& browser = LevelBrowser::state();
    if (!browser.titlesRead) {
        LevelBrowser::splitTitles(Assets::text(LevelBrowser::kTitlesText), browser.titles);
        browser.titlesRead = true;
    }
    const int grade = p.levelGrade[static_cast<std::size_t>(l)];
    std::string text = Assets::text(kLevelText) + " " + std::to_string(l) + ": " + browser.titles[static_cast<std::size_t>(l)];
    for (const std::string& line : {LevelFacts::goalLine(l), LevelFacts::newLine(l)})
        if (!line.empty()) text += "\\n" + line;
    // Only a finished level has a best to beat.
    if (grade < 2) return text;
    const int pearls = grade == SavedGame::kMaxGrade ? 3 : std::clamp(grade - 1, 0, 3);
    return text + "\\n" + Assets::text(kBestText) + " " + std::to_string(pearls) + "/3 " + Assets::text(kPearlsScoreText) +
           " " + std::to_string(p.levelScore[static_cast<std::size_t>(l)]) + ".\\n" +
           Assets::text(pearls < 3 ? kThreePearlsText : kBeatScoreText);
}

Screen Notices::briefing() {
    Screen screen;
    screen.enter = [] {
        // The briefing names the level it leads to.
        if (TextPanel* p = MenuPanels::panel(kBriefingPanel)) {
            p->setItem(1, TextPanel::ITEM_STATIC, briefingText(Game::current().progress.selectedLevel), {}, 0);
            MenuPanels::placeBriefing(*p);
        }
        openPanel(kBriefingPanel);
    };
    screen.update = [](int frameMs) {
        const int c = panelFrame(kBriefingPanel, frameMs);
        if (c == CMD_YES) {
            LoadingScreen::loadThen(STATE_SWING_STAGE);
        } else if (c == CMD_NO) {
            if (Game::current().progress.levelGrade[1] < 2) LevelBrowser::showHint();
            StateMachine::setState(STATE_LEVEL_SELECT);
        }
    };
    screen.paint = [](Graphics& g) {
        MenuBackground::drawCached(g);
        drawPanel(g, kBriefingPanel);
    };
    screen.key = [](int key, int type) { keyToPanel(kBriefingPanel, key, type); };
    screen.pointer = [](int x, int y, int type) { pointerToPanel(kBriefingPanel, x, y, type); };
    return screen;
}

}  // namespace game::flow
