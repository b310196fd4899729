// The menu panels: which texts, pictures, items, actions and softkeys each
// numbered menu has, the option rows shared by the options and the pause
// menu, and the values those rows show.
//
// Menus: 1 sound question, 2 main menu, 3 exit question, 4 pause menu,
// 5 options, 10 help, 11..14 help pages, 16..19 notices, 20 reset
// question, 21 briefing, 22 about, 24 quit-level question.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/ui/TextPanel.h"

namespace javax::microedition::lcdui {
class Image;
}

namespace game {
struct Game;
}

namespace game::flow {

class MenuPanels {
public:
    static constexpr int kMenus = 26;
    static constexpr int kMenuSprites = 19;
    static constexpr int kFirstMenuSprite = 0x50200;
    static constexpr int kSliderKnob = 0x60024, kChoiceSprite = 0x60036;
    static constexpr int kSoundPicture = 0x30095, kAboutPicture = 0x3009E;
    // Menu actions.
    enum Action : int {
        ACT_PLAY = 0x66,
        ACT_MORE_GAMES = 0x68,
        ACT_MUSIC = 0x6A,
        ACT_EFFECTS = 0x6B,
        ACT_RESUME = 0x6C,
        ACT_LOAD_DATA = 0x6D,
        ACT_VIBRATION = 0x6E,
        ACT_RESTART_LEVEL = 0x71,
        ACT_FULL_SCREEN = 0x72,
        ACT_QUIT_TO_LEVELS = 0x73,
        ACT_MAIN_MENU = 0x74,
        ACT_STORY = 0x75,
    };
    static constexpr int kMainMenuText = 260;
    // The pause menu's rows beside the options.
    static constexpr int ROW_RESUME = 0, ROW_LEVEL_SELECT = 7, ROW_RESTART = 8, ROW_MAIN_MENU = 9;
    // Option rows of menus 4 and 5.
    static constexpr int ROW_MUSIC = 3, ROW_EFFECTS = 4, ROW_FULL_SCREEN = 5, ROW_VIBRATION = 6;

    struct State {
        std::array<TextPanel, kMenus> panels;
        std::array<bool, kMenus> built{};
        std::array<int, kMenus> parents{};
        std::vector<TextPanel::SpriteRef> menuSprites;
        TextPanel::SpriteRef knob, choice;
        // The sprites Help's pages show (HelpPictures).
        std::vector<TextPanel::SpriteRef> helpSprites;
        // 0, 1 the splash pictures, 2 the sound question's, 3 the title.
        std::array<std::shared_ptr<javax::microedition::lcdui::Image>, 4> screenImages;
        // The full-screen mode asked for and not yet in force.
        std::optional<bool> fullScreenRequested;
        // The stage the quit-level question was opened from, and where a
        // Yes there goes (STATE_LEVEL_SELECT or STATE_MENU).
        int questionStage = -1;
        int questionTarget = -1;
    };

    // Null for a menu that was never built.
    static TextPanel* panel(Game& game, int menu);

    // Menu 1 and the pictures it shows (boot).
    static void buildSoundQuestion(Game& game);
    // Menus 2, 3, 5 and 22; with all also the rest.
    static void buildMenus(Game& game, bool all);
    // Menus 10..14, 16..21 and 24; the option values; no softkeys.
    static void buildMoreMenus(Game& game);
    // Menu 4 for the state it would return to.
    static void buildPauseMenu(Game& game);
    // The 19 menu icons (data loader).
    static void loadMenuSprites(Game& game);
    static void syncOptions(Game& game);
    // The shell switched full screen itself (F11).
    static void fullScreenKeyPressed(Game& game);
    // What the full-screen row shows: the mode asked for, else the one in force.
    static bool fullScreenShown(Game& game);
    // The state the pause menu's "Resume" returns to, or STATE_NONE.
    static int resumeTarget(Game& game);

    // Lays a notice panel out in its place (again, after its text changed).
    static void placeNotice(Game& game, TextPanel& p);
    static void placeBriefing(Game& game, TextPanel& p);

private:
    static void buildOptions(Game& game, TextPanel& p, bool pauseMenu);
    static void finish(Game& game, int menu, int parent, int left, int right);
    static void createNotice(Game& game, int menu, int textId);
    static void textMenu(Game& game, int menu, int itemCount, int flags, int titleText);
};

}  // namespace game::flow
