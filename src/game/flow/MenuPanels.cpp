/*
 * Builds the numbered TextPanel menus held in game.menus, along with their softkeys and parents.
 * Each builder sets a panel up and fills its rows with texts, icons and pictures from Assets. It
 * then closes through finish or createNotice, which record the parent that Back goes to and mark
 * the menu built; panel() hands out built menus only. One routine makes the option rows for both
 * the options and the pause menu, and syncOptions copies the live settings into whichever of the
 * two exist.
 */
#include "game/flow/MenuPanels.h"

#include <algorithm>

#include "com/tkemuapi/Util.h"
#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/Assets.h"
#include "game/flow/HelpPictures.h"
#include "game/flow/Menus.h"
#include "game/flow/StateMachine.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/ScreenEffects.h"

namespace game::flow {

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
// Notice windows stand this far in from the screen's sides.
constexpr int kNoticeMargin = 40, kNoticeExtraHeight = 60, kBriefingTop = 72, kBriefingHeight = 482,
              kBriefingMargin = 40;
constexpr int kStoryText = 210;

TextPanel::FontRef font(Game& game, int i) { return game.fonts[static_cast<std::size_t>(i)]; }

// An index outside the list, such as -1, gives no sprite rather than reading past the end.
TextPanel::SpriteRef icon(Game& game, int i) {
    const auto& sprites = game.menus.menuSprites;
    return i >= 0 && i < static_cast<int>(sprites.size()) ? sprites[static_cast<std::size_t>(i)] : nullptr;
}

std::optional<std::string> text(Game& game, int id) { return Assets::text(game, id); }

// A negative icon index makes a plain action row; any other index makes a row that carries that
// menu sprite as its icon.
void action(Game& game, TextPanel& p, int index, int textId, int iconIndex, int act) {
    if (iconIndex < 0)
        p.setItem(index, TextPanel::ITEM_ACTION, text(game, textId), {}, act);
    else
        p.setSpriteItem(index, text(game, textId), icon(game, iconIndex), act);
}

void staticText(Game& game, TextPanel& p, int index, int textId) { p.setItem(index, TextPanel::ITEM_STATIC, text(game, textId), {}, 0); }

// A missing image still sets the row, with an empty picture list, so the row keeps its place in
// the layout.
void picture(TextPanel& p, int index, std::shared_ptr<javax::microedition::lcdui::Image> image) {
    std::vector<std::shared_ptr<javax::microedition::lcdui::Image>> pictures;
    if (image) pictures.push_back(std::move(image));
    p.setItem(index, TextPanel::ITEM_STATIC, std::nullopt, std::move(pictures), 0);
}

bool isStage(int s) { return s == STATE_SWING_STAGE || s == STATE_CRASH_STAGE; }
}  // namespace

TextPanel* MenuPanels::panel(Game& game, int menu) {
    State& s = game.menus;
    // Menus that were never finished read as absent, so syncOptions and Menus' handlers skip them.
    if (menu < 0 || menu >= kMenus || !s.built[static_cast<std::size_t>(menu)]) return nullptr;
    return &s.panels[static_cast<std::size_t>(menu)];
}

void MenuPanels::finish(Game& game, int menu, int parent, int left, int right) {
    State& s = game.menus;
    TextPanel& p = s.panels[static_cast<std::size_t>(menu)];
    p.setSoftkeyCommand(0, left);
    p.setSoftkeyCommand(1, right);
    s.parents[static_cast<std::size_t>(menu)] = parent;
    // Layout runs after the softkeys are set and before the first row is selected. The built flag
    // comes last, so panel() returns the menu only once all of this is done.
    p.layout(game, kW, kH);
    p.selectItem(0);
    s.built[static_cast<std::size_t>(menu)] = true;
}

void MenuPanels::textMenu(Game& game, int menu, int itemCount, int flags, int titleText) {
    TextPanel& p = game.menus.panels[static_cast<std::size_t>(menu)];
    p.setup(game, TextPanel::MODE_TEXT, itemCount, flags);
    p.setFonts(font(game, 4), font(game, 1), font(game, 1));
    if (titleText >= 0) p.setTitle(text(game, titleText), nullptr);
}

// Tall enough that the window (the panel's height less its origin) holds
// three lines.
void MenuPanels::placeNotice(Game& game, TextPanel& p) {
    // The window starts 40 pixels in from each side and a quarter of the way down, and its bottom
    // lies 60 rows below the three-quarter line.
    p.setBounds(game, kNoticeMargin, kH / 4, kW - 2 * kNoticeMargin, kH / 2 + kNoticeExtraHeight);
}

// The briefing says more than a notice (name, goal, what is new, the best
// so far), and as much as its level has: its window fits the text, with a
// margin round it, and stands about the screen's middle. The window's top
// lies at 5/3 of the panel's, the text a fixed step below the panel's.
void MenuPanels::placeBriefing(Game& game, TextPanel& p) {
    const int w = kW - 2 * kNoticeMargin;
    // A first pass at the largest bounds lets the panel measure its text. below is whatever that
    // height holds beyond the panel's own height, and it is added back into the final bounds.
    p.setBounds(game, kNoticeMargin, kBriefingTop, w, kBriefingHeight);
    const int text = p.contentHeight(), below = kBriefingHeight - p.height();
    const int step = PanelWindow::panelOffset(STATE_BRIEFING).y + p.contentTop();
    // top aims to centre step + text + margin, scaled by 3/4, and is clamped between kBriefingTop
    // and 3/2 of (step - margin). With step 100 that range is 72..90, and a top of 90 gives window
    // = 100 - 60 + text + 40 = text + 80.
    const int top = std::clamp(3 * (kH / 2 - (step + text + kBriefingMargin) / 2) / 4, kBriefingTop,
                               3 * (step - kBriefingMargin) / 2);
    const int window = step - 2 * top / 3 + text + kBriefingMargin;
    // The height is capped at kBriefingHeight, the bound used for measuring.
    p.setBounds(game, kNoticeMargin, top, w, std::min(window + top + below, kBriefingHeight));
}

void MenuPanels::createNotice(Game& game, int menu, int textId) {
    State& s = game.menus;
    TextPanel& p = s.panels[static_cast<std::size_t>(menu)];
    // Centred lines, kept clear of the window's frame.
    p.setup(game, TextPanel::MODE_TEXT, 2, TextPanel::LAYOUT_CENTRE_ITEMS);
    // Row 1 holds the text and row 0 is left unset. A negative textId leaves the text row unset
    // too.
    if (textId >= 0) staticText(game, p, 1, textId);
    p.setStyle(2);
    p.setSoftkeyCommand(0, CMD_OK);
    p.setFonts(font(game, 0), font(game, 1), font(game, 1));
    placeNotice(game, p);
    p.selectItem(0);
    // A notice has no parent, so a Back command on it goes nowhere in Menus::onCommand.
    s.parents[static_cast<std::size_t>(menu)] = -1;
    s.built[static_cast<std::size_t>(menu)] = true;
}

void MenuPanels::buildSoundQuestion(Game& game) {
    State& s = game.menus;
    // The picture is kept in screenImages[2] as well as shown in row 0.
    s.screenImages[2] = Assets::descriptorImage(game, kSoundPicture);
    TextPanel& p = s.panels[MENU_SOUND_QUESTION];
    p.setup(game, TextPanel::MODE_TEXT, 2, TextPanel::LAYOUT_CENTRE_ITEMS | TextPanel::LAYOUT_CENTRE_CONTENT);
    // No ground of its own: it stands on the card the menu screen draws.
    p.setStyle(8);
    p.setFonts(font(game, 0), font(game, 1), font(game, 1));
    picture(p, 0, s.screenImages[2]);
    staticText(game, p, 1, 41);
    p.setSoftkeyCommand(0, CMD_YES);
    p.setSoftkeyCommand(1, CMD_NO);
    p.layoutAligned(game, kW, kH, false, false);
    p.selectItem(0);
    // parents[1] is this menu's slot. With -1 here, Back does nothing, so Yes and No are the only
    // ways on.
    s.parents[1] = -1;
    s.built[MENU_SOUND_QUESTION] = true;
}

void MenuPanels::loadMenuSprites(Game& game) {
    State& s = game.menus;
    s.menuSprites.clear();
    for (int i = 0; i < kMenuSprites; ++i) {
        // Each icon is made from four consecutive ids; for example, icon 2 uses kFirstMenuSprite +
        // 8 through + 11.
        const int first = kFirstMenuSprite + 4 * i;
        s.menuSprites.push_back(Assets::sprite(game, {first, first + 1, first + 2, first + 3}, true));
    }
}

void MenuPanels::buildOptions(Game& game, TextPanel& p, bool pauseMenu) {
    State& s = game.menus;
    // The knob and choice sprites are loaded once and then shared by the options and pause menus.
    if (!s.knob) s.knob = Assets::sprite(game, kSliderKnob, false);
    if (!s.choice) s.choice = Assets::sprite(game, kChoiceSprite, false);
    const std::vector<std::string> offOn = {Assets::text(game, 37), Assets::text(game, 36)};
    // Both sliders run from 0 to 5 and sit on rows 3 and 4, which syncOptions fills by their
    // offset from ROW_MUSIC.
    p.addSlider(ROW_MUSIC, text(game, 39), icon(game, 8), 0, 5, ACT_MUSIC, s.knob);
    p.addSlider(ROW_EFFECTS, text(game, 38), icon(game, 13), 0, 5, ACT_EFFECTS, s.knob);
    p.addChoice(ROW_FULL_SCREEN, text(game, 2), icon(game, 16), offOn, s.choice, ACT_FULL_SCREEN);
    p.addChoice(ROW_VIBRATION, text(game, 156), icon(game, 11), offOn, s.choice, ACT_VIBRATION);
    if (!pauseMenu) {
        // In the options menu, row 7 carries action 20, which Menus::onItem treats as a menu
        // number, so it opens the reset question.
        action(game, p, 7, 19, 10, 20);
    } else if (isStage(resumeTarget(game))) {
        action(game, p, ROW_LEVEL_SELECT, 13, 18, ACT_QUIT_TO_LEVELS);
        action(game, p, ROW_RESTART, 12, 11, ACT_RESTART_LEVEL);
        action(game, p, ROW_MAIN_MENU, kMainMenuText, 2, ACT_MAIN_MENU);
    } else {
        action(game, p, ROW_MAIN_MENU, kMainMenuText, 2, ACT_MAIN_MENU);
    }
    p.setWideHighlight(170, 230);
}

void MenuPanels::buildMenus(Game& game, bool all) {
    State& s = game.menus;
    {
        TextPanel& p = s.panels[MENU_MAIN];
        p.setup(game, TextPanel::MODE_LIST, 9, TextPanel::LAYOUT_CENTRE_ITEMS | TextPanel::LAYOUT_CENTRE_CONTENT);
        if (s.screenImages[3])
            p.setTitle(std::nullopt, s.screenImages[3]);
        else
            p.setTitle(text(game, 7), nullptr);
        action(game, p, 1, 8, 9, ACT_PLAY);
        // Actions 10, 5 and 22 here lie in 1..25, so Menus::onItem opens them as the help, options
        // and about menus.
        action(game, p, 3, 10, 3, 10);
        action(game, p, 5, 11, 12, 5);
        // Without a web page there is no "More games", and About moves up
        // to keep the rows evenly spaced.
        const bool moreGames = !Menus::moreGamesUrl().empty();
        if (moreGames) action(game, p, 6, 34, 2, ACT_MORE_GAMES);
        action(game, p, moreGames ? 8 : 7, 18, 0, 22);
        // The main menu has no parent and a left softkey of -1, and its right softkey is Exit.
        finish(game, MENU_MAIN, MENU_NONE, -1, CMD_EXIT);
    }
    textMenu(game, MENU_EXIT_QUESTION, 1, 3, 49);
    staticText(game, s.panels[MENU_EXIT_QUESTION], 0, 17);
    finish(game, MENU_EXIT_QUESTION, MENU_NONE, CMD_YES, CMD_NO);
    {
        TextPanel& p = s.panels[MENU_OPTIONS];
        p.setup(game, TextPanel::MODE_LIST, 10, 3);
        p.setTitle(text(game, 11), nullptr);
        buildOptions(game, p, false);
        finish(game, MENU_OPTIONS, MENU_MAIN, -1, CMD_BACK);
    }
    textMenu(game, MENU_ABOUT, 3, 0, 18);
    staticText(game, s.panels[MENU_ABOUT], 0, 26);
    picture(s.panels[MENU_ABOUT], 1, Assets::descriptorImage(game, kAboutPicture));
    staticText(game, s.panels[MENU_ABOUT], 2, 27);
    finish(game, MENU_ABOUT, MENU_MAIN, -1, CMD_BACK);
    // This runs after the options panel exists, so its rows start out showing the current
    // settings.
    syncOptions(game);
    if (all) buildMoreMenus(game);
}

void MenuPanels::buildMoreMenus(Game& game) {
    State& s = game.menus;
    {
        TextPanel& p = s.panels[MENU_HELP];
        p.setup(game, TextPanel::MODE_LIST, 5, TextPanel::LAYOUT_CENTRE_ITEMS);
        p.setTitle(text(game, 10), nullptr);
        const int titles[] = {81, 84, 82, 83};
        // Each help row's action, 11 + i, is the number of its help page menu, so onItem opens
        // that page.
        for (int i = 0; i < 4; ++i) action(game, p, i, titles[i], -1, 11 + i);
        action(game, p, 4, kStoryText, -1, ACT_STORY);
        p.setWideHighlight(200, 400);
        finish(game, MENU_HELP, MENU_MAIN, -1, CMD_BACK);
    }
    HelpPictures::load(game);
    const int pageTitles[] = {81, 84, 82, 83}, pageTexts[] = {76, 78, 79, 80};
    for (int i = 0; i < 4; ++i) {
        textMenu(game, MENU_FIRST_HELP_PAGE + i, 1, 0, pageTitles[i]);
        staticText(game, s.panels[static_cast<std::size_t>(11 + i)], 0, pageTexts[i]);
        finish(game, MENU_FIRST_HELP_PAGE + i, MENU_HELP, -1, CMD_BACK);
    }
    createNotice(game, 16, 20);
    createNotice(game, 17, 155);
    createNotice(game, 18, -1);
    createNotice(game, 19, 74);
    // Notices 16 and 17 replace the OK that createNotice gave them with Yes and No.
    for (int m : {16, 17}) {
        s.panels[static_cast<std::size_t>(m)].setSoftkeyCommand(0, CMD_YES);
        s.panels[static_cast<std::size_t>(m)].setSoftkeyCommand(1, CMD_NO);
    }
    textMenu(game, MENU_RESET_QUESTION, 1, 3, 19);
    staticText(game, s.panels[MENU_RESET_QUESTION], 0, 20);
    finish(game, MENU_RESET_QUESTION, MENU_OPTIONS, CMD_YES, CMD_NO);
    // The briefing is drawn shifted right in its window: its lines wrap
    // short by the shift on both sides so they end inside the frame.
    s.panels[21].setRightReserve(2 * PanelWindow::panelOffset(STATE_BRIEFING).x);
    createNotice(game, MENU_BRIEFING, 85);
    s.panels[21].setSoftkeyCommand(0, CMD_YES);
    s.panels[21].setSoftkeyCommand(1, CMD_NO);
    textMenu(game, MENU_QUIT_LEVEL_QUESTION, 1, 3, 14);
    staticText(game, s.panels[24], 0, 114);
    finish(game, MENU_QUIT_LEVEL_QUESTION, MENU_PAUSE, CMD_YES, CMD_NO);
    // buildPauseMenu does nothing until the main menu is marked built.
    buildPauseMenu(game);
    syncOptions(game);
    MainCanvas::clearSoftkeys(game);
}

int MenuPanels::resumeTarget(Game& game) {
    const int previous = game.machine.previousState;
    // Menu, boot, data, splash, return and loading states give STATE_NONE, so only a state outside
    // these can be resumed.
    switch (previous) {
    case STATE_NONE:
    case STATE_MENU:
    case STATE_LOAD_DATA:
    case STATE_SPLASH:
    case STATE_MORE_GAMES:
    case STATE_RETURN:
    case STATE_BOOT:
    case STATE_LOADING: return STATE_NONE;
    default: return previous;
    }
}

void MenuPanels::buildPauseMenu(Game& game) {
    State& s = game.menus;
    // Not before the data loader made the menus (the icons need the pictures).
    if (!s.built[MENU_MAIN]) return;
    TextPanel& p = s.panels[MENU_PAUSE];
    p.setup(game, TextPanel::MODE_LIST, 10, 3);
    p.setTitle(text(game, 51), nullptr);
    // The Resume row exists only when there is a state to return to; otherwise row 0 stays unset.
    const bool resumable = resumeTarget(game) != STATE_NONE;
    if (resumable) action(game, p, ROW_RESUME, 9, 1, ACT_RESUME);
    buildOptions(game, p, true);
    // Back out of a pause is back into the game; leaving is a row of its own.
    finish(game, MENU_PAUSE, MENU_MAIN, -1, resumable ? CMD_RESUME : CMD_PAUSE_BACK);
    syncOptions(game);
}

bool MenuPanels::fullScreenShown(Game& game) {
    State& s = game.menus;
    const bool now = com::tkemuapi::Util::isFullScreen();
    // Once the shell's mode matches the request, the request is dropped and the live mode is shown
    // from then on.
    if (s.fullScreenRequested && *s.fullScreenRequested == now) s.fullScreenRequested.reset();
    return s.fullScreenRequested.value_or(now);
}

void MenuPanels::fullScreenKeyPressed(Game& game) {
    // The shell changed mode by itself, so a pending request no longer applies; dropping it makes
    // the row show the live mode.
    game.menus.fullScreenRequested.reset();
    syncOptions(game);
}

void MenuPanels::syncOptions(Game& game) {
    // Values are indexed by row - ROW_MUSIC: rows 3..6 get music, effects, full screen and
    // vibration in that order, with each flag given as 0 or 1.
    const int values[] = {SoundPlayer::getMusicVolume(game), SoundPlayer::getEffectsVolume(game), fullScreenShown(game) ? 1 : 0,
                          ScreenEffects::vibration(game) ? 1 : 0};
    // Menus 4 and 5 are the pause and options menus, and either one that is not built is skipped.
    for (int menu : {4, 5}) {
        TextPanel* p = panel(game, menu);
        if (!p) continue;
        for (int row = ROW_MUSIC; row <= ROW_VIBRATION; ++row) p->setItemValue(row, values[row - ROW_MUSIC]);
    }
}

}  // namespace game::flow
