/*
 * Runs the crash stage as a phase machine over the shared State in game.crash and game.world.
 * setupStep builds a fresh State over steps 0 to 11, and update then moves through the phases:
 * INTRO pans to the start, PLAY runs launches, TALLY grades into FAILED or WIPE, WIPE leads to
 * RESULTS, and FINALE reveals the finale before its tally. Keys and clicks go through keyAction. A
 * FIRE press there becomes the fireLatch and fireTapped flags, which the next update reads;
 * anything the stage cannot do itself is stored as a Stage::Request that the host collects through
 * takeRequest. Hint popups show one at a time, with at most one waiting.
 */
#include "game/stage/CrashStage.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/format/ProgressRecord.h"
#include "game/stage/CrashPainter.h"
#include "game/stage/CrashPanels.h"
#include "game/stage/ResultsPanel.h"
#include "game/stage/StageSprites.h"
#include "game/ui/ScreenEffects.h"
#include "game/world/FixedMath.h"
#include "game/world/LevelLoader.h"
#include "game/world/ObjectContacts.h"
#include "platform/Console.h"

namespace game::stage {

using world::FixedMath;
using world::GameWorld;
using world::LevelLoader;
using world::ObjectContacts;

namespace {

// Screen size in pixels; the camera places the start point and the finale reveal relative to it.
constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;
// The action code FIRE arrives as: MainCanvas::keyToDigit's '5', and the code pointer passes for a
// click.
constexpr int kFireDigit = 53;
constexpr int kLeftSoftkey = 1;  // MainCanvas::setSoftkey's side: the left one
constexpr int kRevealShakeTenths = 5;
// Selected levels are clamped to 1..kLastLevel; reaching the last level also decides firstFinish
// at the tally.
constexpr int kLastLevel = format::Progress::kLevels;

// The character's ten animations: run, take-off, flight, three tumbles,
// four slides; the second column is the look while the launch has aim
// charges.
constexpr std::array<std::array<std::int32_t, 2>, 10> kCharacterAnimations = {{
    {0x300B3, 0x6000D}, {0x4000E, 0x6000A}, {0x30090, 0x60008}, {0x30053, 0x5010A}, {0x30015, 0x50119},
    {0x40003, 0x50112}, {0x300CB, 0x60007}, {0x3009B, 0x50108}, {0x40012, 0x60003}, {0x300B6, 0x60006},
}};

// Hints of the stage's start, each once per progress: (flag, text).
struct Hint {
    // Index into progress.progressFlags; showHints sets it on showing, so the hint never comes
    // back for that progress.
    int flag;
    int text;
};


// Builds one sheet with all ten animations from one column, in table order, so the row index is
// the animation index setCharacterAnimation selects. Column 0 is the plain look and column 1 the
// powered one.
SpriteSheet characterSprite(Game& game, int column) {
    std::vector<SpriteSheet::Animation> list;
    for (const auto& row : kCharacterAnimations) list.push_back(GameWorld::animationOrNone(game, row[static_cast<std::size_t>(column)]));
    SpriteSheet s;
    s.init(game, std::move(list), true);
    return s;
}

}  // namespace

// True when any bit of the mask is set in the world's unlocks.
bool CrashStage::unlocked(Game& game, int bit) { return (game.world.unlocks & bit) != 0; }

// An index outside levelParams yields 0 instead of failing.
int CrashStage::levelParam(Game& game, int i) {
    const auto& p = game.world.levelParams;
    return i >= 0 && static_cast<std::size_t>(i) < p.size() ? p[static_cast<std::size_t>(i)] : 0;
}

// Only one request is held: a later call overwrites one the host has not taken yet. result
// defaults to 0.
void CrashStage::request(Game& game, Stage::Request r, int result) {
    State& s = game.crash;
    s.request = r;
    s.requestResult = result;
}

// Resetting to NONE makes each request reach the host once.
Stage::Request CrashStage::takeRequest(Game& game) {
    State& s = game.crash;
    const Stage::Request r = s.request;
    s.request = Stage::Request::NONE;
    return r;
}

Stage::Outcome CrashStage::outcome(Game& game) {
    const State& s = game.crash;
    return {s.requestResult, s.grade, s.score};
}

// Drawing goes to CrashPainter; before loading, the world's effects are cleared.
Stage CrashStage::stage() {
    Stage stage;
    stage.music = SoundPlayer::kCrashMusic;
    stage.prepareLoad = &GameWorld::clearEffects;
    stage.setupStep = &setupStep;
    stage.enter = &enter;
    stage.update = &update;
    stage.paint = &CrashPainter::paint;
    stage.key = &key;
    stage.pointer = &pointer;
    stage.takeRequest = &takeRequest;
    stage.outcome = &outcome;
    return stage;
}

// ---- setup ----

bool CrashStage::setupStep(Game& game, int step) {
    // Returns false while more steps remain and true when setup is over: past step 11, or at once
    // when the map fails to load.
    State& s = game.crash;
    GameWorld::State& w = game.world;
    switch (step) {
        case 0: {
            // Everything of the last visit goes; the sprites made once stay.
            State fresh;
            // Only these nine HUD sprites survive the reset. The results sprites are rebuilt at
            // step 6 on every visit, and the results panel starts empty.
            fresh.launchIcon = std::move(s.launchIcon);
            fresh.launchDigits = std::move(s.launchDigits);
            fresh.hudBadge = std::move(s.hudBadge);
            fresh.aimRing = std::move(s.aimRing);
            fresh.aimPointer = std::move(s.aimPointer);
            fresh.targetIcon = std::move(s.targetIcon);
            fresh.launchCounter = std::move(s.launchCounter);
            fresh.separator = std::move(s.separator);
            fresh.goalDigits = std::move(s.goalDigits);
            s = std::move(fresh);
            s.level = std::clamp(game.progress.selectedLevel, 1, kLastLevel);
            // Starts at the banked count. Step 8's resetLaunch(game, true) then spends one on the
            // launch in play: with 3 banked, launchesLeft is 2 during the first launch; with none,
            // it becomes -1, which INTRO sends straight to TALLY.
            s.launchesLeft = game.launchBank.banked;
            GameWorld::resetStats(game);
            // The map is not loaded yet: this is the last map's size; the
            // crash map's own initial camera replaces it.
            w.cameraX = w.mapPixelWidth - W;
            w.cameraY = 0;
            w.crashStage = true;
            w.levelNumber = s.level;
            w.unlocks = game.progress.unlockMask;
            w.levelClock = w.overlayClock = 0;
            break;
        }
        case 1: GameWorld::initWorld(game); break;
        case 2:
            try {
                // The header map fills levelTable, so it is loaded only once; column 1 of the
                // level's row is the crash map.
                if (!w.levelTableLoaded) LevelLoader::loadLevel(game, LevelLoader::kHeaderMap, true, LevelLoader::NO_PAD);
                LevelLoader::loadLevel(game, w.levelTable[static_cast<std::size_t>(s.level)][1], false, LevelLoader::PAD_ABOVE);
            } catch (const std::exception& e) {
                // A failed load leaves loadFailed set and a LEVEL_SELECT request for the host, and
                // true ends the setup there.
                platform::Console::println("crash stage of level " + std::to_string(s.level) + " not loaded: " + e.what());
                s.loadFailed = true;
                request(game, Stage::Request::LEVEL_SELECT);
                return true;
            }
            break;
        case 3: GameWorld::loadTileImage(game); break;
        case 4:
            w.character.sprite = characterSprite(game, 0);
            // The powered look and the power-up marker are built only while empty, so later visits
            // reuse them.
            if (!w.character.powered.getCurrentAnimation()) w.character.powered = characterSprite(game, 1);
            if (!w.powerUp.getCurrentAnimation()) w.powerUp = GameWorld::makeSprite(game, kPoweredMarker, true);
            break;
        case 5: {
            w.floatingDigits = GameWorld::makeSprite(game, GameWorld::kFloatingDigits, false);
            s.launchIcon = GameWorld::makeSprite(game, StageSprites::kLaunchIcon, false);
            s.launchDigits = GameWorld::makeSprite(game, StageSprites::kLaunchDigits, false);
            s.hudBadge = GameWorld::makeSprite(game, kHudBadge, false);
            s.aimRing = GameWorld::makeSprite(game, kAimRing, false);
            s.aimPointer = GameWorld::makeSprite(game, kAimPointer, false);
            // The score popup starts finished: it plays at each destruction.
            w.scorePopup = GameWorld::makeSprite(game, GameWorld::kScorePopup, false);
            w.scorePopup.setFrameTime(10000);
            w.scorePopup.update(1);
            // These four sprites were kept by step 0, so they are built only on the first visit.
            for (auto [sprite, id] : {std::pair{&s.targetIcon, kTargetIcon}, {&s.launchCounter, StageSprites::kLaunchCounter},
                                      {&s.separator, StageSprites::kSeparator}, {&s.goalDigits, StageSprites::kGoalDigits}})
                if (!sprite->getCurrentAnimation()) *sprite = GameWorld::makeSprite(game, id, false);
            if (!w.barrier.getCurrentAnimation()) w.barrier = GameWorld::makeSprite(game, GameWorld::kBarrierSprite, true);
            break;
        }
        case 6:
            s.resultsPicture = GameWorld::makeSprite(game, kResultsPicture, false);
            s.gradeStars = GameWorld::makeSprite(game, kGradeStars, false);
            s.resultsCharacter = GameWorld::makeSprite(game, kResultsCharacter, true);
            // Stays at -500 until resultsAnimation sets the scroll in the RESULTS phase.
            s.resultsScroll = -500;
            break;
        case 7:
            GameWorld::setTheme(game, w.levelTable[static_cast<std::size_t>(s.level)][3]);
            GameWorld::loadOverlays(game);
            break;
        case 8:
            // Speed scales follow the loaded map's tile size, so they must come after step 2.
            w.speedScaleX = w.tileWidth * 0x1800;
            w.speedScaleY = w.tileHeight * 0x1800;
            // Spends the first banked launch and puts the character at the start; the phase is
            // still INTRO, so even with nothing banked no tally starts here.
            resetLaunch(game, true);
            GameWorld::stopCamera(game);
            break;
        case 9:
            w.cameraX = w.initialCameraX;
            w.cameraY = w.initialCameraY;
            // The pan time in ms is the approximate distance FixedMath gives for the initial
            // camera coordinates, times 1000, over four tile widths. A distance of 320 with
            // 16-pixel tiles gives 320*1000/64 = 5000 ms. The 64-bit product avoids overflow, and
            // max(...,1) avoids dividing by zero.
            panToStart(game, static_cast<int>(std::int64_t{FixedMath::approxDistance(w.initialCameraX, w.initialCameraY)} * 1000 /
                                        std::max(w.tileWidth * 4, 1)));
            s.aimHintArmed = false;
            break;
        case 10:
            showHints(game);
            s.introTimer = 0;
            s.phase = INTRO;
            break;
        case 11: {
            s.resultsTimer = s.wipeTimer = s.failTimer = s.finaleTimer = 0;
            // A first play counts against the level's goal; once the level is
            // finished, against every target (what the third pearl asks).
            // The HUD, the results and the failure panel share this count.
            const int stored = game.progress.levelGrade[static_cast<std::size_t>(s.level)];
            // levelGrade is indexed by level number, so level must already be clamped.
            s.goalCount = stored > 1 ? GameWorld::placedTargets(game) : w.targetCount;
            break;
        }
        // Step 12 and beyond: setup is complete.
        default: return true;
    }
    return false;
}

// Walks the hints in table order. applies[i] decides hints[i], so both arrays must keep the same
// order and length. Each hint that applies and is still unseen has its flag set and goes to
// showHint.
void CrashStage::showHints(Game& game) {
    auto& flags = game.progress.progressFlags;
    const GameWorld::State& w = game.world;
    // Null object slots are skipped.
    const bool bumpers = std::any_of(w.objects.begin(), w.objects.end(), [](const auto& o) { return o && o->kind == GameWorld::BUMPER; });
    const Hint hints[] = {{kTakeOffHintFlag, kFirstHint}, {29, kFinaleHint}, {31, kBarrierHint}, {kBumperHintFlag, kBumperHint}, {16, 96}, {17, 97}, {18, 98}, {19, 99}, {9, kAimHint}};
    const bool applies[] = {true,
                            w.finale.present,
                            w.hasBarriers,
                            bumpers,
                            unlocked(game, kUnlockSmash),
                            unlocked(game, kUnlockSmashNeighbours),
                            unlocked(game, kUnlockTrail),
                            unlocked(game, kUnlockExtra),
                            unlocked(game, kUnlockAim)};
    for (std::size_t i = 0; i < std::size(hints); ++i) {
        bool& seen = flags[static_cast<std::size_t>(hints[i].flag)];
        if (!applies[i] || seen) continue;
        seen = true;
        showHint(game, hints[i].text);
    }
}

// With no popup in view, the hint opens at once; otherwise it waits in pendingPopup, replacing any
// hint already waiting there.
void CrashStage::showHint(Game& game, int textId) {
    State& s = game.crash;
    const bool aim = textId == kAimHint;
    if (!s.popupShown) {
        CrashPanels::showPopup(game, textId);
        s.popupShown = true;
        // While aimHintArmed is set, popupDismissed ignores FIRE; resetLaunch clears it at the
        // next launch.
        if (aim) s.aimHintArmed = true;
    } else {
        s.pendingPopup = textId;
        s.aimHintQueued = aim;
    }
}

// FIRE closes the hint in view (unless it is the aim hint waiting for
// its aim) and brings up the one waiting.
void CrashStage::popupDismissed(Game& game) {
    // The waiting hint opens as soon as the one in view closes, and it brings its aim flag along.
    State& s = game.crash;
    if (s.aimHintArmed) return;
    CrashPanels::closePopup(game);
    s.popupShown = false;
    if (s.pendingPopup >= 0) {
        CrashPanels::showPopup(game, s.pendingPopup);
        s.popupShown = true;
        s.pendingPopup = -1;
        if (s.aimHintQueued) s.aimHintArmed = true;
        s.aimHintQueued = false;
    }
}

// ---- launches ----

int CrashStage::launchIndex(Game& game) { return game.launchBank.banked - game.crash.launchesLeft - 1; }

// An index outside the bank's aims list, such as -1, counts as no charge.
bool CrashStage::hasAimCharge(Game& game) {
    const int i = launchIndex(game);
    const auto& aims = game.launchBank.aims;
    return i >= 0 && static_cast<std::size_t>(i) < aims.size() && aims[static_cast<std::size_t>(i)] > 0;
}

// Three bounces, five with the trail unlock, plus two with the bounces unlock: 3, 5, 5 or 7.
int CrashStage::maxBounces(Game& game) {
    return (unlocked(game, kUnlockTrail) ? 5 : 3) + (unlocked(game, kUnlockBounces) ? 2 : 0);
}

// Closes the current chain. A chain of n destructions counts in combos2, combos3 or combosMore and
// adds n-1 combo steps: a chain of 4 adds 3 steps, worth 15 points.
void CrashStage::flushCombo(Game& game) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    const int n = w.comboCount;
    if (n == 2) w.combos2 += 1;
    else if (n == 3) w.combos3 += 1;
    else if (n >= 4) w.combosMore += 1;
    if (n >= 2) s.comboSteps += n - 1;
    w.comboCount = 0;
}

// consume spends a banked launch; false restarts the launch with the same index and power-ups.
void CrashStage::resetLaunch(Game& game, bool consume) {
    State& s = game.crash;
    GameWorld::State& w = game.world;
    auto& c = w.character;
    // Everything broken: the play is over, no launch starts.
    if (checkCleared(game)) return;
    // Running out ends the play only from PLAY with consume set. The character goes back to the
    // start point for the tally screens.
    if (s.launchesLeft < 1 && consume && s.phase == PLAY) {
        flushCombo(game);
        s.phase = TALLY;
        c.sprite.x = w.startX;
        c.sprite.y = w.startY;
        return;
    }
    // A new launch drops the hint state, so the next hint opens at once.
    s.aimHintArmed = false;
    s.popupShown = false;
    // airStart levels begin in the air with animation 1; the others begin at the run-up with
    // animation 0.
    if (w.airStart) {
        c.launchMode = AIRBORNE;
        GameWorld::setCharacterAnimation(game, 1, 1);
    } else {
        c.launchMode = RUN_UP;
        GameWorld::setCharacterAnimation(game, 0, -1);
    }
    c.sprite.x = w.startX;
    c.sprite.y = w.startY;
    // The run-up speed comes from the level's parameters, and is 0 if the level has no such entry.
    c.velX = levelParam(game, world::PARAM_RUN_UP_SPEED);
    c.velY = 0;
    c.prevX = c.prevY = 0;
    w.contactNormalX = w.contactNormalY = 0;
    w.friction = w.restitution = 0;
    w.allowedMoveX = w.allowedMoveY = 0;
    w.lastTile = -1;
    c.bounceCount = 0;
    s.contactCount = 0;
    s.slowTimer = kSlowMs;
    s.stuck = false;
    s.dustTimer = 0;
    c.trailTimer = 0;
    s.launchClock = 0;
    s.stopTimer = 0;
    flushCombo(game);
    // The decrement comes before the smash lookup, so launchIndex already names the launch
    // starting now.
    if (consume) s.launchesLeft -= 1;
    s.smashTrail = c.superSmash = false;
    const int i = launchIndex(game);
    if (unlocked(game, kUnlockSmash) && i >= 0 && static_cast<std::size_t>(i) < game.launchBank.smash.size() &&
        game.launchBank.smash[static_cast<std::size_t>(i)])
        s.smashTrail = c.superSmash = true;
    // Recomputed last, after smashTrail and the launch index are settled.
    updatePowered(game);
}

void CrashStage::updatePowered(Game& game) { game.world.launchPowered = game.crash.smashTrail || hasAimCharge(game); }

// A map without targets has nothing to clear: its launches are played out.
bool CrashStage::checkCleared(Game& game) {
    // Clearing also flushes the open chain and sets cleared, which gives the launch bonus in
    // computeScore.
    State& s = game.crash;
    GameWorld::State& w = game.world;
    const int placed = GameWorld::placedTargets(game);
    if (placed == 0 || GameWorld::destroyedTargets(game) != placed) return false;
    flushCombo(game);
    s.cleared = true;
    if (w.finale.present) {
        s.finaleTimer = 0;
        s.phase = FINALE;
        // The pan centres the screen on the finale's reveal point; FINALE reveals it once the pan
        // has ended.
        GameWorld::startPan(game, w.finale.revealX - W / 2, w.finale.revealY - H / 2, kRevealPanMs);
    } else {
        s.phase = TALLY;
    }
    return true;
}

// The start point is 16.16 fixed point, so >> 16 gives pixels. The camera stops an eighth of the
// screen up and left of it: with W = 240, the start sits 30 pixels from the left edge.
void CrashStage::panToStart(Game& game, int ms) {
    State& s = game.crash;
    const GameWorld::State& w = game.world;
    s.cameraOffsetX = W / 8;
    s.cameraOffsetY = H / 8;
    GameWorld::startPan(game, (w.startX >> 16) - s.cameraOffsetX, (w.startY >> 16) - s.cameraOffsetY, ms);
}

// ---- frames ----

void CrashStage::update(Game& game, int dt) {
    // fireTapped is cleared each step and fireLatch only on release, so a press and release
    // between two steps still counts once.
    State& s = game.crash;
    GameWorld::State& w = game.world;
    const bool fire = s.fireLatch || s.fireTapped;
    s.fireTapped = false;
    if (w.theme == 2) w.themePattern.update(dt);
    const auto& c = w.character.sprite;
    switch (s.phase) {
        case INTRO:
            ObjectContacts::updateObjects(game, dt);
            GameWorld::updateEffects(game, dt);
            GameWorld::updateCamera(game, dt, (w.startX >> 16) - s.cameraOffsetX, (w.startY >> 16) - s.cameraOffsetY);
            if (s.introTimer < kIntroMs) s.introTimer += dt;
            // Nothing banked: straight to the tally.
            if (w.cameraMode == GameWorld::FOLLOW && s.introTimer >= kIntroMs) s.phase = s.launchesLeft < 0 ? TALLY : PLAY;
            break;
        case PLAY:
            // Each PLAY frame runs in this order: the popup, the objects, the launch step that
            // reads fire, the effects, then the camera following the character.
            CrashPanels::updatePopup(game, dt);
            ObjectContacts::updateObjects(game, dt);
            launchStep(game, dt, fire);
            GameWorld::updateEffects(game, dt);
            GameWorld::updateCamera(game, dt, (c.x >> 16) - s.cameraOffsetX, (c.y >> 16) - s.cameraOffsetY);
            if (!w.scorePopup.isDone()) w.scorePopup.update(dt);
            break;
        // tally sets FAILED or WIPE, so it runs only once.
        case TALLY: tally(game); break;
        case RESULTS:
            resultsAnimation(game, dt);
            s.resultsCharacter.update(dt);
            // The confirm softkey and prompt appear once resultsTimer passes kWipeMs. That timer
            // starts with the RESULTS phase, so they come about two seconds into it.
            if (s.resultsTimer > kWipeMs && !s.resultsReady) {
                s.resultsReady = true;
                CrashPanels::showPrompt(game, true);
                MainCanvas::clearSoftkeys(game);
                MainCanvas::setSoftkey(game, kCommandConfirm, kLeftSoftkey);
            }
            // levelEnded keeps a second FIRE from asking for levelEnd again. The result is 2 after
            // a finale level, 1 otherwise.
            if (fire && s.resultsReady && !s.levelEnded) {
                s.fireLatch = false;
                s.levelEnded = true;
                MainCanvas::clearSoftkeys(game);
                request(game, Stage::Request::LEVEL_END, w.finale.present ? 2 : 1);
            }
            break;
        case FINALE:
            ObjectContacts::updateObjects(game, dt);
            GameWorld::updateEffects(game, dt);
            GameWorld::updateCamera(game, dt, w.cameraX, w.cameraY);
            // The reveal waits for the pan toward it to end, and isOpen keeps it from repeating.
            if (w.cameraMode == GameWorld::FOLLOW && !w.finale.isOpen) revealFinale(game);
            s.finaleTimer += dt;
            // Grading comes kFinaleMs after the clear, whether or not the reveal has happened yet.
            if (s.finaleTimer > kFinaleMs) s.phase = TALLY;
            break;
        case FAILED:
            s.failTimer = FixedMath::add(s.failTimer, dt);
            CrashPanels::updatePanel(game, dt);
            break;
        case WIPE:
            s.wipeTimer += dt;
            s.resultsCharacter.update(dt);
            if (s.wipeTimer >= kWipeMs) {
                // A FIRE held through the wipe does not pass the results unseen.
                s.phase = RESULTS;
                // The latch is dropped at the switch, so only a new press ends the level.
                s.fireLatch = false;
            }
            break;
        default: break;
    }
    w.levelClock = FixedMath::add(w.levelClock, dt);
    if (w.overlay || w.theme == 2) w.overlayClock = FixedMath::add(w.overlayClock, dt);
    // Every step asks for a new frame, whatever the phase.
    s.redraw = true;
}

// Opens the finale with crumbs, a puff, a spark ring, a screen shake and a sound, all at its
// reveal point.
void CrashStage::revealFinale(Game& game) {
    auto& f = game.world.finale;
    GameWorld::spawnEffect(game, f.revealX, f.revealY, world::EFFECT_CRUMBS);
    GameWorld::spawnEffect(game, f.revealX, f.revealY, world::EFFECT_PUFF);
    GameWorld::spawnSparkRing(game, f.revealX, f.revealY);
    f.isOpen = true;
    ScreenEffects::shake(game, 5, kRevealShakeTenths, 5);
    SoundPlayer::playSound(game, kRevealSound);
}

// ---- the end of the level ----

int CrashStage::computeScore(Game& game) {
    // Example: 5 targets (50), 12 tiles (12), 3 combo steps (15) and a clear with 2 launches left
    // (100) give 177. The sum is taken in 64 bits and capped at INT32_MAX, and a negative
    // launchesLeft gives no bonus.
    const State& s = game.crash;
    const GameWorld::State& w = game.world;
    const std::int64_t score = std::int64_t{kTargetPoints} * GameWorld::destroyedTargets(game) + std::int64_t{kTilePoints} * w.destroyedTiles +
                               std::int64_t{kComboPoints} * s.comboSteps +
                               (s.cleared ? std::int64_t{kLaunchBonus} * std::max(s.launchesLeft, 0) : 0);
    return static_cast<int>(std::min<std::int64_t>(score, INT32_MAX));
}

void CrashStage::tally(Game& game) {
    State& s = game.crash;
    const GameWorld::State& w = game.world;
    flushCombo(game);
    const int destroyed = GameWorld::destroyedTargets(game);
    s.score = computeScore(game);
    // Passing is measured against the world's targetCount, not against goalCount.
    if (destroyed < w.targetCount) {
        enterFailed(game);
        return;
    }
    s.grade = FixedMath::gradeOf(destroyed, w.targetCount, GameWorld::placedTargets(game));
    const int stored = game.progress.levelGrade[static_cast<std::size_t>(s.level)];
    // Example: stored 0 gives -1 < grade, so any pass improves; stored 3 with grade 2 gives 2 < 2,
    // which is false.
    s.gradeImproved = stored - 1 < s.grade;
    // Only an improving finish of the last level, with its stored grade below 2, counts as a first
    // finish.
    s.firstFinish = s.level == kLastLevel && stored < 2 && s.gradeImproved;
    MainCanvas::clearSoftkeys(game);
    CrashPanels::buildResults(game, s.grade);
    s.wipeTimer = 0;
    s.phase = WIPE;
}

// Any hint in view closes before the failure panel opens.
void CrashStage::enterFailed(Game& game) {
    State& s = game.crash;
    s.failTimer = 0;
    s.phase = FAILED;
    CrashPanels::closePopup(game);
    CrashPanels::buildFailure(game);
}

// Grade stars and the scroll of a results picture taller than the screen.
void CrashStage::resultsAnimation(Game& game, int dt) {
    State& s = game.crash;
    s.resultsTimer = FixedMath::add(s.resultsTimer, dt);
    s.failTimer = FixedMath::add(s.failTimer, dt);
    auto& stars = s.gradeStars;
    if (const auto& a = stars.getCurrentAnimation()) {
        const int hold = std::min(s.grade * 6, (*a)[4] - 1);
        if (stars.getFrame() < hold) stars.update(dt);
        if (stars.getFrame() >= hold) stars.setFrame(hold);
    }
    // A picture more than 20 pixels taller than the screen swings over 4000 ms. It holds at -h for
    // one second, moves to +h over the next, holds, then returns. With an excess of 60, h is 30;
    // at t = 1500 the scroll is -30 + 60*500/1000 = 0.
    const int excess = s.resultsPicture.getExtentY() - H;
    if (excess > 20) {
        const int h = excess / 2, t = s.resultsTimer % 4000;
        s.resultsScroll = t < 1000 ? -h : t < 2000 ? -h + 2 * h * (t - 1000) / 1000 : t < 3000 ? h : h - 2 * h * (t - 3000) / 1000;
    } else {
        s.resultsScroll = 0;
    }
}

// ---- keys ----

void CrashStage::pressFire(Game& game) {
    // The tap covers a press released before the next step; the latch covers a held key.
    State& s = game.crash;
    s.fireTapped = true;
    s.fireLatch = true;
}

void CrashStage::releaseFire(Game& game) { game.crash.fireLatch = false; }

// A click press and release act as FIRE presses and releases with code 0.
void CrashStage::pointer(Game& game, int type) {
    if (type == GameMidlet::POINTER_PRESS) keyAction(game, 0, GameMidlet::KEY_PRESSED, kFireDigit);
    else if (type == GameMidlet::POINTER_RELEASE) keyAction(game, 0, GameMidlet::KEY_RELEASED, kFireDigit);
}

// Commands carry action 0, so they never count as FIRE.
void CrashStage::key(Game& game, int code, int type) { keyAction(game, code, type, type == GameMidlet::KEY_COMMAND ? 0 : MainCanvas::keyToDigit(game, code)); }

// Cases in order: the results with their softkey up, the failure panel, commands, then FIRE for
// play.
void CrashStage::keyAction(Game& game, int code, int type, int action) {
    State& s = game.crash;
    const bool command = type == GameMidlet::KEY_COMMAND;
    const bool fire = action == kFireDigit && !command;
    auto leave = [&](Stage::Request r) {
        MainCanvas::clearSoftkeys(game);
        MainCanvas::setSoftkey(game, kCommandPause, 0);
        request(game, r);
    };
    if (s.phase == RESULTS && s.resultsReady) {
        CrashPanels::panelKey(game, code, type);
        // Here FIRE only sets the latch; the next RESULTS update ends the level.
        if ((command && code == kCommandConfirm) || (fire && type == GameMidlet::KEY_PRESSED)) pressFire(game);
        else if (fire && type == GameMidlet::KEY_RELEASED) releaseFire(game);
        return;
    }
    if (s.phase == FAILED) {
        // A FIRE meant for the last launch does not retry unseen.
        const bool answered = fire && type == GameMidlet::KEY_PRESSED && ResultsPanel::answerable(s.failTimer);
        // Retry and leave both reset the softkeys to the pause command before the request goes
        // out.
        if ((command && code == kCommandRetry) || answered) leave(Stage::Request::SWING_STAGE);
        else if (command && (code == kCommandLevels || code == kCommandQuit)) leave(Stage::Request::LEVEL_SELECT);
        return;
    }
    if (command) {
        if (code == kCommandPause) request(game, Stage::Request::PAUSE);
        else if (code == kCommandConfirm && (s.phase == RESULTS || s.phase == WIPE)) {
            s.phase = RESULTS;
            s.resultsReady = true;
            CrashPanels::showPrompt(game, true);
            pressFire(game);
        }
        return;
    }
    // Keys other than FIRE do nothing outside the panels.
    if (!fire) return;
    if (type == GameMidlet::KEY_PRESSED) {
        // In RESULTS before the softkey is up, presses are ignored, so a FIRE from the last launch
        // cannot end the level unseen.
        if (s.phase != RESULTS) pressFire(game);
    } else if (type == GameMidlet::KEY_RELEASED) {
        releaseFire(game);
    }
}

void CrashStage::enter(Game& game, bool returning) {
    // Coming back restores the level's theme, which other screens may have replaced.
    if (returning) GameWorld::setTheme(game, game.world.levelTable[static_cast<std::size_t>(game.crash.level)][3]);
    resume(game);
}

void CrashStage::resume(Game& game) {
    State& s = game.crash;
    s.redraw = true;
    MainCanvas::clearSoftkeys(game);
    // Softkeys by phase: confirm on ready results, the failure panel's own softkeys, pause in
    // play. TALLY, WIPE and early RESULTS get none.
    if (s.phase == RESULTS && s.resultsReady) MainCanvas::setSoftkey(game, kCommandConfirm, kLeftSoftkey);
    else if (s.phase == FAILED) CrashPanels::resumePanel(game);
    else if (s.phase != TALLY && s.phase != RESULTS && s.phase != WIPE) MainCanvas::setSoftkey(game, kCommandPause, 0);
}

}  // namespace game::stage
