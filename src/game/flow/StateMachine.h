// The game's top-level state machine. The folder:
//
//   GameStates      state numbers, commands, key bits
//   StateMachine    requests, the state change with its entry action, the
//                   step accumulator, lifecycle and input routing, and the
//                   table of screens (this file)
//   ScreenTable     which screen runs each state (the one place to wire a
//                   new screen in)
//   LoadingScreen   loadThen and the loading screen (1000)
//   BootLoader      boot (24), data loader (1), reload (23), command table
//   Splash          the logo sequence (2)
//   IntroStory      the picture story before the first level select (3)
//   MenuPanels      building the menu panels and the options
//   Menus           the menu screen (0), its actions, returnTo (17), more games (16)
//   MenuBackground  the sky, sea and backdrops behind the menus
//   Assets          texts, pictures and sprites that may be missing
//
// A screen is a set of handlers for one state: what happens on entering
// it, each frame, when drawing, on keys and the pointer, and while the
// loading screen prepares it. Every handler is handed the game it runs
// on; the handlers are code only. Frame thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "game/flow/GameStates.h"
#include "game/flow/ScreenTable.h"
#include "game/stage/Stage.h"

namespace javax::microedition::lcdui {
class Graphics;
}

namespace game {
struct Game;
}

namespace game::flow {

struct Screen {
    using Graphics = javax::microedition::lcdui::Graphics;
    // After the state became the one in force (previousState is set).
    std::function<void(Game&)> enter;
    // Every frame, after the machine's own steps; frameMs is the averaged
    // frame time. Timed screens take their step with takeStep().
    std::function<void(Game&, int frameMs)> update;
    std::function<void(Game&, Graphics&)> paint;
    // Hook events of GameMidlet (key bits are already updated).
    std::function<void(Game&, int key, int type)> key;
    std::function<void(Game&, int x, int y, int type)> pointer;
    // loadThen(this state): at once, before the loading screen shows.
    std::function<void(Game&)> prepareLoad;
    // Once the loading bar has run: step 0, 1, 2 ... one a frame until it
    // returns true (at most LoadingScreen::kExtraSteps count on the bar).
    std::function<bool(Game&, int step)> loadStep;
};

class StateMachine {
public:
    static constexpr int kMinStepMs = stage::Stage::kMinStepMs, kMaxStepMs = stage::Stage::kMaxStepMs;
    // musicState
    static constexpr int MUSIC_NONE = 0, MUSIC_REQUESTED = 1, MUSIC_PLAYING = 2;

    struct State {
        int state = STATE_BOOT;
        int nextState = STATE_NONE;
        int previousState = STATE_BOOT;
        // The state in force when STATE_MENU was entered.
        int menuOpenedFrom = STATE_NONE;
        int menuId = -1;
        int pendingMenu = -1;
        int keyBits = 0;
        int stepAccumulator = 0;
        int frameMs = 0;
        int musicState = MUSIC_NONE;
        int loadProgress = 0;
        // A settings record was read at boot (or property 7 is set).
        bool settingsFound = false;
        // An option changed since the settings were last saved.
        bool settingsDirty = false;
        // Where STATE_RETURN goes: a state, or when 0 the menu.
        int returnState = 0, returnMenu = 0;
        int returnFrames = 0;
        // Drift of the menu background's strips (ms).
        int backdropClock = 0;
        // What the last level's end did to the progress (the level select's
        // award check reads and clears them): a better grade, and the last
        // level finished for the first time.
        bool gradeImproved = false, firstFinish = false;
        // Which screen runs each state: ScreenTable's, shared by copies of
        // the game; a test may give its game a table of its own.
        std::shared_ptr<const std::map<int, Screen>> screens = ScreenTable::standard();
    };

    // ---- requests ----
    static void setState(Game& game, int s);
    static void gotoMenu(Game& game, int menu);

    // ---- the frame ----
    // Steps 1 to 4 of a frame: the requested state change with its entry
    // action, a pending menu, the menu music, the state's update.
    static void tick(Game& game, int frameMs);
    static void paint(Game& game, javax::microedition::lcdui::Graphics& g);
    static void onKey(Game& game, int key, int type);
    static void onPointer(Game& game, int x, int y, int type);
    static void onLifecycle(Game& game, int event);
    // The step of a timed state: 0 while the accumulator holds 20 ms or
    // less, else what it holds (at most 200 ms), emptying it.
    static int takeStep(Game& game);

    // A level ended: the progress is graded and saved, and the loading
    // screen runs towards the state the result leads to.
    static void levelEnd(Game& game, int result, int stars, int score);

    // ---- screens ----
    // The screen of a state (an empty one when none is set).
    static const Screen& screen(const Game& game, int s);
    // This game's table with screen for state s (tests).
    static void setScreen(Game& game, int s, Screen screen);

    // Menus that play the menu music.
    static bool menuHasMusic(int menu);

private:
    static void changeState(Game& game);
    static void openPendingMenu(Game& game);
};

}  // namespace game::flow
