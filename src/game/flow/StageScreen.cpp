#include "game/flow/StageScreen.h"

#include "game/audio/SoundPlayer.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/StateMachine.h"

namespace game::flow {

using stage::Stage;

void StageScreen::followRequest(const Stage& stage) {
    switch (stage.takeRequest()) {
        case Stage::Request::CRASH_STAGE: LoadingScreen::loadThen(STATE_CRASH_STAGE); break;
        case Stage::Request::SWING_STAGE: LoadingScreen::loadThen(STATE_SWING_STAGE); break;
        case Stage::Request::LEVEL_SELECT: LoadingScreen::loadThen(STATE_LEVEL_SELECT); break;
        case Stage::Request::LEVEL_END: {
            const Stage::Outcome o = stage.outcome();
            StateMachine::levelEnd(o.result, o.stars, o.score);
            break;
        }
        case Stage::Request::PAUSE: StateMachine::gotoMenu(MENU_PAUSE); break;
        case Stage::Request::NONE: break;
    }
}

Screen StageScreen::screen(const Stage& stage, int state) {
    Screen s;
    if (stage.prepareLoad) s.prepareLoad = stage.prepareLoad;
    s.loadStep = stage.setupStep;
    s.enter = [stage, state] {
        // Back from the pause menu (or its return screen) the stage goes on.
        const int from = StateMachine::state().previousState;
        stage.enter(from == STATE_MENU || from == STATE_RETURN || from == state);
        SoundPlayer::playMusic(stage.music);
        followRequest(stage);
    };
    s.update = [stage](int) {
        if (const int dt = StateMachine::takeStep(); dt > 0) stage.update(dt);
        followRequest(stage);
    };
    s.paint = stage.paint;
    s.key = [stage](int key, int type) {
        stage.key(key, type);
        followRequest(stage);
    };
    s.pointer = [stage](int, int, int type) {
        stage.pointer(type);
        followRequest(stage);
    };
    return s;
}

}  // namespace game::flow
