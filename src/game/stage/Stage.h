// One stage of a level as its host runs it: the swing and the crash stage
// are each a table of these handlers (SwingStage::stage(),
// CrashStage::stage()), run in the game by flow::StageScreen and alone by
// their views; each handler is handed the game it runs on. A stage never
// changes the application's state itself: where it would go, it files a
// Request its host takes once.
#pragma once

#include <cstdint>

namespace javax::microedition::lcdui {
class Graphics;
}

namespace game {
struct Game;
}

namespace game::stage {

struct Stage {
    using Graphics = javax::microedition::lcdui::Graphics;

    // What a stage asks of its host.
    enum class Request : int { NONE, CRASH_STAGE, SWING_STAGE, LEVEL_SELECT, LEVEL_END, PAUSE };
    // What the host reports for LEVEL_END: the application's level result,
    // the grade and the score.
    struct Outcome {
        int result = 0, stars = 0, score = 0;
    };

    // The music played while the stage is in force.
    int music = 0;
    // Before the loading screen shows (may be empty).
    void (*prepareLoad)(Game& game) = nullptr;
    // One loading step (0, 1, 2, ... one a frame); true after the last one.
    bool (*setupStep)(Game& game, int step) = nullptr;
    // The stage became the state in force; returning is true back from the
    // pause menu (or its return screen).
    void (*enter)(Game& game, bool returning) = nullptr;
    // One fixed step of dt ms (the host gathers frame times into steps).
    void (*update)(Game& game, int dt) = nullptr;
    void (*paint)(Game& game, Graphics& g) = nullptr;
    // A key event: the key code (a command id for KEY_COMMAND) and the
    // GameMidlet key type.
    void (*key)(Game& game, int code, int type) = nullptr;
    // A pointer event of the stage's screen (GameMidlet's POINTER_ types).
    void (*pointer)(Game& game, int type) = nullptr;
    // The request filed since the last call, once.
    Request (*takeRequest)(Game& game) = nullptr;
    // Valid after a LEVEL_END request.
    Outcome (*outcome)(Game& game) = nullptr;

    // How a host gathers frame times into steps: nothing while pendingMs
    // holds kMinStepMs or less, else what it holds (at most kMaxStepMs),
    // emptying it.
    static constexpr int kMinStepMs = 20, kMaxStepMs = 200;
    static int takeStep(int& pendingMs) {
        if (pendingMs <= kMinStepMs) return 0;
        const int step = pendingMs < kMaxStepMs ? pendingMs : kMaxStepMs;
        pendingMs = 0;
        return step;
    }
};

}  // namespace game::stage
