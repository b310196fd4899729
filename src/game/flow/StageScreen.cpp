/*
 * Wraps a stage::Stage as the Screen of one state. Each handler passes its event to the stage and
 * then calls followRequest, which turns the stage's request into a loading transition, a level end
 * or the pause menu. The lambdas capture the stage by value, so the screen keeps its own copy
 * after screen() returns.
 */
#include "game/flow/StageScreen.h"

#include "game/Game.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/StateMachine.h"

namespace game::flow {

using stage::Stage;

void StageScreen::followRequest(Game& game, const Stage& stage) {
    switch (stage.takeRequest(game)) {
        case Stage::Request::CRASH_STAGE: LoadingScreen::loadThen(game, STATE_CRASH_STAGE); break;
        case Stage::Request::SWING_STAGE: LoadingScreen::loadThen(game, STATE_SWING_STAGE); break;
        case Stage::Request::LEVEL_SELECT: LoadingScreen::loadThen(game, STATE_LEVEL_SELECT); break;
        // levelEnd receives the stage's result, stars and score and picks the state the loading
        // screen runs towards.
        case Stage::Request::LEVEL_END: {
            const Stage::Outcome o = stage.outcome(game);
            StateMachine::levelEnd(game, o.result, o.stars, o.score);
            break;
        }
        case Stage::Request::PAUSE: StateMachine::gotoMenu(game, MENU_PAUSE); break;
        case Stage::Request::NONE: break;
    }
}

Screen StageScreen::screen(const Stage& stage, int state) {
    Screen s;
    if (stage.prepareLoad) s.prepareLoad = stage.prepareLoad;
    s.loadStep = stage.setupStep;
    s.enter = [stage, state](Game& game) {
        // Back from the pause menu (or its return screen) the stage goes on.
        const int from = game.machine.previousState;
        // When a menu is left, changeState reports the state the menu was opened from, so from ==
        // state is what marks the return from this same stage's pause menu.
        stage.enter(game, from == STATE_MENU || from == STATE_RETURN || from == state);
        SoundPlayer::playMusic(game, stage.music);
        followRequest(game, stage);
    };
    s.update = [stage](Game& game, int) {
        // The stage only moves when a step is due, but its request is checked on every frame.
        if (const int dt = StateMachine::takeStep(game); dt > 0) stage.update(game, dt);
        followRequest(game, stage);
    };
    s.paint = stage.paint;
    s.key = [stage](Game& game, int key, int type) {
        stage.key(game, key, type);
        followRequest(game, stage);
    };
    s.pointer = [stage](Game& game, int, int, int type) {
        stage.pointer(game, type);
        followRequest(game, stage);
    };
    return s;
}

}  // namespace game::flow
