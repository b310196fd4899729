// The second half of a level: the launches the swing stage banked are spent
// one by one. The character runs from the start point, takes off on FIRE,
// flies, bounces and slides through the world, breaking what it hits; a
// launch ends after its bounces, a slow slide, a fast one that will not
// stop, or a minute. When every target is gone or the launches are spent,
// the level is graded: below its target count the failure panel offers the
// swing stage again, otherwise the orange wipe, the results and FIRE end
// the level through the application's levelEnd.
//
// The folder:
//   CrashStage    state, setup steps, phases, keys, grading (CrashStage.cpp)
//                 and one launch's physics (CrashLaunch.cpp)
//   CrashPainter  the stage's drawing: world layers, character, HUD, wipe,
//                 results and failure screens
//   CrashPanels   the hint band, the results and the failure panels
//   Stage         the handlers both stages give their host (stage())
//   CrashView     a development application that plays the stage alone
//
// All state is in State (with the world's in GameWorld::State), both plain
// values held in the game (Game::crash, Game::world): a solver snapshots
// the game, drives the stage with pressFire and update, and reads the outcome from phase, launchesLeft and the world's
// statistics. The stage asks the application for what it cannot do itself
// (end the level, retry, leave, pause) with a Stage::Request its host takes
// through takeRequest.
#pragma once

#include <cstdint>

#include "game/SpriteSheet.h"
#include "game/stage/LaunchBank.h"
#include "game/stage/Stage.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"

namespace game {
struct Game;
}

namespace game::format {
struct Progress;
}

namespace game::stage {

class CrashStage {
public:
    enum Phase : int { INTRO = 0, PLAY = 1, TALLY = 2, RESULTS = 3, FINALE = 5, FAILED = 6, WIPE = 7 };
    enum LaunchMode : int { RUN_UP = 0, AIRBORNE = 1, BOUNCING = 2, STOPPED = 3, AIMING = 4 };

    // ---- timing ----
    static constexpr int kIntroMs = 900;
    static constexpr int kFinaleMs = 5500, kRevealPanMs = 3500;
    static constexpr int kWipeMs = 2048;
    static constexpr int kSlowMs = 500;
    static constexpr int kStopPanAfterMs = 500, kStopResetAfterMs = 1300, kPanBackMs = 1000;
    // Whatever the level data say, a launch ends after this much game time.
    static constexpr int kLaunchCapMs = 60000;
    static constexpr int kAimTurnShift = 3;  // one turn of the aim in 2048 ms

    // ---- physics ----
    static constexpr int kSlideFriction = 240, kSlideRestitution = 35;
    static constexpr int kSlowSpeed = 550, kRunawaySpeed = 15001;
    static constexpr int kStuckContacts = 99;
    static constexpr int kMinAimSpeed = 8500;
    static constexpr int kTrailMs = 900;

    // ---- unlock bits of the progress ----
    static constexpr int kUnlockTrail = 0x01, kUnlockSmashNeighbours = 0x08, kUnlockSmash = 0x10, kUnlockAim = 0x20,
                         kUnlockExtra = 0x40, kUnlockBounces = 0x80;

    // ---- the score ----
    static constexpr int kTargetPoints = 10, kTilePoints = 1, kComboPoints = 5, kLaunchBonus = 50;

    // ---- ids ----
    static constexpr std::int32_t kPoweredMarker = 0x5010E;
    static constexpr std::int32_t kHudBadge = 0x50080;
    static constexpr std::int32_t kAimRing = 0x4003E, kAimPointer = 0x40040;
    static constexpr std::int32_t kTargetIcon = 0x40072;
    static constexpr std::int32_t kResultsPicture = 0x60013, kGradeStars = 0x60018;
    // The crab that rides the edge of the orange band (a sprite of its own:
    // the world's results sprite is also the level browser's frame tile).
    static constexpr std::int32_t kResultsCharacter = 0x60070;
    static constexpr std::int32_t kTakeOffSound = 0x30003, kAimSound = 0x30002, kRevealSound = 0x30008;
    static constexpr std::int32_t kLevelFile = 0x10002;
    // Texts of the results and failure panels.
    static constexpr int kClearedText = 140, kPerfectText = 141, kFailedText = 142, kScoreText = 143,
                         kTargetsText = 144, kGoalText = 145;
    // Hint texts by progress flag.
    static constexpr int kFirstHint = 86, kAimHint = 88, kBarrierHint = 100, kFinaleHint = 103, kBumperHint = 164;
    // The progress flag that says the take-off hint was shown; its own, as
    // the story before the first level select sets flag 2.
    static constexpr int kTakeOffHintFlag = 3, kBumperHintFlag = 8;

    // ---- commands ----
    static constexpr int kCommandConfirm = 1, kCommandPause = 9, kCommandRetry = 0xCA, kCommandLevels = 0xCB,
                         kCommandQuit = 13;

    struct State {
        int phase = INTRO;
        int launchesLeft = 0;  // not counting the launch in play
        int contactCount = 0;
        int slowTimer = kSlowMs;
        bool stuck = false;
        bool smashTrail = false;
        int aimAngle = 0;  // 16.16, 256 steps a turn
        bool fireLatch = false;   // FIRE held and not yet used
        bool fireTapped = false;  // pressed since the last step, even if already released
        int cameraEase = 0, cameraOffsetX = 0, cameraOffsetY = 0;
        int dustTimer = 0, stopTimer = 0, launchClock = 0;
        int introTimer = 0, finaleTimer = 0, resultsTimer = 0, wipeTimer = 0, failTimer = 0;
        int goalCount = 0;
        bool gradeImproved = false, firstFinish = false;
        // Hints: one popup at a time, one waiting.
        bool popupShown = false;
        int pendingPopup = -1;
        bool aimHintArmed = false, aimHintQueued = false;

        // The outcome, set at the tally.
        bool cleared = false;      // every target destroyed
        int comboSteps = 0;        // destructions after the first of each chain
        int grade = 0, score = 0;  // grade 1..3 on a pass
        bool resultsReady = false;  // the confirm softkey is up
        bool levelEnded = false;    // levelEnd asked for; never twice
        Stage::Request request = Stage::Request::NONE;
        int requestResult = 0;  // levelEnd's result: 1, or 2 after a finale

        int level = 1;
        bool loadFailed = false;
        bool redraw = false;

        // The HUD, the results and the aim marker.
        SpriteSheet launchIcon, launchDigits, hudBadge, aimRing, aimPointer;
        SpriteSheet targetIcon, launchCounter, separator, goalDigits;
        SpriteSheet resultsPicture, gradeStars, resultsCharacter;
        int resultsScroll = -500;
        // The results and failure panels.
        TextPanel resultsPanel;
    };

    // The stage's handlers for its host.
    static Stage stage();
    // One step of loading the stage (0, 1, 2, ... once a frame); true when
    // the stage is ready (step 12). The level is the progress's selected
    // level; the launches and their power-ups are the world's bank.
    static bool setupStep(Game& game, int step);
    // Entering state 1002; returning from the pause menu (or the return
    // screen) the level's theme comes back. The phase's softkeys show.
    static void enter(Game& game, bool returning);
    // One step of dt ms.
    static void update(Game& game, int dt);
    // GameMidlet key types; for KEY_COMMAND code is a command id. FIRE is
    // the key whose game action is FIRE (MainCanvas::keyToDigit gives '5').
    static void key(Game& game, int code, int type);
    // The same with the key's game action digit already known (a click,
    // tests without a canvas).
    static void keyAction(Game& game, int code, int type, int action);
    // A click (left button) in the play area is FIRE; the softkey labels
    // take their own clicks before this.
    static void pointer(Game& game, int type);
    // FIRE pressed and released, as a solver would press it between steps.
    static void pressFire(Game& game);
    static void releaseFire(Game& game);
    // The request waiting for the application, cleared.
    static Stage::Request takeRequest(Game& game);
    // The level's end: levelEnd's result (1, or 2 after a finale), grade, score.
    static Stage::Outcome outcome(Game& game);
    // The phase's softkeys again.
    static void resume(Game& game);

    // ---- the rules, also read by tests and the painter ----
    static void resetLaunch(Game& game, bool consume);
    static bool checkCleared(Game& game);
    static void panToStart(Game& game, int ms);
    // The launch in play: 0 for the first banked launch.
    static int launchIndex(Game& game);
    static bool hasAimCharge(Game& game);
    // The launch carries a power-up (smash or aim): the world's effect 6
    // shows the power-up marker.
    static void updatePowered(Game& game);
    static void showHint(Game& game, int textId);
    static void flushCombo(Game& game);
    static int maxBounces(Game& game);
    // What the outcome is worth: targets, tiles, combo steps and, when
    // everything was destroyed, the launches left.
    static int computeScore(Game& game);
    static int levelParam(Game& game, int i);
    // Unlock bits of the player in force.
    static bool unlocked(Game& game, int bit);

private:
    // CrashLaunch.cpp: a launch's step is the run-up or the flight, then
    // a contact with the tiles (a bounce, or a slide).
    static void launchStep(Game& game, int dt, bool fire);
    static bool fireInLaunch(Game& game);
    static bool runUpMove(Game& game, int dt, int& dx);
    static void flightMove(Game& game, int dt, int& dx, int& dy);
    static void contact(Game& game, int dt);
    static void slide(Game& game, int dt);
    static void stoppedStep(Game& game, int dt);
    static void aimStep(Game& game, int dt, bool fire);
    static void endLaunch(Game& game);

    static void tally(Game& game);
    static void enterFailed(Game& game);
    static void resultsAnimation(Game& game, int dt);
    static void revealFinale(Game& game);
    static void showHints(Game& game);
    static void popupDismissed(Game& game);
    static void request(Game& game, Stage::Request r, int result = 0);
};

}  // namespace game::stage
