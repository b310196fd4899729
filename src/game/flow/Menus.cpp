/*
 * Runs the menu states. menuScreen passes keys and pointer input to the current TextPanel, and
 * each frame turns the event it reports into an item action (onItem) or a softkey command
 * (onCommand). These open other menus by number, change settings, start play through the loading
 * screen, or pass through STATE_RETURN. That state waits one frame, moves on to a state or a menu,
 * and saves the settings. A settings change only marks settingsDirty, and the save happens on
 * leaving through returnTo, leaveTo or saveSettingsNow.
 */
#include "game/flow/Menus.h"

#include <algorithm>
#include <cstdlib>

#include "com/tkemuapi/Util.h"
#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/Assets.h"
#include "game/flow/HelpPictures.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuBackground.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/StateMachine.h"
#include "game/save/SavedGame.h"
#include "game/ui/Popup.h"
#include "game/ui/ScreenEffects.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Clock.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;
using world::GameWorld;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kLoadingLight = 0xFFEFB7, kLoadingDark = 0xFFBA56, kPaper = 0xFFF5DC, kInk = 0x1B1B2F;

void optionChanged(Game& game) {
    // The settings are written later, when the menu is left through STATE_RETURN or leaveTo.
    game.machine.settingsDirty = true;
    MenuPanels::syncOptions(game);
}

bool isStage(int s) { return s == STATE_SWING_STAGE || s == STATE_CRASH_STAGE; }

void enterMenu(Game& game) {
    StateMachine::State& m = game.machine;
    const int previous = m.previousState;
    // Menu music restarts only on arrival from state 14, the more-games state or the gradient
    // state; other arrivals leave the music alone.
    if (previous == 14 || previous == STATE_MORE_GAMES || previous == STATE_GRADIENT) {
        SoundPlayer::playMusic(game, SoundPlayer::kMenuMusic);
        m.musicState = StateMachine::MUSIC_PLAYING;
    }
    const int menu = m.pendingMenu != -1 ? m.pendingMenu : m.menuId;
    // The pending menu, if any, decides the theme. menuWorld is clamped first, so a menuWorld of 0
    // gives theme 0 and one of 5 gives theme 2.
    if (menu == MENU_MAIN || menu == MENU_PAUSE || menu == MENU_BRIEFING) {
        // The menu world 1..3 is the world's theme 0..2.
        GameWorld::setTheme(game, std::clamp(game.progress.menuWorld, 1, 3) - 1);
    }
}

// The sound question comes before any other picture is read: the loading
// screen's colours and a paper card round the question.
void paintSoundQuestion(Graphics& g) {
    constexpr int kCardW = 480, kCardH = 280, kArc = 24;
    g.setClip(0, 0, kW, kH);
    TextPanel::gradient(g, 0, 0, kW, kH, kLoadingLight, kLoadingDark, 10);
    const int x = (kW - kCardW) / 2, y = (kH - kCardH) / 2;
    g.setColor(kPaper);
    g.fillRoundRect(x, y, kCardW, kCardH, kArc, kArc);
    g.setColor(kInk);
    // Three outlines, each 1 pixel further in and with a smaller arc, make a 3-pixel border inside
    // the card's edge.
    for (int i = 0; i < 3; ++i) g.drawRoundRect(x + i, y + i, kCardW - 1 - 2 * i, kCardH - 1 - 2 * i, kArc - 2 * i, kArc - 2 * i);
}

void paintMenu(Game& game, Graphics& g) {
    const int menu = game.machine.menuId;
    if (menu == MENU_SOUND_QUESTION) {
        paintSoundQuestion(g);
    } else if (menu != 0) {
        MenuBackground::draw(game, g);
    }
    if (TextPanel* p = MenuPanels::panel(game, menu)) {
        p->draw(game, g, 0, 0);
        // The help pictures are drawn after the panel, on top of it.
        HelpPictures::paint(game, g, menu, *p);
    }
}
}  // namespace

namespace {
std::string& moreGamesPage() {
    // The environment's page, when set, stands in for the build's: runs of
    // the program that need the row get one whatever the build was given.
    static std::string url = [] {
        const char* page = std::getenv(Menus::kHomepageVariable);
        // The value is read once, on the first call; after that only setMoreGamesUrl changes it.
        return std::string(page ? page : TIDEPOOL_HOMEPAGE);
    }();
    return url;
}
}  // namespace

const std::string& Menus::moreGamesUrl() { return moreGamesPage(); }

void Menus::setMoreGamesUrl(std::string url) { moreGamesPage() = std::move(url); }

void Menus::saveSettingsNow(Game& game) {
    SavedGame::saveSettings(game, SavedGame::settingsOf(game));
    game.machine.settingsDirty = false;
}

void Menus::leaveTo(Game& game, int state) {
    // Leaving through the loading screen skips STATE_RETURN: save here.
    if (game.machine.settingsDirty) saveSettingsNow(game);
    GameWorld::clearObjects(game);
    LoadingScreen::loadThen(game, state);
}

void Menus::returnTo(Game& game, int state, int menu) {
    StateMachine::State& m = game.machine;
    // A state of 0 means open returnMenu instead (see returnScreen); a menu of -1 goes with a real
    // target state.
    m.returnState = state;
    m.returnMenu = menu;
    m.returnFrames = 0;
    StateMachine::setState(game, STATE_RETURN);
}

// The thresholds grow by about 10 stars per unlock: 0 unlocks need 7 stars, 1 needs 17 and 2 need
// 27.
int Menus::starsForNextReward(int unlockCount) { return ((unlockCount * 81 + 81) / 8) - 3; }

bool Menus::onOffer(int item, int mask) {
    // Items 7, 2 and 8 are follow-ups. Each is on offer only once the bit of item 0, 1 or 5 is
    // set, and only until its own bit is set. Items not listed here are never on offer.
    switch (item) {
    case 0: return !(mask & 0x01);
    case 7: return (mask & 0x01) && !(mask & 0x80);
    case 1: return !(mask & 0x02);
    case 2: return (mask & 0x02) && !(mask & 0x04);
    case 3: return !(mask & 0x08);
    case 4: return !(mask & 0x10);
    case 5: return !(mask & 0x20);
    case 8: return (mask & 0x20) && !(mask & 0x100);
    default: return false;
    }
}

bool Menus::anythingOnOffer(int mask) {
    for (int item = 0; item < kBonusItems; ++item)
        if (onOffer(item, mask)) return true;
    return false;
}

void Menus::play(Game& game) {
    const format::Progress& p = game.progress;
    // Until progressFlags[2] is set, Play goes to the intro first.
    if (!p.progressFlags[2])
        LoadingScreen::loadThen(game, STATE_INTRO);
    else
        LoadingScreen::loadThen(game, rewardDue(p) ? STATE_REWARD : STATE_LEVEL_SELECT);
}

bool Menus::rewardDue(const format::Progress& p) {
    // All three conditions must hold: unlocks left, enough stars, and something on offer. With 1
    // unlock and 16 stars no reward is due, because 17 are needed.
    return p.unlockCount < kMaxUnlocks && starsForNextReward(p.unlockCount) <= p.totalStars &&
           anythingOnOffer(p.unlockMask);
}

void Menus::onItem(Game& game, int menu, int act) {
    StateMachine::State& m = game.machine;
    TextPanel* p = MenuPanels::panel(game, menu);
    // Actions 1..25 are menu numbers. The menu opens on its first row, and an unbuilt menu leaves
    // the current one in place.
    if (act >= 1 && act <= 25) {
        if (TextPanel* target = MenuPanels::panel(game, act)) {
            target->selectItem(0);
            StateMachine::gotoMenu(game, act);
        }
        return;
    }
    switch (act) {
    case MenuPanels::ACT_PLAY: play(game); break;
    case MenuPanels::ACT_STORY: LoadingScreen::loadThen(game, STATE_INTRO); break;
    case MenuPanels::ACT_MORE_GAMES: StateMachine::setState(game, STATE_MORE_GAMES); break;
    case MenuPanels::ACT_LOAD_DATA: StateMachine::setState(game, STATE_LOAD_DATA); break;
    case MenuPanels::ACT_MUSIC: {
        if (!p) break;
        SoundPlayer::setMusicVolume(game, p->itemValue(MenuPanels::ROW_MUSIC));
        // The preview: the effect at the music's volume (not with effects off).
        const int effects = SoundPlayer::getEffectsVolume(game);
        if (effects != 0) {
            // The effects volume is borrowed for the preview and put back after a 2 ms sleep, so
            // the stored effects level does not change.
            SoundPlayer::setEffectsVolume(game, SoundPlayer::getMusicVolume(game));
            SoundPlayer::playSound(game, kVolumePreview, 1);
            platform::Clock::current().sleepMillis(2);
            SoundPlayer::setEffectsVolume(game, effects);
        }
        optionChanged(game);
        break;
    }
    case MenuPanels::ACT_EFFECTS:
        if (!p) break;
        SoundPlayer::setEffectsVolume(game, p->itemValue(MenuPanels::ROW_EFFECTS));
        SoundPlayer::playEffect(game, kVolumePreview);
        optionChanged(game);
        break;
    case MenuPanels::ACT_VIBRATION:
        if (!p) break;
        ScreenEffects::setVibration(game, p->itemValue(MenuPanels::ROW_VIBRATION) == 1);
        // Turning vibration on gives a short shake; turning it off gives none.
        if (ScreenEffects::vibration(game)) ScreenEffects::shake(game, 5, 10, 5);
        optionChanged(game);
        break;
    case MenuPanels::ACT_FULL_SCREEN: {
        // The shell switches later: show the mode asked for meanwhile.
        const bool on = !MenuPanels::fullScreenShown(game);
        // Toggling from what the row shows, not from the live mode, lets a second press made
        // before the shell switches undo the first.
        com::tkemuapi::Util::setFullScreen(on);
        game.menus.fullScreenRequested = on;
        optionChanged(game);
        break;
    }
    case MenuPanels::ACT_QUIT_TO_LEVELS:
    case MenuPanels::ACT_MAIN_MENU:
        if (isStage(MenuPanels::resumeTarget(game))) {
            // The level and its banked launches would be lost: ask first.
            game.menus.questionStage = MenuPanels::resumeTarget(game);
            // questionTarget records where a Yes on menu 24 leads: the main menu for
            // ACT_MAIN_MENU, else the level select.
            game.menus.questionTarget = act == MenuPanels::ACT_MAIN_MENU ? STATE_MENU : STATE_LEVEL_SELECT;
            StateMachine::gotoMenu(game, MENU_QUIT_LEVEL_QUESTION);
        } else if (act == MenuPanels::ACT_MAIN_MENU) {
            // Outside a stage, the main menu is reached through STATE_RETURN with menu 2, which
            // saves the settings. The level select instead goes through the loading screen.
            Popup::hide(game);
            game.popup.marked = false;
            returnTo(game, 0, 2);
        } else {
            leaveTo(game, STATE_LEVEL_SELECT);
        }
        break;
    // Restart reloads STATE_SWING_STAGE through the loading screen, saving dirty settings first.
    case MenuPanels::ACT_RESTART_LEVEL: leaveTo(game, STATE_SWING_STAGE); break;
    case MenuPanels::ACT_RESUME: {
        const int target = MenuPanels::resumeTarget(game);
        if (target == STATE_NONE) break;
        // Dirty settings send the resume through STATE_RETURN, which saves them; otherwise the
        // target state is set at once.
        if (m.settingsDirty)
            returnTo(game, target, -1);
        else
            StateMachine::setState(game, target);
        break;
    }
    default: break;
    }
}

void Menus::onCommand(Game& game, int menu, int c) {
    StateMachine::State& m = game.machine;
    // The clamp keeps the parents lookup inside the array for any menu number.
    const int parent = game.menus.parents[static_cast<std::size_t>(std::clamp(menu, 0, MenuPanels::kMenus - 1))];
    // Back from the pause or options menu goes to the parent, and passes through STATE_RETURN when
    // settings need saving.
    if (c == CMD_BACK && (menu == MENU_PAUSE || menu == MENU_OPTIONS)) {
        if (m.settingsDirty)
            returnTo(game, 0, parent);
        else
            StateMachine::gotoMenu(game, parent);
        if (menu == MENU_OPTIONS) {
            SoundPlayer::playMusic(game, SoundPlayer::kMenuMusic);
            m.musicState = StateMachine::MUSIC_PLAYING;
        }
        return;
    }
    if (c == CMD_RESUME) {
        onItem(game, menu, MenuPanels::ACT_RESUME);
        return;
    }
    // For this command, a stage target first asks the quit-level question; any other target
    // returns to the main menu through STATE_RETURN.
    if (c == CMD_PAUSE_BACK) {
        Popup::hide(game);
        game.popup.marked = false;
        const int target = MenuPanels::resumeTarget(game);
        if (isStage(target)) {
            game.menus.questionStage = target;
            game.menus.questionTarget = STATE_MENU;
            StateMachine::gotoMenu(game, MENU_QUIT_LEVEL_QUESTION);
        } else {
            returnTo(game, 0, 2);
        }
        return;
    }
    if (c == CMD_BACK) {
        // A menu with a negative parent ignores Back.
        if (parent >= 0) StateMachine::gotoMenu(game, parent);
        return;
    }
    switch (menu) {
    case 1:
        // No silences this run only: the stored volumes stay the player's.
        // Yes plays at them, or at the defaults when both are off.
        if (c == CMD_YES) {
            if (SoundPlayer::chosenMusicVolume(game) == 0 && SoundPlayer::chosenEffectsVolume(game) == 0) {
                SoundPlayer::setMusicVolume(game, SoundPlayer::kDefaultVolume);
                SoundPlayer::setEffectsVolume(game, SoundPlayer::kDefaultVolume);
            }
        } else {
            SoundPlayer::silenceForThisRun(game);
        }
        // Either answer goes on to STATE_LOAD_DATA through STATE_RETURN, which also stores the
        // settings.
        returnTo(game, STATE_LOAD_DATA, 0);
        break;
    case 2:
        if (c == CMD_EXIT) StateMachine::gotoMenu(game, MENU_EXIT_QUESTION);
        break;
    case 3:
        if (c == CMD_YES) {
            // Yes ends the program through the midlet when there is one; otherwise nothing
            // changes.
            if (GameMidlet* midlet = GameMidlet::instance()) midlet->destroyApp(false);
        } else {
            StateMachine::gotoMenu(game, MENU_MAIN);
        }
        break;
    case 20:
        if (c == CMD_NO) {
            StateMachine::gotoMenu(game, MENU_OPTIONS);
        } else if (c == CMD_YES) {
            SavedGame::resetProgress(game.progress);
            StateMachine::gotoMenu(game, MENU_MAIN);
        }
        break;
    case 24:
        if (c == CMD_NO) {
            // Back to the pause menu of the stage it was opened from.
            m.menuOpenedFrom = game.menus.questionStage;
            StateMachine::gotoMenu(game, MENU_PAUSE);
        } else if (c == CMD_YES) {
            if (game.menus.questionTarget == STATE_LEVEL_SELECT) {
                leaveTo(game, STATE_LEVEL_SELECT);
            } else {
                Popup::hide(game);
                game.popup.marked = false;
                // leaveTo clears the world on the other path; this path clears it here before
                // returning to the main menu.
                GameWorld::clearObjects(game);
                returnTo(game, 0, 2);
            }
        }
        break;
    default: break;
    }
}

void Menus::onMenuFrame(Game& game, int frameMs) {
    const int menu = game.machine.menuId;
    TextPanel* p = MenuPanels::panel(game, menu);
    if (!p) return;
    // The panel reports at most one event per frame. An item event carries an action, and any
    // other event carries a softkey command.
    const auto event = p->update(game, frameMs);
    if (!event) return;
    if (event->type == TextPanel::EVENT_ITEM)
        onItem(game, menu, event->value);
    else
        onCommand(game, menu, event->value);
}

Screen Menus::menuScreen() {
    Screen screen;
    screen.enter = enterMenu;
    screen.update = [](Game& game, int frameMs) {
        MenuBackground::advance(game, frameMs);
        onMenuFrame(game, frameMs);
    };
    screen.paint = paintMenu;
    screen.key = [](Game& game, int key, int type) {
        StateMachine::State& m = game.machine;
        // The first key press in a menu moves the music from none to requested; other music states
        // are left as they are.
        if (m.musicState == StateMachine::MUSIC_NONE) m.musicState = StateMachine::MUSIC_REQUESTED;
        if (TextPanel* p = MenuPanels::panel(game, m.menuId)) p->handleKey(game, key, type);
    };
    screen.pointer = [](Game& game, int x, int y, int type) {
        if (TextPanel* p = MenuPanels::panel(game, game.machine.menuId)) p->handlePointer(game, type, x, y);
    };
    return screen;
}

Screen Menus::returnScreen() {
    Screen screen;
    screen.enter = [](Game& game) { game.machine.returnFrames = 0; };
    screen.update = [](Game& game, int) {
        StateMachine::State& m = game.machine;
        // The first update after entry only counts, so STATE_RETURN stays for one frame before the
        // switch.
        if (m.returnFrames++ == 0) return;
        if (m.returnState != 0)
            StateMachine::setState(game, m.returnState);
        else
            StateMachine::gotoMenu(game, m.returnMenu);
        // Settings are saved after the switch is requested, on every pass through this state,
        // whether or not they were changed.
        saveSettingsNow(game);
    };
    return screen;
}

Screen Menus::moreGamesScreen() {
    Screen screen;
    screen.enter = [](Game& game) {
        // The page opens on entry only when a URL is set, and the next update goes straight back
        // to the main menu.
        if (!moreGamesUrl().empty()) GameMidlet::openUrl(moreGamesUrl());
    };
    screen.update = [](Game& game, int) { StateMachine::gotoMenu(game, MENU_MAIN); };
    return screen;
}

}  // namespace game::flow
