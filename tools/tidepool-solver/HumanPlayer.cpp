/*
 * Models a human player who aims at the middle of the best press window but misses by a normally
 * distributed error. prepare plays real frames up to the swing stage and keeps a snapshot there.
 * Each attempt restores it, seeds the world, plays the swing stage, and then the crash stage
 * unless the level is a bonus level, all on look-ahead frames through the Autopilot. Before each
 * press, a scan tries every frame with the game's own code to find the good ones. planFrom turns
 * these into a target frame and a Window report, and take-off plans are cached in takeOffPlans_
 * across attempts.
 */
#include "HumanPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "RunningGame.h"
#include "game/Brindle.h"
#include "game/flow/GameStates.h"
#include "game/flow/LoadingScreen.h"
#include "game/stage/CrashStage.h"
#include "game/stage/SwingStage.h"
#include "game/world/GameWorld.h"

namespace solver {

namespace {

using game::Brindle;
using game::stage::CrashStage;
using game::stage::SwingStage;
using game::world::GameWorld;
namespace flow = game::flow;

// Milliseconds per frame, used to convert frame offsets to and from the hand's timing error and
// hold time.
constexpr int kStepMs = 21;
constexpr int kDropScan = 90;        // frames a drop's presses are tried over
constexpr int kDropFlight = 400;     // frames a struck character may fly
constexpr int kTakeOffScan = 380;    // the whole run-up
constexpr int kTakeOffStride = 2;
constexpr int kLaunchLimit = 1600;   // look-ahead frames of one launch
// These caps end a stage that never finishes; the results then count as a failed stage.
constexpr int kSwingFrames = 30000;  // a swing stage that takes longer is given up
constexpr int kLoadingFrames = 2000;
constexpr int kCrashFrames = 60000;
// After a drop where no press works, the player waits half a scan before looking again.
constexpr int kNoPlanWait = kDropScan / 2;

// These phases end swing play; playSwing returns true on any of them.
bool swingOver(int phase) {
    return phase == SwingStage::END_WAIT || phase == SwingStage::FAILED || phase == SwingStage::BONUS_PENDING ||
           phase == SwingStage::BONUS_RESULTS;
}

// What a launch has won so far: targets and hits on the roaming target.
int launchTargets() {
    const GameWorld::State& w = runningGame().world;
    const int hits = w.finale.roaming ? w.finale.hitsAtStart - w.finale.hitsLeft : 0;
    return GameWorld::destroyedTargets(runningGame()) + hits;
}

}  // namespace

HumanPlayer::HumanPlayer(Autopilot& pilot, int level, double sigmaMs) : pilot_(pilot), level_(level), sigmaMs_(sigmaMs) {}

bool HumanPlayer::prepare() {
    // Real frames are played until the swing stage begins; only then is the snapshot every attempt
    // starts from taken.
    if (!pilot_.playUntil(level_, [] { return Brindle::currentState() == flow::STATE_SWING_STAGE; })) return false;
    start_ = GameSnapshot::capture();
    return true;
}

HumanPlayer::Plan HumanPlayer::planFrom(const std::vector<char>& good, int stride, bool takeOff, bool endCut) {
    Plan plan;
    plan.window.takeOff = takeOff;
    plan.window.scannedFrames = static_cast<int>(good.size()) * stride;
    std::vector<int> whole, cut;
    int bestStart = -1, bestLength = 0;
    // Scans runs of consecutive good samples. Example with stride 2 and good = 0,1,1,1,0: one run
    // of 3 samples, 6 good frames, 126 ms, and the target is 2 + (6 - 1) / 2 = 4.
    for (std::size_t i = 0; i < good.size();) {
        if (!good[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < good.size() && good[j]) ++j;
        const int length = static_cast<int>(j - i);
        plan.window.goodFrames += length * stride;
        // A run the scan's end cuts short is not a whole window.
        (endCut && j == good.size() ? cut : whole).push_back(length * stride * kStepMs);
        if (length > bestLength) bestStart = static_cast<int>(i), bestLength = length;
        i = j;
    }
    // Whole runs are reported when there are any; cut ones are used only when no run ends inside
    // the scan.
    plan.window.runsMs = whole.empty() ? cut : whole;
    // The strict > keeps the first of equally long runs; with no good sample, target keeps its
    // default, which callers test with target >= 0.
    if (bestStart >= 0) plan.target = bestStart * stride + (bestLength * stride - 1) / 2;
    return plan;
}

int HumanPlayer::pressOffset(const Plan& plan, HumanHand& hand) const {
    // Example: target 4 frames is 84 ms; an error of +30 ms gives 114 ms, which rounds to frame 5.
    // Early errors are clamped at frame 0.
    const double at = plan.target * kStepMs + hand.timingErrorMs(sigmaMs_);
    return std::max(0, static_cast<int>(std::lround(at / kStepMs)));
}

HumanPlayer::Plan HumanPlayer::scanDrop() {
    const SwingStage::State& s = runningGame().swing;
    const GameSnapshot base = GameSnapshot::capture();
    const bool bonus = SwingStage::bonusLevel(runningGame());
    std::vector<char> banks, breaks;
    for (int k = 0; k < kDropScan; ++k) {
        const GameSnapshot here = GameSnapshot::capture();
        const int banked = runningGame().launchBank.banked, broken = GameWorld::destroyedBonus(runningGame());
        // Each press is a one-frame tap at f 0; the flight ends when the character is hidden, or
        // after kDropFlight frames.
        for (int f = 0; f < kDropFlight && !(f > 1 && s.hidden); ++f) pilot_.lookFrame(f == 0, f == 1);
        banks.push_back(runningGame().launchBank.banked > banked);
        breaks.push_back(GameWorld::destroyedBonus(runningGame()) > broken);
        here.restore();
        // The drop advances one frame from the restored state, so sample k is a press k frames
        // from now.
        pilot_.lookFrame(false, false);
        if (s.hidden || s.swingPhase != SwingStage::PLAY) break;
    }
    base.restore();
    // On a bonus level a press scores when it breaks something, as long as
    // some press can.
    const bool breaking = bonus && std::find(breaks.begin(), breaks.end(), 1) != breaks.end();
    return planFrom(breaking ? breaks : banks, 1, false, static_cast<int>(banks.size()) == kDropScan);
}

HumanPlayer::Plan HumanPlayer::scanTakeOff() {
    const CrashStage::State& s = runningGame().crash;
    const GameWorld::State& w = runningGame().world;
    const GameSnapshot base = GameSnapshot::capture();
    const int launch = CrashStage::launchIndex(runningGame());
    auto launchOver = [&] { return CrashStage::launchIndex(runningGame()) != launch || s.phase != CrashStage::PLAY; };
    std::vector<int> targets, scores;
    for (int k = 0; k < kTakeOffScan; k += kTakeOffStride) {
        const GameSnapshot here = GameSnapshot::capture();
        const int before = launchTargets();
        bool tookOff = false;
        // A try stops five frames after the press if the character is still in the run-up, and
        // then records -1 for both targets and score.
        for (int f = 0; f < kLaunchLimit && !launchOver(); ++f) {
            pilot_.lookFrame(f == 0, f == 1);
            tookOff = tookOff || w.character.launchMode != CrashStage::RUN_UP;
            if (f > 4 && !tookOff) break;
        }
        targets.push_back(tookOff ? launchTargets() - before : -1);
        scores.push_back(tookOff ? CrashStage::computeScore(runningGame()) : -1);
        here.restore();
        // The next sample is reached by kTakeOffStride input-free frames from the restored state,
        // unless the run-up ends first.
        for (int f = 0; f < kTakeOffStride && !launchOver() && w.character.launchMode == CrashStage::RUN_UP; ++f)
            pilot_.lookFrame(false, false);
        if (launchOver() || w.character.launchMode != CrashStage::RUN_UP) break;
    }
    base.restore();
    // The frames that win the most targets this launch can; where none can
    // be won, those within a tenth of the best score.
    const int most = targets.empty() ? 0 : *std::max_element(targets.begin(), targets.end());
    const int bestScore = scores.empty() ? 0 : *std::max_element(scores.begin(), scores.end());
    std::vector<char> good;
    for (std::size_t i = 0; i < targets.size(); ++i)
        good.push_back(most > 0 ? targets[i] == most : scores[i] >= 0 && scores[i] * 10 >= bestScore * 9);
    Plan plan = planFrom(good, kTakeOffStride, true, static_cast<int>(good.size()) * kTakeOffStride >= kTakeOffScan);
    // With no target to win, the reported window keeps only the scanned length, while the plan
    // still aims at the best-scoring run.
    if (most <= 0) plan.window = Window{true, 0, {}, plan.window.scannedFrames, 0};
    return plan;
}

bool HumanPlayer::playSwing(HumanHand& hand, std::vector<Window>* windows) {
    const SwingStage::State& s = runningGame().swing;
    int pressIn = -1, releaseIn = -1, waitIn = 0, drops = 0;
    // A missed press leaves the same character falling, and the player may
    // try again: that second look is not a drop of its own, so only each
    // drop's first look is told as its window.
    int lastShotsLeft = -1;
    for (int f = 0; f < kSwingFrames; ++f) {
        if (Brindle::currentState() != flow::STATE_SWING_STAGE) return false;
        if (swingOver(s.swingPhase)) return true;
        // A new drop is scanned only when no press, release or wait is pending and the bat is at
        // rest before an unbatted, visible character.
        if (pressIn < 0 && releaseIn < 0 && waitIn <= 0 && s.swingPhase == SwingStage::PLAY && !s.hidden && !s.batted &&
            SwingStage::batAtRest(runningGame())) {
            Plan plan = scanDrop();
            // A missed press leaves shotsLeft unchanged, so the retry's window is not reported as
            // a new drop.
            if (s.shotsLeft != lastShotsLeft) {
                lastShotsLeft = s.shotsLeft;
                plan.window.index = ++drops;
                if (windows) windows->push_back(plan.window);
            }
            if (plan.target >= 0) {
                pressIn = pressOffset(plan, hand);
                // The hold is 60 to 120 ms turned into frames: 100 ms gives 5, and a press is
                // always held at least one frame.
                releaseIn = pressIn + std::max(1, static_cast<int>(std::lround(hand.holdMs() / double(kStepMs))));
            } else {
                waitIn = kNoPlanWait;
            }
        }
        // The countdowns reach 0 on the frame the press or release is due, and each look frame
        // lowers them by one.
        pilot_.lookFrame(pressIn == 0, releaseIn == 0);
        if (pressIn >= 0) --pressIn;
        if (releaseIn >= 0) --releaseIn;
        if (waitIn > 0) --waitIn;
    }
    return false;
}

std::optional<int> HumanPlayer::playCrash(HumanHand& hand, std::vector<Window>* windows) {
    const CrashStage::State& s = runningGame().crash;
    GameWorld::State& w = runningGame().world;
    // The crash stage is reached through the loading screen on look frames alone; std::nullopt
    // means it never came within kLoadingFrames.
    for (int f = 0; f < kLoadingFrames && Brindle::currentState() != flow::STATE_CRASH_STAGE; ++f) {
        // Look-ahead frames are not drawn, and the loading screen waits to
        // have been seen.
        if (Brindle::currentState() == flow::STATE_LOADING) runningGame().loading.drawn = true;
        pilot_.lookFrame(false, false);
    }
    if (Brindle::currentState() != flow::STATE_CRASH_STAGE) return std::nullopt;
    // The same bank always meets the same stage.
    std::string bank = std::to_string(runningGame().launchBank.banked);
    for (std::size_t i = 0; i < runningGame().launchBank.smash.size(); ++i) bank += "/" + std::to_string(runningGame().launchBank.smash[i]);
    for (int aims : runningGame().launchBank.aims) bank += "/" + std::to_string(aims);
    // The world generator is reseeded from the level alone, so each attempt with the same bank
    // meets the same crash stage.
    w.random.seed = static_cast<std::uint32_t>(HumanHand::mix(static_cast<std::uint64_t>(level_), 0xC4A5));
    int pressIn = -1, releaseIn = -1, waitIn = 0, takeOffs = 0;
    for (int f = 0; f < kCrashFrames; ++f) {
        if (s.phase == CrashStage::FAILED) return 0;
        if (s.phase == CrashStage::WIPE || s.phase == CrashStage::RESULTS) return s.grade;
        // Like the swing stage, a take-off is planned only when no press, release or wait is
        // pending, during the run-up.
        if (pressIn < 0 && releaseIn < 0 && waitIn <= 0 && s.phase == CrashStage::PLAY &&
            w.character.launchMode == CrashStage::RUN_UP) {
            // Launches that left the level alike meet it alike: the plan is
            // found once for what is broken so far.
            const std::string key = bank + "," + std::to_string(CrashStage::launchIndex(runningGame())) + "," +
                                    std::to_string(launchTargets()) + "," + std::to_string(CrashStage::computeScore(runningGame()));
            auto found = takeOffPlans_.find(key);
            // A situation seen before reuses its scan instead of running up to 190 take-off tries
            // again.
            if (found == takeOffPlans_.end()) found = takeOffPlans_.emplace(key, scanTakeOff()).first;
            Window window = found->second.window;
            window.index = ++takeOffs;
            if (windows) windows->push_back(window);
            // With no good take-off, the press aims at frame 0 and the hand's error alone decides
            // when it lands.
            pressIn = pressOffset(found->second.target >= 0 ? found->second : Plan{0, {}}, hand);
            const int hold = std::max(1, static_cast<int>(std::lround(hand.holdMs() / double(kStepMs))));
            releaseIn = pressIn + hold;
            // Three frames after the release, the next launch's run-up may be planned.
            waitIn = releaseIn + 3;
        }
        pilot_.lookFrame(pressIn == 0, releaseIn == 0);
        if (pressIn >= 0) --pressIn;
        if (releaseIn >= 0) --releaseIn;
        if (waitIn > 0) --waitIn;
    }
    // Running out of frames counts as a failed stage, like FAILED.
    return 0;
}

HumanPlayer::Attempt HumanPlayer::attempt(std::uint32_t worldSeed, HumanHand& hand, std::vector<Window>* windows) {
    Attempt a;
    // Without a successful prepare there is no start snapshot, and the attempt fails with default
    // values.
    if (!start_) return a;
    start_->restore();
    runningGame().world.random.seed = worldSeed;
    const bool swung = playSwing(hand, windows);
    const SwingStage::State& s = runningGame().swing;
    a.banked = runningGame().launchBank.banked;
    // A swing stage that failed, ran out of frames or left its state ends the attempt before any
    // crash stage.
    if (!swung || s.swingPhase == SwingStage::FAILED) return a;
    if (SwingStage::bonusLevel(runningGame())) {
        // A bonus level has no crash stage; its pearls come from the swing stage's stars, and one
        // is enough to pass.
        a.pearls = SwingStage::bonusStars(runningGame());
        a.passed = a.pearls >= 1;
        return a;
    }
    const auto grade = playCrash(hand, windows);
    if (std::getenv("TIDEPOOL_SOLVER_TRACE"))
        std::fprintf(stderr, "human: banked %d, crash %s, grade %d, state %d\n", a.banked, grade ? "played" : "not reached",
                     grade.value_or(-1), Brindle::currentState());
    // A crash stage that was not reached counts as 0 pearls, so it fails like a failed stage.
    a.pearls = grade.value_or(0);
    a.passed = a.pearls >= 1;
    return a;
}

}  // namespace solver
