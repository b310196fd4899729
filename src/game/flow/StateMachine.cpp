/*
 * Drives the game one frame at a time. setState and gotoMenu only record requests, and tick
 * applies them at the start of the next frame: the state change with its entry action, then the
 * pending menu, the menu music, the step accumulator and the state's update. Keys, pointer events
 * and painting go to the handlers of the state in force, looked up in the game's map of Screens,
 * which setScreen replaces with a copy. Lifecycle events turn into the same requests and into
 * musicState, which tick reads to start the menu tune.
 */
#include "game/flow/StateMachine.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/Menus.h"
#include "game/flow/ScreenTable.h"
#include "game/save/SavedGame.h"

namespace game::flow {

namespace {
constexpr int kBackspace = 8;
constexpr int kFullScreenKey = 122;

// Digits other than the five listed give 0, so their keys leave keyBits unchanged.
int bitOfDigit(int digit) {
    switch (digit) {
    case '4': return KEY_LEFT;
    case '6': return KEY_RIGHT;
    case '2': return KEY_UP;
    case '8': return KEY_DOWN;
    case '5': return KEY_FIRE;
    default: return 0;
    }
}

// States in which losing the focus opens no menu: the loaders, the
// splash (it opens the main menu), the menus themselves, and the
// one-frame hand-overs whose work must not be dropped.
bool pauseOpensMenu(int s) {
    switch (s) {
    case STATE_MENU:
    case STATE_LOAD_DATA:
    case STATE_SPLASH:
    case STATE_EMPTY_14:
    case STATE_EMPTY_15:
    case STATE_MORE_GAMES:
    case STATE_RETURN:
    case STATE_GRADIENT:
    case STATE_BOOT:
    case STATE_DAMAGED_DATA:
    case STATE_LOADING: return false;
    default: return true;
    }
}
}  // namespace

// Only the last request made before the next tick takes effect.
void StateMachine::setState(Game& game, int s) { game.machine.nextState = s; }

// The menu id waits in pendingMenu until STATE_MENU is in force; tick opens it in the same frame
// as the state change.
void StateMachine::gotoMenu(Game& game, int menu) {
    game.machine.pendingMenu = menu;
    setState(game, STATE_MENU);
}

bool StateMachine::menuHasMusic(int menu) {
    switch (menu) {
    case 0:
    case MENU_SOUND_QUESTION:
    case MENU_EXIT_QUESTION:
    case MENU_PAUSE:
    case MENU_OPTIONS:
    case 6:
    case MENU_RESET_QUESTION:
    case MENU_QUIT_LEVEL_QUESTION: return false;
    default: return true;
    }
}

int StateMachine::takeStep(Game& game) { return stage::Stage::takeStep(game.machine.stepAccumulator); }

// nextState is cleared before the entry action, so a request made by enter is kept for the next
// tick. For example, when stage S opens the pause menu, previousState and menuOpenedFrom become S,
// and returning from the menu to S reports S again as previousState, not STATE_MENU.
void StateMachine::changeState(Game& game) {
    State& m = game.machine;
    int previous = m.state;
    m.state = m.nextState;
    m.nextState = STATE_NONE;
    m.keyBits = 0;
    if (previous == STATE_MENU) previous = m.menuOpenedFrom;
    m.previousState = previous;
    if (m.state == STATE_MENU) m.menuOpenedFrom = previous;
    Brindle::publishState(m.state);
    MenuPanels::buildPauseMenu(game);
    if (const auto& enter = screen(game, m.state).enter) enter(game);
    // Emptied after the entry action, so time gathered in the old state does not become the new
    // state's first step.
    m.stepAccumulator = 0;
}

void StateMachine::openPendingMenu(Game& game) {
    State& m = game.machine;
    if (m.pendingMenu == -1 || m.state != STATE_MENU) return;
    m.menuId = m.pendingMenu;
    m.pendingMenu = -1;
    if (TextPanel* panel = MenuPanels::panel(game, m.menuId)) panel->reset(game);
    // These three menus return false from menuHasMusic, so the request is only played once a menu
    // with music opens.
    if (m.menuId == MENU_EXIT_QUESTION || m.menuId == MENU_PAUSE || m.menuId == MENU_OPTIONS) {
        SoundPlayer::stopMusic(game);
        m.musicState = MUSIC_REQUESTED;
    }
    m.keyBits = 0;
}

void StateMachine::tick(Game& game, int frameMs) {
    State& m = game.machine;
    m.frameMs = frameMs;
    if (m.nextState != STATE_NONE) changeState(game);
    openPendingMenu(game);
    // Setting MUSIC_PLAYING keeps the tune from being restarted on every frame.
    if (m.state == STATE_MENU && menuHasMusic(m.menuId) && m.musicState == MUSIC_REQUESTED) {
        SoundPlayer::playMusic(game, SoundPlayer::kMenuMusic);
        m.musicState = MUSIC_PLAYING;
    }
    // A long stall counts once, capped like a step.
    m.stepAccumulator = std::min(m.stepAccumulator + std::max(frameMs, 0), 1 << 20);
    if (const auto& update = screen(game, m.state).update) update(game, frameMs);
}

void StateMachine::paint(Game& game, javax::microedition::lcdui::Graphics& g) {
    if (const auto& paint = screen(game, game.machine.state).paint) paint(game, g);
}

void StateMachine::onKey(Game& game, int key, int type) {
    State& m = game.machine;
    // Backspace backs out, as Escape does.
    if (key == kBackspace && type != GameMidlet::KEY_COMMAND) {
        // Only presses send the back command, re-entering onKey as KEY_COMMAND; the type test
        // keeps that call from being taken for Backspace again, and every Backspace event returns
        // before the key bits and the screen's handler.
        const int command = MainCanvas::backCommand(game);
        if (type == GameMidlet::KEY_PRESSED && command != -1) onKey(game, command, GameMidlet::KEY_COMMAND);
        return;
    }
    if (type == GameMidlet::KEY_PRESSED && key == kFullScreenKey) MenuPanels::fullScreenKeyPressed(game);
    // Only presses and releases touch keyBits; commands and other types go straight to the screen.
    if (type == GameMidlet::KEY_PRESSED || type == GameMidlet::KEY_RELEASED) {
        const int bit = bitOfDigit(MainCanvas::keyToDigit(game, key));
        if (type == GameMidlet::KEY_PRESSED)
            m.keyBits |= bit;
        else
            m.keyBits &= ~bit;
    }
    if (const auto& handler = screen(game, m.state).key) handler(game, key, type);
}

void StateMachine::onPointer(Game& game, int x, int y, int type) {
    if (const auto& handler = screen(game, game.machine.state).pointer) handler(game, x, y, type);
}

void StateMachine::onLifecycle(Game& game, int event) {
    State& m = game.machine;
    switch (event) {
    case GameMidlet::LIFECYCLE_STARTED: setState(game, STATE_BOOT); break;
    case GameMidlet::LIFECYCLE_PAUSED:
        // Any pause clears musicState. The splash jumps to the main menu, and states for which
        // pauseOpensMenu is true get the pause menu.
        m.musicState = MUSIC_NONE;
        if (m.state == STATE_SPLASH) {
            gotoMenu(game, MENU_MAIN);
            // The main menu plays its tune once the game is back.
            m.musicState = MUSIC_REQUESTED;
        } else if (pauseOpensMenu(m.state)) {
            gotoMenu(game, MENU_PAUSE);
        }
        break;
    case GameMidlet::LIFECYCLE_RESUMED: {
        // What will be in force at the next frame.
        const int s = m.nextState != STATE_NONE ? m.nextState : m.state;
        const int menu = m.pendingMenu != -1 ? m.pendingMenu : m.menuId;
        // Only a menu with music or STATE_GRADIENT asks for music again; tick itself only starts
        // the tune in the menu case.
        if ((s == STATE_MENU && menuHasMusic(menu)) || s == STATE_GRADIENT) m.musicState = MUSIC_REQUESTED;
        m.keyBits = 0;
        break;
    }
    case GameMidlet::LIFECYCLE_EXITING: SoundPlayer::stopMusic(game); break;
    default: break;
    }
}

void StateMachine::levelEnd(Game& game, int result, int stars, int score) {
    State& m = game.machine;
    format::Progress& progress = game.progress;
    const int level = progress.selectedLevel;
    const bool lastLevel = level == format::Progress::kLevels;
    // Read before SavedGame::levelEnd raises the grade. Below 2 means the last level has no star
    // yet, so grade 1 followed by two stars gives gradeImproved and therefore firstFinish.
    const bool unfinished = lastLevel && progress.levelGrade[static_cast<std::size_t>(level)] < 2;
    const SavedGame::LevelEnd end = SavedGame::levelEnd(progress, level, result, stars, score);
    // SavedGame::levelEnd changes nothing for result 3, and the machine's flags are left as they
    // were.
    if (result == 3) {
        // The notices confirmed: nothing was played.
        LoadingScreen::loadThen(game, end.nextState);
        return;
    }
    m.gradeImproved = end.gradeImproved;
    // The level just opened is the one to play next.
    if (end.nextLevelOpened) progress.selectedLevel = level + 1;
    // The last level finished for the first time: the game is finished.
    m.firstFinish = unfinished && end.gradeImproved;
    // The stars just earned may pay for a bonus item: it is offered at
    // once, and the reward screen goes on to the level select.
    LoadingScreen::loadThen(game, end.gradeImproved && Menus::rewardDue(progress) ? STATE_REWARD : end.nextState);
}

// An unknown state gets a shared empty Screen, so callers only need to test each handler before
// calling it, and the returned reference stays valid.
const Screen& StateMachine::screen(const Game& game, int s) {
    static const Screen none;
    const auto& t = *game.machine.screens;
    const auto it = t.find(s);
    return it == t.end() ? none : it->second;
}

void StateMachine::setScreen(Game& game, int s, Screen screen) {
    // Copy on write: the whole map is copied, so other games that share the standard table keep
    // theirs unchanged.
    auto table = std::make_shared<std::map<int, Screen>>(*game.machine.screens);
    (*table)[s] = std::move(screen);
    game.machine.screens = std::move(table);
}

}  // namespace game::flow
