/*
 * Plays the game through a driver session by mixing real frames with look-ahead searches. Inside
 * play, each real frame first reads the state. When no taps are pending and waitUntil_ has passed,
 * a stage search or navigate queues taps. A search snapshots the whole game, runs candidate inputs
 * through lookFrame, restores the snapshot and keeps the candidate with the highest worth.
 * realFrame then delivers the queued taps and writes each key change to the script; taps_,
 * waitUntil_ and out_ are shared by all these steps, and out_ is set only while play runs.
 */
#include "Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "GameSnapshot.h"
#include "TarvokinEmu/Emulator.h"
#include "TarvokinEmu/Launch.h"
#include "RunningGame.h"
#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/flow/GameStates.h"
#include "game/flow/StateMachine.h"
#include "game/stage/CrashStage.h"
#include "game/stage/SwingStage.h"
#include "game/world/GameWorld.h"

namespace solver {

namespace {

using game::Brindle;
using game::flow::StateMachine;
using game::stage::CrashStage;
using game::stage::SwingStage;
using game::world::GameWorld;
namespace flow = game::flow;

constexpr int kNavigateGap = 8;     // frames between two menu keys
constexpr int kSwingWindow = 90;    // FIRE frames tried per drop
constexpr int kSwingFlight = 400;   // frames a struck character may fly
constexpr int kTakeOffWindow = 380; // take-off frames tried per launch: the whole run-up
// Candidates are every fourth run-up frame, so one launch has at most 95 of them (offsets 0 to
// 376).
constexpr int kTakeOffStride = 4;
constexpr int kLaunchLimit = 1600;  // look-ahead frames of one launch
// Searches in a row that found no strike: the bat cannot reach.
constexpr int kMaxMisses = 8;
// play keeps going while attempts is at most this, so it stops right after a third swing stage has
// been entered.
constexpr int kMaxAttempts = 2;  // swing stages played before giving up

int gameState() { return Brindle::currentState(); }

// With TIDEPOOL_SOLVER_TRACE set, the choices are told on standard error.
void trace(const std::string& line) {
    // The environment is read once, on the first call, and the answer is kept for the rest of the
    // run.
    static const bool on = std::getenv("TIDEPOOL_SOLVER_TRACE") != nullptr;
    if (on) std::fprintf(stderr, "solver: %s\n", line.c_str());
}

// Wall-clock timer started at construction; ms() gives the time since then, which the searches add
// to searchMs.
struct Clock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double ms() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

// What a launch in the crash stage is worth: targets (and hits on the
// roaming target) first, then the score.
std::int64_t crashWorth() {
    const GameWorld::State& w = runningGame().world;
    const int hits = w.finale.roaming ? w.finale.hitsAtStart - w.finale.hitsLeft : 0;
    // Each target or roaming hit counts a million, so one more target beats any score gain below a
    // million: 2 targets with score 3500 give 2003500.
    return (static_cast<std::int64_t>(GameWorld::destroyedTargets(runningGame())) + hits) * 1000000 + CrashStage::computeScore(runningGame());
}

// What a drop in the swing stage is worth: bonus objects broken, a launch
// banked, its power-ups.
int swingWorth(int bankedBefore, int bonusBefore) {
    // Example: a drop that breaks nothing but banks a launch with smash set and 2 aims is worth
    // 100 + 10 + 20 = 130; one broken bonus object alone is worth 1000.
    int worth = (GameWorld::destroyedBonus(runningGame()) - bonusBefore) * 1000;
    if (runningGame().launchBank.banked > bankedBefore) {
        worth += 100;
        // The newly banked launch is the last entry; smash and aims are bounds-checked because
        // they may be shorter than banked.
        const auto i = static_cast<std::size_t>(runningGame().launchBank.banked - 1);
        if (i < runningGame().launchBank.smash.size() && runningGame().launchBank.smash[i]) worth += 10;
        if (i < runningGame().launchBank.aims.size()) worth += 10 * runningGame().launchBank.aims[i];
    }
    return worth;
}

}  // namespace

Autopilot::Autopilot(driver::Session& session) : session_(session) {}

int Autopilot::frames() const { return session_.framesRun(); }

void Autopilot::tap(const std::string& key, int inFrames) {
    // With inFrames 0 the key goes down before the next frame and up before the one after, so
    // every tap is held for exactly one frame.
    const int at = session_.framesRun() + 1 + inFrames;
    taps_.push_back({at, key, true});
    taps_.push_back({at + 1, key, false});
}

bool Autopilot::realFrame() {
    const int frame = session_.framesRun() + 1;
    std::vector<driver::ScriptInput> inputs;
    // A stable sort keeps taps of the same frame in the order they were queued, so a down still
    // comes before its up.
    std::stable_sort(taps_.begin(), taps_.end(), [](const Tap& a, const Tap& b) { return a.frame < b.frame; });
    auto due = taps_.begin();
    // Taps whose frame has already passed are delivered now, stamped with the current frame.
    for (; due != taps_.end() && due->frame <= frame; ++due) {
        driver::ScriptInput input;
        input.frame = frame;
        input.key = driver::keyFromName(due->key);
        input.key.pressed = due->down;
        inputs.push_back(input);
        script_ << frame << " key " << (due->down ? "down " : "up ") << due->key << "\n";
    }
    taps_.erase(taps_.begin(), due);
    // A false return from the session ends the loops of play and settleInLevelSelect.
    return session_.frame(inputs);
}

void Autopilot::lookFrame(bool press, bool release) {
    if (press || release) {
        platform::KeyEvent key = driver::keyFromName("Return");
        key.pressed = press;
        // FIRE is the Return key, sent straight to the emulator rather than through the script.
        session_.launch().emulator().keyEvent(key);
    }
    game::MainCanvas::deliverInput(runningGame());
    // The game is ticked once with its own frame length; before the application exists, only the
    // input is delivered.
    if (game::GameMidlet* app = game::GameMidlet::instance()) app->tick(app->game().machine.frameMs);
    if (out_) out_->statesTried++;
}

int Autopilot::lookAhead(const std::vector<int>& taps, int limit, const std::function<bool(int)>& done) {
    int f = 0;
    for (; f < limit && !done(f); ++f) {
        // A tap at offset t presses at frame t and releases at t+1, so neighbouring offsets in
        // taps would overlap.
        const bool press = std::find(taps.begin(), taps.end(), f) != taps.end();
        const bool release = std::find(taps.begin(), taps.end(), f - 1) != taps.end();
        lookFrame(press, release);
    }
    return f;
}

// ---- the swing stage ----

void Autopilot::swingChoice() {
    const SwingStage::State& s = runningGame().swing;
    // A search starts only while the bat rests and the character is visible in PLAY, so a drop is
    // never searched in mid-swing.
    if (s.swingPhase != SwingStage::PLAY || s.hidden || !SwingStage::batAtRest(runningGame())) return;
    Clock clock;
    const GameSnapshot base = GameSnapshot::capture();
    const int banked = runningGame().launchBank.banked, bonus = GameWorld::destroyedBonus(runningGame());
    const bool powerUps = (SwingStage::unlocks(runningGame()) & (SwingStage::kUnlockSmashTarget | SwingStage::kUnlockAimTarget)) != 0;
    // On a bonus level the bar is never reached, so the whole window is scanned for broken
    // objects; otherwise a bank (100), plus 10 when a power-up can come, ends the scan early.
    const int enough = SwingStage::bonusLevel(runningGame()) ? 1 << 30 : 100 + (powerUps ? 10 : 0);
    int best = -1, bestWorth = 0;
    for (int k = 0; k < kSwingWindow; ++k) {
        const GameSnapshot here = GameSnapshot::capture();
        // The look-ahead stops once the character is hidden; f > 1 keeps it from stopping before
        // the press and release have run.
        lookAhead({0}, kSwingFlight, [&](int f) { return f > 1 && runningGame().swing.hidden; });
        const int worth = swingWorth(banked, bonus);
        // The game goes back to candidate k's start and moves one frame on, so the next pass tries
        // FIRE one frame later.
        here.restore();
        if (worth > bestWorth) best = k, bestWorth = worth;
        if (bestWorth >= enough) break;
        lookFrame(false, false);
        // s refers to the running game's swing state, which restore overwrites in place, so after
        // the step it reads that state.
        if (s.hidden || s.swingPhase != SwingStage::PLAY) break;
    }
    // The real frames then start from the untouched frame, and the chosen FIRE is scheduled best
    // frames ahead.
    base.restore();
    out_->searchMs += clock.ms();
    if (best >= 0) {
        tap("Return", best);
        // The tap's up lands best + 2 frames ahead, so no new choice is made before the release
        // has been delivered.
        waitUntil_ = session_.framesRun() + best + 3;
        swingMisses_ = 0;
    } else {
        // Nothing strikes from here: let the drop go by and look again.
        waitUntil_ = session_.framesRun() + kSwingWindow / 2;
        ++swingMisses_;
    }
}

// ---- the crash stage ----

void Autopilot::crashChoice() {
    const CrashStage::State& s = runningGame().crash;
    const GameWorld::State& w = runningGame().world;
    if (s.phase != CrashStage::PLAY || w.character.launchMode != CrashStage::RUN_UP) return;
    Clock clock;
    const GameSnapshot base = GameSnapshot::capture();
    const int launch = CrashStage::launchIndex(runningGame());
    // The launch is over when the launch index moves on or the stage leaves PLAY.
    auto launchOver = [&](int) { return CrashStage::launchIndex(runningGame()) != launch || s.phase != CrashStage::PLAY; };
    int best = -1;
    std::int64_t bestWorth = -1;
    for (int k = 0; k < kTakeOffWindow; k += kTakeOffStride) {
        const GameSnapshot here = GameSnapshot::capture();
        bool ignored = false;
        lookAhead({0}, kLaunchLimit, [&](int f) {
            // FIRE that did not make it take off: not a candidate.
            ignored = f > 4 && w.character.launchMode == CrashStage::RUN_UP && CrashStage::launchIndex(runningGame()) == launch;
            return ignored || launchOver(f);
        });
        // Dropped tries score -1, and bestWorth starts at -1, so they can never become best.
        const std::int64_t worth = ignored ? -1 : crashWorth();
        here.restore();
        if (worth > bestWorth) best = k, bestWorth = worth;
        // The next candidate is reached by running kTakeOffStride frames with no input from the
        // restored state, stopping early if the run-up ends.
        lookAhead({}, kTakeOffStride, [&](int) { return launchOver(0) || w.character.launchMode != CrashStage::RUN_UP; });
        if (launchOver(0) || w.character.launchMode != CrashStage::RUN_UP) break;
    }
    base.restore();
    out_->searchMs += clock.ms();
    trace("launch " + std::to_string(launch) + ": take-off in " + std::to_string(best) + " frames, worth " +
          std::to_string(bestWorth) + " (goal " + std::to_string(w.targetCount) + " of " +
          std::to_string(GameWorld::placedTargets(runningGame())) + " targets)");
    if (best >= 0) {
        tap("Return", best);
        waitUntil_ = session_.framesRun() + best + 3;
    } else {
        // No take-off could be scored; wait 10 frames and let the game run on before searching
        // again.
        waitUntil_ = session_.framesRun() + 10;
    }
}

// A launch in flight with an aim charge: FIRE hangs it while the aim
// turns, FIRE again sends it. Tried at a few hang frames and every few
// aim frames, against flying on as it is.
void Autopilot::aimChoice() {
    const CrashStage::State& s = runningGame().crash;
    const GameWorld::State& w = runningGame().world;
    const int launch = CrashStage::launchIndex(runningGame());
    // aimLaunch_ is set before the search, so each launch's aim is decided only once, even when
    // flying on wins.
    if (s.phase != CrashStage::PLAY || w.character.launchMode != CrashStage::AIRBORNE || aimLaunch_ == launch ||
        !CrashStage::hasAimCharge(runningGame()))
        return;
    aimLaunch_ = launch;
    Clock clock;
    const GameSnapshot base = GameSnapshot::capture();
    auto launchOver = [&](int) { return CrashStage::launchIndex(runningGame()) != launch || s.phase != CrashStage::PLAY; };
    // The baseline is flying on with no presses; a pair of presses must strictly beat it to be
    // used.
    lookAhead({}, kLaunchLimit, launchOver);
    std::int64_t bestWorth = crashWorth();
    std::vector<int> best;
    base.restore();
    // Four hang frames times 16 turn lengths (4, 10, ..., 94) give 64 press pairs; each runs to
    // the launch's end and is restored.
    for (int hang : {2, 8, 16, 28}) {
        for (int turn = 4; turn < 100; turn += 6) {
            lookAhead({hang, hang + turn}, kLaunchLimit, launchOver);
            const std::int64_t worth = crashWorth();
            base.restore();
            if (worth > bestWorth) best = {hang, hang + turn}, bestWorth = worth;
        }
    }
    out_->searchMs += clock.ms();
    // Both presses are queued as taps at their offsets; when best is empty nothing is queued and
    // the launch flies on.
    for (int f : best) tap("Return", f);
    if (!best.empty()) waitUntil_ = session_.framesRun() + best.back() + 3;
}

// ---- everything else: menus, level select, panels ----

void Autopilot::navigate(int level) {
    // Nothing to do before the application runs.
    if (!game::GameMidlet::instance()) return;
    const int state = gameState();
    auto& progress = runningGame().progress;
    switch (state) {
    case flow::STATE_MENU:
        // The sound question: no (the right softkey); every other menu: its first item.
        tap(runningGame().machine.menuId == 1 ? "BackSpace" : "Return");
        break;
    case flow::STATE_SPLASH:
    case flow::STATE_INTRO:
    case flow::STATE_REWARD:
    case flow::STATE_BRIEFING:
    case flow::STATE_NOTICE_RESET:
    case flow::STATE_NOTICE_FINISHED:
    case flow::STATE_NOTICE_ALL_LEVELS:
    case flow::STATE_NOTICE_PERFECT: tap("Return"); break;
    case flow::STATE_LEVEL_SELECT:
        if (!levelSelectSeen_) {
            levelSelectSeen_ = true;
            if (levelSelectHook_) levelSelectHook_();
        }
        // Right is pressed one step at a time until the selected level is the wanted one, then
        // Return opens it.
        tap(progress.selectedLevel == level ? "Return" : "Right");
        break;
    case flow::STATE_SWING_STAGE: {
        const int phase = runningGame().swing.swingPhase;
        if (phase == SwingStage::FAILED) {
            tap("Return");
        } else if (phase == SwingStage::BONUS_RESULTS) {
            // Its OK is the left softkey.
            tap((session_.framesRun() / kNavigateGap) % 2 ? "Escape" : "Return");
        }
        break;
    }
    case flow::STATE_CRASH_STAGE: {
        const CrashStage::State& s = runningGame().crash;
        if (s.phase == CrashStage::RESULTS && s.resultsReady) tap("Return");
        // A failed crash stage is confirmed only after its fail timer passes 500.
        if (s.phase == CrashStage::FAILED && s.failTimer > 500) tap("Return");
        break;
    }
    // Unknown states queue nothing and leave waitUntil_ as it is.
    default: return;
    }
    // After a menu key, the next one waits kNavigateGap frames so the game can react.
    if (!taps_.empty()) waitUntil_ = session_.framesRun() + kNavigateGap;
}

bool Autopilot::playLevel(int level, LevelOutcome& out, int frameBudget) { return play(level, out, frameBudget, {}); }

bool Autopilot::playUntil(int level, const std::function<bool()>& stop, int frameBudget) {
    LevelOutcome ignored;
    return play(level, ignored, frameBudget, stop);
}

bool Autopilot::play(int level, LevelOutcome& out, int frameBudget, const std::function<bool()>& stop) {
    // out_ points at the caller's outcome only for this call, so lookFrame can count look-ahead
    // frames into it.
    out = LevelOutcome{};
    out.level = level;
    out_ = &out;
    const int start = session_.framesRun();
    bool played = false;
    swingMisses_ = 0;
    // The loop ends when the budget is spent, after a third swing stage, or after kMaxMisses empty
    // swing searches.
    while (session_.framesRun() - start < frameBudget && out.attempts <= kMaxAttempts && swingMisses_ < kMaxMisses) {
        const int state = gameState();
        // idle means a new choice may be made: not loading, no taps pending, and the wait set by
        // the last choice is over.
        const bool idle = gameState() != flow::STATE_LOADING && taps_.empty() && session_.framesRun() >= waitUntil_;
        // lastStage_ only records swing, crash and level select, so menus between them do not make
        // re-entering the same stage count as new.
        if (state == flow::STATE_SWING_STAGE && lastStage_ != state) {
            ++out.attempts;
            played = true;
            // The seed is set on the first frame of the stage, before any choice is searched.
            if (seeded_) runningGame().world.random.seed = seed_;
        }
        if (state == flow::STATE_CRASH_STAGE && lastStage_ != state) out.launchesBanked = runningGame().launchBank.banked;
        if (state == flow::STATE_SWING_STAGE || state == flow::STATE_CRASH_STAGE || state == flow::STATE_LEVEL_SELECT)
            lastStage_ = state;
        // stop is tested before the frame runs, so the game is left just ahead of the first frame
        // where stop holds.
        if (stop && stop()) {
            out_ = nullptr;
            return true;
        }
        // The level is finished once a swing stage has been played and the level select shows it
        // with grade 2 or more.
        if (played && state == flow::STATE_LEVEL_SELECT &&
            runningGame().progress.levelGrade[static_cast<std::size_t>(level)] >= 2) {
            out.finished = true;
            break;
        }
        if (idle) {
            if (state == flow::STATE_SWING_STAGE) swingChoice();
            if (state == flow::STATE_CRASH_STAGE) {
                crashChoice();
                // The aim search runs only when crashChoice queued no take-off.
                if (taps_.empty()) aimChoice();
            }
            // Choices set waitUntil_, so navigate runs only when the stage had nothing to decide.
            if (taps_.empty() && session_.framesRun() >= waitUntil_) navigate(level);
        }
        if (!realFrame()) break;
    }
    out.grade = runningGame().progress.levelGrade[static_cast<std::size_t>(level)];
    out.frames = session_.framesRun() - start;
    out_ = nullptr;
    // With stop given, reaching this point means stop never held, so the result is false even if
    // the level was finished.
    return stop ? false : out.finished;
}

bool Autopilot::settleInLevelSelect(int quiet, int frameBudget) {
    const int start = session_.framesRun();
    int stillSince = -1;
    while (session_.framesRun() - start < frameBudget) {
        const int state = gameState();
        // Quiet means level select with no pending next state and no taps, held for quiet frames
        // in a row; any break restarts the count.
        if (state == flow::STATE_LEVEL_SELECT && runningGame().machine.nextState == -1 && taps_.empty()) {
            if (stillSince < 0) stillSince = session_.framesRun();
            if (session_.framesRun() - stillSince >= quiet) return true;
        } else {
            stillSince = -1;
            if (state != flow::STATE_LEVEL_SELECT && state != flow::STATE_LOADING && taps_.empty() &&
                session_.framesRun() >= waitUntil_)
                navigate(0);
        }
        if (!realFrame()) return false;
    }
    return false;
}

}  // namespace solver
