/*
 * Runs the two level-select screens on top of LevelBrowser: the intro screen, where the band
 * slides up and scrolls in, and the normal screen. Both share the same paint and input handlers.
 * Input handlers only record requests in game.levelSelect, and the frame update turns them into
 * browser moves and into starting a level. Each frame's step first finishes the slide-in, then
 * applies a pending move, then scrolls. A fire request is acted on only in a frame where such a
 * step was taken. On entry the main screen saves progress and may instead load a notice for a
 * first finish or for a perfect set of grades.
 */
#include "game/flow/LevelSelect.h"

#include <algorithm>
#include <cstdlib>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/LevelBrowser.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuBackground.h"
#include "game/flow/StateMachine.h"
#include "game/save/SavedGame.h"
#include "game/ui/Popup.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;

namespace {
constexpr int kH = MainCanvas::kScreenHeight;
// A click this close to the selected icon plays it.
constexpr int kIconReach = 48;

// The pause menu on the left, so that Escape (the left softkey) opens it.
void setSoftkeys(Game& game) {
    MainCanvas::clearSoftkeys(game);
    MainCanvas::setSoftkey(game, CMD_PAUSE, 1);
    MainCanvas::setSoftkey(game, CMD_SELECT_LEVEL, 2);
}

void prepareBrowser(Game& game) {
    LevelBrowser::prepare(game);
    // Resetting the screen state restarts the slide-in clock from 0 and clears any requests left
    // from an earlier visit.
    game.levelSelect = {};
}

void onKey(Game& game, int key, int type) {
    LevelSelect::State& s = game.levelSelect;
    if (type == GameMidlet::KEY_COMMAND) {
        if (key == CMD_PAUSE) StateMachine::gotoMenu(game, MENU_PAUSE);
        if (key == CMD_SELECT_LEVEL) s.fireRequest = true;
        // keyPressed is set for both commands, which is what ends the intro screen early.
        s.keyPressed = true;
        return;
    }
    if (type != GameMidlet::KEY_PRESSED) return;
    s.keyPressed = true;
    switch (MainCanvas::keyToDigit(game, key)) {
    // Requests are plain values, so of several presses in one frame only the last direction
    // counts.
    case '4': s.moveRequest = -1; break;
    case '6': s.moveRequest = 1; break;
    case '5': s.fireRequest = true; break;
    default: break;
    }
}

void onPointer(Game& game, int x, int y, int type) {
    LevelSelect::State& s = game.levelSelect;
    const LevelBrowser::State& b = game.browser;
    // Wheel turns move the selection but do not set keyPressed, so they do not cut the intro
    // short.
    if (type == GameMidlet::POINTER_WHEEL_UP) s.moveRequest = -1;
    if (type == GameMidlet::POINTER_WHEEL_DOWN) s.moveRequest = 1;
    if (type != GameMidlet::POINTER_PRESS) return;
    s.keyPressed = true;
    // The reach is a square of 48 pixels either way around where the icon was last drawn. Before
    // the first draw the position is -1000, so a press can only move the selection.
    if (std::abs(x - b.selectedX) <= kIconReach && std::abs(y - b.selectedY) <= kIconReach)
        s.fireRequest = true;
    else
        s.moveRequest = x < b.selectedX ? -1 : 1;
}

// The browser's frame: sprites, the pop-up, then one step of movement.
// True when a step was taken after the slide-in.
bool browse(Game& game, int frameMs) {
    LevelSelect::State& s = game.levelSelect;
    LevelBrowser::updateSprites(game, frameMs);
    Popup::update(game, frameMs);
    const int step = StateMachine::takeStep(game);
    if (step == 0) return false;
    if (s.slideClock < LevelSelect::kSlideInMs) {
        s.slideClock = std::min(s.slideClock + step, LevelSelect::kSlideInMs);
        // A move requested during the slide-in is kept and applied after the slide-in ends.
        return false;
    }
    if (s.moveRequest != 0) {
        LevelBrowser::move(game, s.moveRequest);
        s.moveRequest = 0;
    }
    LevelBrowser::scroll(game, step);
    return true;
}

void paint(Game& game, Graphics& g) {
    MenuBackground::drawCached(game, g);
    LevelBrowser::draw(game, g, LevelSelect::slideShift(game));
    if (game.machine.state == STATE_LEVEL_SELECT) LevelBrowser::drawInfo(game, g);
    Popup::draw(game, g);
}
}  // namespace

int LevelSelect::slideShift(Game& game) {
    const int t = std::clamp(game.levelSelect.slideClock, 0, kSlideInMs);
    // The band starts a full screen height down and rises linearly: halfway through kSlideInMs it
    // is kH / 2 down, and at the end it is not shifted.
    return (kSlideInMs - t) * kH / kSlideInMs;
}

bool LevelSelect::awardCheck(Game& game) {
    StateMachine::State& m = game.machine;
    // The flag is cleared whichever way the check goes, so each improvement is examined once.
    if (!m.gradeImproved) return false;
    m.gradeImproved = false;
    // The first-finish notice takes precedence over the perfect notice in the same check.
    if (m.firstFinish) {
        m.firstFinish = false;
        LoadingScreen::loadThen(game, STATE_NOTICE_ALL_LEVELS);
        return true;
    }
    const auto& grades = game.progress.levelGrade;
    // Index 0 is skipped because levels are numbered from 1. Grade 4 means three pearls and grade
    // 5 the alternative finish, so every level must have one of those.
    if (std::all_of(grades.begin() + 1, grades.end(), [](int grade) { return grade >= 4; })) {
        LoadingScreen::loadThen(game, STATE_NOTICE_PERFECT);
        return true;
    }
    return false;
}

void LevelSelect::fire(Game& game) {
    const format::Progress& p = game.progress;
    const int level = std::clamp(p.selectedLevel, 1, LevelBrowser::kLevels);
    const int grade = p.levelGrade[static_cast<std::size_t>(level)];
    // Locked levels ignore fire.
    if (grade == 0) return;
    if (grade == 1) {
        // A first play starts at once; the info box has said what is new.
        Popup::hide(game);
        game.popup.marked = false;
        // The pop-up's mark is cleared so the hint stops following the selection while the stage
        // loads.
        LoadingScreen::loadThen(game, STATE_SWING_STAGE);
    } else {
        // A level already played goes to the briefing first.
        StateMachine::setState(game, STATE_BRIEFING);
    }
}

Screen LevelSelect::screen() {
    Screen screen;
    screen.prepareLoad = prepareBrowser;
    screen.loadStep = [](Game& game, int step) { return LevelBrowser::loadStep(game, step, false); };
    screen.enter = [](Game& game) {
        SavedGame::saveProgress(game, game.progress);
        // A notice is due: it loads at once.
        if (awardCheck(game)) return;
        // Coming from the intro, the same music is already playing and is not restarted.
        if (game.machine.previousState != STATE_LEVEL_SELECT_INTRO)
            SoundPlayer::playMusic(game, SoundPlayer::kLevelSelectMusic);
        setSoftkeys(game);
        State& s = game.levelSelect;
        s.moveRequest = 0;
        s.fireRequest = false;
    };
    screen.update = [](Game& game, int frameMs) {
        // The info box's clock runs before browse(), so it advances even in frames where no step
        // is taken.
        LevelBrowser::updateInfo(game, frameMs);
        if (!browse(game, frameMs)) return;
        State& s = game.levelSelect;
        if (s.fireRequest) {
            s.fireRequest = false;
            fire(game);
        }
    };
    screen.paint = paint;
    screen.key = onKey;
    screen.pointer = onPointer;
    return screen;
}

Screen LevelSelect::introScreen() {
    Screen screen;
    screen.prepareLoad = prepareBrowser;
    screen.loadStep = [](Game& game, int step) { return LevelBrowser::loadStep(game, step, true); };
    screen.enter = [](Game& game) {
        SoundPlayer::playMusic(game, SoundPlayer::kLevelSelectMusic);
        setSoftkeys(game);
        game.levelSelect.keyPressed = false;
    };
    screen.update = [](Game& game, int frameMs) {
        if (!browse(game, frameMs)) return;
        State& s = game.levelSelect;
        // Any key, command or press ends the intro at once; otherwise it ends when the scroll-in
        // has reached its target.
        if (s.keyPressed || LevelBrowser::settled(game)) StateMachine::setState(game, STATE_LEVEL_SELECT);
    };
    screen.paint = paint;
    screen.key = onKey;
    screen.pointer = onPointer;
    return screen;
}

}  // namespace game::flow
