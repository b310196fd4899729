/*
 * Runs the swing stage, where a character drops from a drop point and the player swings a bat to
 * knock it out of the map. setupStep is called with rising step numbers until it returns true,
 * then enter, and after that update, key, pointer and paint each frame. A drop falls, hangs on a
 * pendulum or rope, or bounces on a trampoline. FIRE starts a bat swing; hitTest, strike,
 * wallContact and leaveMap then decide how the drop ends, and endDrop picks the next phase. Each
 * launch that leaves the map is banked in game.launchBank, with the power-ups of any targets it
 * touched. All state lives in game.swing and game.world; requests wait there until takeRequest
 * collects them.
 */
#include "game/stage/SwingStage.h"

#include <algorithm>
#include <cstdlib>

#include "game/Brindle.h"
#include "game/GameMidlet.h"
#include "game/MainCanvas.h"
#include "game/audio/SoundPlayer.h"
#include "game/stage/ResultsPanel.h"
#include "game/stage/StageSprites.h"
#include "game/stage/SwingPainter.h"
#include "game/ui/Popup.h"
#include "game/ui/ScreenEffects.h"
#include "game/world/FixedMath.h"
#include "game/world/GameWorld.h"
#include "game/world/LevelLoader.h"
#include "game/world/TileCollision.h"
#include "game/world/TileRules.h"
#include "platform/Console.h"

namespace game::stage {

namespace {

using world::FixedMath;
using world::GameWorld;
using world::LevelLoader;
using world::TileCollision;

// Screen size in pixels; subtracting half of it from the character's pixel position gives the
// camera target that centres the character.
constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;

// The character's seven animations, by CharacterAnimation.
constexpr std::array<std::int32_t, 7> kCharacterAnimations = {0x30026, 0x30076, 0x3002D, 0x3000B, 0x300CB, 0x3004E, 0x50054};
// Pairs a slot of State::sprites with a sprite id and a looping flag; setup fills the slots from
// the two tables below.
struct SlotSprite {
    int slot;
    std::int32_t id;
    bool loops;
};
// Made at setup step 3, then step 4.
constexpr std::array<SlotSprite, 9> kSpritesFirst = {{{SwingStage::HUB, 0x30022, false}, {SwingStage::MARKS_A, 0x4000A, false},
                                                      {SwingStage::MARKS_B, 0x3001D, false}, {SwingStage::WAITING, 0x300C1, false},
                                                      {SwingStage::BASE_REST, 0x50024, true}, {SwingStage::BASE_SWING, 0x5002E, false},
                                                      {SwingStage::LABEL_1, 0x300AA, false}, {SwingStage::LABEL_2, 0x30092, false},
                                                      {SwingStage::LABEL_3, 0x300C3, false}}};
constexpr std::array<SlotSprite, 11> kSpritesSecond = {{{SwingStage::IDLE_3, 0x5004D, false}, {SwingStage::IDLE_4, 0x40013, false},
                                                        {SwingStage::IDLE_0, 0x5004A, false}, {SwingStage::IDLE_1, 0x5004C, false},
                                                        {SwingStage::IDLE_2, 0x5004B, false}, {SwingStage::ROPE_SEGMENT, 0x40001, false},
                                                        {SwingStage::SHOT_ICON, StageSprites::kLaunchIcon, false}, {SwingStage::SHOT_DIGITS, StageSprites::kLaunchDigits, false},
                                                        {SwingStage::SMASH_TARGET, 0x50018, true}, {SwingStage::STEPPING, 0x30061, true},
                                                        {SwingStage::BAT_HEAD, 0x40035, false}}};
// Sprites kept in their own State or world fields rather than in the slot array.
constexpr std::int32_t kTrampoline = 0x5004E, kRail = 0x400A0, kAimTarget = 0x500FD, kWipe = 0x5005F;
// playHitSound picks one of these two at random for each strike.
constexpr std::int32_t kHitSoundA = 0x30004, kHitSoundB = 0x30005;
constexpr int kSwingTheme = 3;
// The order in which the idle animations take turns; idleSlot indexes this table with idleIndex.
constexpr int kIdleSlots[5] = {SwingStage::IDLE_0, SwingStage::IDLE_1, SwingStage::IDLE_2, SwingStage::IDLE_3, SwingStage::IDLE_4};
// Effects: the strike, target touches, the spark trail, a splat on a
// breakable cell.
constexpr int kStrikeEffect = world::EFFECT_STRIKE, kTargetEffect = world::EFFECT_TARGET_HIT, kSparkEffect = world::EFFECT_SMASH_TRAIL,
              kCrumbEffect = world::EFFECT_CRUMBS, kPuffEffect = world::EFFECT_PUFF;
// Hints: progress flag and text.
struct Hint {
    // flag indexes game.progress.progressFlags, unlock is a bit that must be in the unlock mask (0
    // needs none), and text is a resource text id.
    int flag, unlock, text;
};
// startSwing walks this table in order. The first entry needs no unlock, and it must have been
// seen before any drop-mode hint can show.
constexpr std::array<Hint, 4> kHints = {{{1, 0, 87}, {13, SwingStage::kUnlockNine, 92}, {14, SwingStage::kUnlockThreeMore, 93},
                                         {15, SwingStage::kUnlockSmashTarget, 94}}};
// Shown once, at the first start of any bonus level.
constexpr Hint kBonusHint = {28, 0, 102};
// The first level of each hanging or bouncing drop mode says how it moves
// (falling is what the first hint explains), and the first splat says why.
constexpr std::array<Hint, 3> kDropModeHints = {{{SwingStage::kPendulumHintFlag, 0, 160}, {SwingStage::kRopeHintFlag, 0, 161}, {SwingStage::kTrampolineHintFlag, 0, 162}}};
// wallContact shows this at the first splat on a level that is not a bonus level.
constexpr Hint kSplatHint = {SwingStage::kSplatHintFlag, 0, 163};
// Splat-mark frames by contact normal; frames 2 and 6 are on walls and slide.
constexpr std::array<std::array<int, 2>, 8> kMarkNormals = {{{0, 256}, {-160, 200}, {-256, 0}, {-160, -200}, {0, -256}, {160, -200}, {256, 0}, {160, 200}}};

// Whole pixels from a 16.16 value by an arithmetic shift, so negative values round down: 0x18000
// gives 1 and -0x8000 gives -1.
int px(int fixed) { return fixed >> 16; }

// Squares in 64 bits so that squared pixel distances can be compared without overflowing an int.
std::int64_t square(std::int64_t v) { return v * v; }

// Does nothing when the popup was never created; a missing text shows as an empty string.
void showHint(Game& game, int text) {
    if (!game.popup.created) return;
    Popup::show(game, game.resources->text(text).value_or(""));
    Popup::open(game);
}

}  // namespace

bool SwingStage::bonusLevel(Game& game) { return game.world.bonusLevel; }
int SwingStage::unlocks(Game& game) { return game.world.unlocks; }
// Compares exactly; swingBat clamps the angle to this same shifted value when the bat swings back,
// so equality holds once the bat has returned.
bool SwingStage::batAtRest(Game& game) { return game.swing.batAngle == FixedMath::shl(game.world.swing.batRestAngle, 16); }

int SwingStage::queueSize(int unlocks) {
    // 7 shots, or 9 with kUnlockNine, plus 3 with kUnlockThreeMore; with both bits the queue holds
    // 12.
    return ((unlocks & kUnlockNine) ? 9 : 7) + ((unlocks & kUnlockThreeMore) ? 3 : 0);
}

// The clamp keeps an out-of-range idleIndex from reading past kIdleSlots.
int SwingStage::idleSlot(Game& game) { return kIdleSlots[std::clamp(game.swing.idleIndex, 0, 4)]; }

// Element 4 of the current animation is taken as its frame count, and f is clamped into it: with 6
// frames, f = 9 shows frame 5. It does nothing without an animation or frames.
void SwingStage::showFrame(SpriteSheet& s, int f) {
    const auto& a = s.getCurrentAnimation();
    if (!a) return;
    const int frames = (*a)[4];
    if (frames > 0) s.setFrame(std::clamp(f, 0, frames - 1));
}

void SwingStage::request(Game& game, Stage::Request r) {
    // Once a leaving request is stored, later requests are dropped until startSwing clears
    // leaving. PAUSE does not set leaving, so a pause can be followed by another request; an
    // untaken earlier request is overwritten.
    State& s = game.swing;
    if (s.leaving) return;
    s.leaving = r != Stage::Request::PAUSE;
    s.request = r;
}

Stage::Request SwingStage::takeRequest(Game& game) {
    // Reading clears the request, so each one is acted on once; the screen asks after every
    // update, key and pointer call.
    const Stage::Request r = game.swing.request;
    game.swing.request = Stage::Request::NONE;
    return r;
}

Stage SwingStage::stage() {
    // Bundles the stage's handlers into a Stage table for the flow code.
    Stage stage;
    stage.music = SoundPlayer::kSwingMusic;
    stage.setupStep = &setupStep;
    stage.enter = &enter;
    stage.update = &update;
    stage.paint = &paint;
    stage.key = &key;
    stage.pointer = &pointer;
    stage.takeRequest = &takeRequest;
    stage.outcome = &outcome;
    return stage;
}

std::string SwingStage::bankedLaunches(Game& game) {
    // Builds a text summary such as "2 launches (smash 10, aims 20)" for banked = 2, smash {1,0}
    // and aims {2,0}. Indices past a vector's end read as 0.
    std::string smash, aims;
    const LaunchBank& bank = game.launchBank;
    for (int i = 0; i < bank.banked; ++i) {
        const auto at = static_cast<std::size_t>(i);
        smash += at < bank.smash.size() && bank.smash[at] ? '1' : '0';
        aims += std::to_string(at < bank.aims.size() ? bank.aims[at] : 0);
    }
    return std::to_string(bank.banked) + " launches (smash " + smash + ", aims " + aims + ")";
}

// The grade comes from the destroyed bonus count, the level's targetCount and the placed bonus
// count; the score is 5 per destroyed object, so 7 give 35.
int SwingStage::bonusStars(Game& game) { return FixedMath::gradeOf(GameWorld::destroyedBonus(game), game.world.targetCount, GameWorld::placedBonus(game)); }
int SwingStage::bonusScore(Game& game) { return 5 * GameWorld::destroyedBonus(game); }
// The first field is always 0 for this stage.
Stage::Outcome SwingStage::outcome(Game& game) { return {0, bonusStars(game), bonusScore(game)}; }

// ---- setup ----

bool SwingStage::setupStep(Game& game, int step) {
    // One step is done per call. It returns true at kLastSetupStep or later, or at once if the
    // level fails to load.
    State& s = game.swing;
    auto& w = game.world;
    const auto& progress = game.progress;
    switch (step) {
        case 0:
            // Starts from a default State, so nothing is carried over from an earlier play.
            s = State{};
            if (!w.bonusLevel) w.cameraMoved = true;
            GameWorld::resetStats(game);
            // Percent used by strike to scale the character's speed; 200 doubles it.
            game.world.swing.batPower = 200;
            // Keeps the level number inside 1..kLevels, so it can index levelTable and levelGrade.
            w.levelNumber = std::clamp(progress.selectedLevel, 1, format::Progress::kLevels);
            w.unlocks = progress.unlockMask;
            w.crashStage = false;
            w.chaseInFlight = false;
            w.levelClock = 0;
            break;
        case 1:
            try {
                // The header map is loaded only while levelParams is still empty, so only once.
                if (w.levelParams.empty()) LevelLoader::loadLevel(game, LevelLoader::kHeaderMap, true, LevelLoader::NO_PAD);
                LevelLoader::loadLevel(game, w.levelTable[static_cast<std::size_t>(w.levelNumber)][0], false, LevelLoader::PAD_BELOW);
            } catch (const std::exception& e) {
                // Nothing of this level can be played: back to the levels.
                platform::Console::println("level " + std::to_string(w.levelNumber) + " does not load: " + e.what());
                // Returning true ends setup early, and the stored request sends the player back to
                // level select.
                request(game, Stage::Request::LEVEL_SELECT);
                return true;
            }
            break;
        case 2: {
            GameWorld::initWorld(game);
            s.facingLeft = true;
            auto& c = w.character;
            // The character starts afresh. Animations that are missing come back as none, so the
            // count stays at seven and the indices keep their meaning.
            c = GameWorld::Character{};
            std::vector<SpriteSheet::Animation> animations;
            for (std::int32_t id : kCharacterAnimations) animations.push_back(GameWorld::animationOrNone(game, id));
            c.sprite.init(game, std::move(animations), false);
            break;
        }
        case 3:
            // Every slot is released before refilling, so a slot named in neither table stays
            // empty.
            for (auto& sprite : s.sprites) sprite.release();
            for (const SlotSprite& p : kSpritesFirst) s.sprites[static_cast<std::size_t>(p.slot)] = GameWorld::makeSprite(game, p.id, p.loops);
            s.trampoline = GameWorld::makeSprite(game, kTrampoline, false);
            w.floatingDigits = GameWorld::makeSprite(game, GameWorld::kFloatingDigits, false);
            s.rail = GameWorld::makeSprite(game, kRail, false);
            break;
        case 4:
            for (const SlotSprite& p : kSpritesSecond) s.sprites[static_cast<std::size_t>(p.slot)] = GameWorld::makeSprite(game, p.id, p.loops);
            s.aimTarget = GameWorld::makeSprite(game, kAimTarget, true);
            break;
        // Resets the round; the same call runs again on every retry.
        case 5: startSwing(game); break;
        case 6: GameWorld::setTheme(game, kSwingTheme); break;
        case 7: GameWorld::loadTileImage(game); break;
        case 8:
            // The score popup starts finished.
            w.scorePopup = GameWorld::makeSprite(game, GameWorld::kScorePopup, false);
            w.scorePopup.setFrameTime(10000);
            w.scorePopup.update(1);
            s.launchCounter = GameWorld::makeSprite(game, StageSprites::kLaunchCounter, false);
            s.goalSeparator = GameWorld::makeSprite(game, StageSprites::kSeparator, false);
            s.goalDigits = GameWorld::makeSprite(game, StageSprites::kGoalDigits, false);
            if (w.bonusLevel) {
                s.resultText = game.resources->text(kBonusResultText).value_or("");
                s.perfectText = game.resources->text(kBonusPerfectText).value_or("");
                // A grade of 2 or more counts as finished before.
                s.finishedBefore = progress.levelGrade[static_cast<std::size_t>(w.levelNumber)] >= 2;
            }
            break;
        case 9:
            s.wipe = GameWorld::makeSprite(game, kWipe, true);
            // Hidden and batted keep hit and target tests off until comeIntoPlay brings the first
            // drop in.
            s.batted = s.hidden = true;
            s.firstBounceUsed = false;
            GameWorld::updateCamera(game, 0, px(game.world.character.sprite.x) - W / 2, px(game.world.character.sprite.y) - H / 2);
            break;
        case 10:
            s.resultsTimer = 0;
            // The goal counter shows every placed bonus object once the level's grade is above 1;
            // before that it shows the level's targetCount.
            s.bonusGoal = progress.levelGrade[static_cast<std::size_t>(w.levelNumber)] > 1 ? GameWorld::placedBonus(game) : w.targetCount;
            break;
        case 11: {
            const auto& languages = game.resources->languages();
            // Uses the first listed language, or "en" if there is none. Languages other than en,
            // us and xx get their labels as loaded texts.
            const std::string code = languages.empty() ? std::string("en") : languages.front();
            s.textLabels = code != "en" && code != "us" && code != "xx";
            if (s.textLabels)
                for (std::size_t i = 0; i < s.labelTexts.size(); ++i) s.labelTexts[i] = game.resources->text(kLabelTexts[i]).value_or("");
            // Forces the world picture to be drawn again with the level now loaded.
            w.cameraMoved = true;
            break;
        }
        default: break;
    }
    // Also true for any step past the last one, so an extra call ends setup.
    return step >= kLastSetupStep;
}

void SwingStage::startSwing(Game& game) {
    // Resets a round: splat marks, objects, effects, camera, hint, shot queue, launch bank and
    // bat. It then calls endDrop(true) so the first drop respawns after kRespawnMs.
    State& s = game.swing;
    auto& w = game.world;
    s.decals.fill(Decal{});
    s.phaseTimer = 0;
    s.swingClock = 256;
    // A bonus level is played for its bonus objects: they stay.
    for (auto& o : w.objects)
        if (o && !(w.bonusLevel && o->kind == GameWorld::BONUS)) o.reset();
    GameWorld::clearEffects(game);
    GameWorld::stopCamera(game);
    auto& flags = game.progress.progressFlags;
    bool hinted = false;
    // The flag is set before the text shows, so each hint appears in one start only.
    auto hint = [&](const Hint& h) {
        flags[static_cast<std::size_t>(h.flag)] = true;
        showHint(game, h.text);
        hinted = true;
    };
    if (!w.bonusLevel) {
        w.cameraMode = GameWorld::ZONE;
        // One hint a start: the first one, then a new drop mode, then the
        // bonus items.
        const int mode = game.world.swing.dropMode;
        // kDropModeHints is indexed by mode - 1. newMode means the level uses a hanging or
        // trampoline mode whose hint has not been seen.
        const bool newMode = mode >= PENDULUM && mode <= TRAMPOLINE &&
                             !flags[static_cast<std::size_t>(kDropModeHints[static_cast<std::size_t>(mode - 1)].flag)];
        // At most one hint from the table: the first one whose flag is unset and whose unlock is
        // held. When the mode is new, only the first entry may take its place; any other candidate
        // ends the loop, leaving room for the mode hint below.
        for (const Hint& h : kHints) {
            if (flags[static_cast<std::size_t>(h.flag)]) continue;
            if (h.unlock != 0 && !(w.unlocks & h.unlock)) continue;
            if (newMode && h.flag != kHints[0].flag) break;
            hint(h);
            break;
        }
        // For example, with flag 1 set and a new pendulum level, the loop shows nothing and the
        // pendulum hint appears. If flag 1 is unset, the first hint wins and the mode hint waits
        // for a later start.
        if (newMode && flags[static_cast<std::size_t>(kHints[0].flag)] && !hinted)
            hint(kDropModeHints[static_cast<std::size_t>(mode - 1)]);
    } else {
        // Bonus levels chase the character, while other levels use zone camera moves.
        w.cameraMode = GameWorld::CHASE;
        if (!flags[static_cast<std::size_t>(kBonusHint.flag)]) hint(kBonusHint);
    }
    s.swingPhase = INTRO;
    s.introTimer = 0;
    // One more entry than the queue. touchTargets and bankedLaunches check each index against the
    // vector's size anyway.
    s.shotsLeft = queueSize(w.unlocks);
    LaunchBank& bank = game.launchBank;
    bank.banked = 0;
    bank.smash.assign(static_cast<std::size_t>(s.shotsLeft + 1), 0);
    bank.aims.assign(static_cast<std::size_t>(s.shotsLeft + 1), 0);
    s.dropRating = NO_RATING;
    s.batAngle = FixedMath::shl(game.world.swing.batRestAngle, 16);
    s.batSpin = 0;
    s.batFreeze = 0;
    // batLength is counted in quarter tiles: a length of 6 with 16-pixel tiles gives an arm of 24
    // pixels.
    s.batArm = (game.world.swing.batLength * w.tileWidth) >> 2;
    s.batReach = w.tileWidth;
    // hitTest strikes when the tip is closer than batReach + charRadius, here one and a half
    // tiles.
    s.charRadius = w.tileWidth >> 1;
    placeTip(game);
    s.leaving = false;
    s.request = Stage::Request::NONE;
    moveHoldPoint(game, 0);
    // With shots left, this starts the respawn countdown and marks the drop as consumed, so the
    // first comeIntoPlay takes a shot. A queue of 7 therefore gives drops at shotsLeft 6 down to
    // 0, which is seven drops.
    endDrop(game, true);
    // A pendulum drop appears on the first step with dt > 0, instead of after kRespawnMs.
    if (game.world.swing.dropMode == PENDULUM) s.respawnDelay = 0;
    s.hidden = s.batted = true;
    w.chaseInFlight = false;
    s.fireDown = false;
    w.cameraMoved = true;
}

void SwingStage::enter(Game& game, bool returning) {
    // returning is true when coming back from the pause menu or its return screen.
    State& s = game.swing;
    if (returning) {
        GameWorld::setTheme(game, kSwingTheme);
        // The world picture is drawn again with the stage's theme (a bonus
        // level's results keep their frozen picture).
        if (s.swingPhase < BONUS_PENDING) game.world.cameraMoved = true;
    }
    // A panel that was up is reset so it shows again from its start.
    if (s.swingPhase == FAILED) {
        s.failPanel.reset(game);
    } else if (s.swingPhase == BONUS_PENDING || s.swingPhase == BONUS_RESULTS) {
        s.resultsPanel.reset(game);
    } else {
        // Back from the pause menu its softkeys are still up: "Menu" goes
        // where it stood when the stage began.
        MainCanvas::clearSoftkeys(game);
        MainCanvas::setSoftkey(game, kCommandPause, 0);
    }
    // Keys released while the stage was away were never seen, so every held key is forgotten.
    s.heldBits = 0;
}

// ---- per frame ----

void SwingStage::update(Game& game, int dt) {
    // Each frame, the popup, the level clock and the always-running sprites are updated first; the
    // phase switch then does the rest.
    State& s = game.swing;
    auto& w = game.world;
    Popup::update(game, dt);
    // The clock adds dt through FixedMath::add.
    w.levelClock = FixedMath::add(w.levelClock, dt);
    if (!w.bonusLevel) {
        // Target sprites animate only when unlocked, and never on a bonus level.
        if (w.unlocks & kUnlockSmashTarget) s.sprites[SMASH_TARGET].update(dt);
        if (w.unlocks & kUnlockAimTarget) s.aimTarget.update(dt);
    }
    for (int slot : {BASE_REST, BASE_SWING, LABEL_1, LABEL_2, LABEL_3}) s.sprites[static_cast<std::size_t>(slot)].update(dt);
    switch (const int phase = s.swingPhase) {
        case INTRO:
        case PLAY: {
            const int mode = game.world.swing.dropMode;
            // Only the hanging modes move a hold point; falling and trampoline drops ignore it.
            if (mode == PENDULUM || mode == ROPE) moveHoldPoint(game, dt);
            game.world.character.sprite.update(dt);
            stepCharacter(game, dt);
            // In INTRO the character moves, but the camera, marks and effects wait.
            if (phase == INTRO) {
                if (s.introTimer < kIntroMs) s.introTimer += dt;
                else if (s.swingPhase == INTRO) s.swingPhase = PLAY;
                break;
            }
            // The camera target is the character's pixel position less half a screen, which
            // centres the character.
            GameWorld::updateCamera(game, dt, px(game.world.character.sprite.x) - W / 2, px(game.world.character.sprite.y) - H / 2);
            updateDecals(game, dt);
            GameWorld::updateEffects(game, dt);
            // The score popup runs only while it has loops left.
            if (w.scorePopup.getCurrentAnimation() && w.scorePopup.getLoopsLeft() != 0) w.scorePopup.update(dt);
            break;
        }
        case FAILED:
            s.failPanel.update(game, dt);
            // FIRE retries once the panel (and its prompt) shows; a press
            // before that was meant for the last drop.
            if (!ResultsPanel::answerable(s.phaseTimer)) s.heldBits &= ~kHeldFire;
            // A held FIRE retries just as kCommandRetry does in key, then clears the bit so that
            // one press gives one retry.
            if (s.heldBits & kHeldFire) {
                MainCanvas::clearSoftkeys(game);
                MainCanvas::setSoftkey(game, kCommandPause, 0);
                startSwing(game);
                s.heldBits &= ~kHeldFire;
            }
            // FAILED also runs the wait timer, wipe, effects, marks and camera below. Only
            // END_WAIT asks for the crash stage once kEndWaitMs has passed.
            [[fallthrough]];
        case END_WAIT:
            if (s.phaseTimer < kEndWaitMs) s.phaseTimer += dt;
            else if (s.swingPhase == END_WAIT) request(game, Stage::Request::CRASH_STAGE);
            s.wipe.update(dt);
            GameWorld::updateEffects(game, dt);
            updateDecals(game, dt);
            // The target is half a screen before map point (0,0), so that point is brought to the
            // screen centre.
            GameWorld::updateCamera(game, dt, -W / 2, -H / 2);
            break;
        case BONUS_PENDING:
            // Lasts one frame: the panel is built, then the stage moves to BONUS_RESULTS.
            showBonusResults(game);
            s.swingPhase = BONUS_RESULTS;
            s.resultsPanel.reset(game);
            break;
        case BONUS_RESULTS:
            // panelTimer decides when FIRE can answer; kCommandReopen sets both timers back to
            // zero.
            s.panelTimer += dt;
            s.resultsTimer += dt;
            ResultsPanel::stepPearls(s.pearls, bonusStars(game), dt);
            game.popup.panel.update(game, dt);
            s.resultsPanel.update(game, dt);
            // One level end, however long FIRE is held, and only once the
            // panel and its prompt show.
            if (!ResultsPanel::answerable(s.panelTimer)) s.fireDown = false;
            // leaving stops a second LEVEL_END from being requested while the first is still
            // pending.
            if (s.fireDown && !s.leaving) {
                s.fireDown = false;
                MainCanvas::clearSoftkeys(game);
                request(game, Stage::Request::LEVEL_END);
            }
            break;
        default: break;
    }
}

void SwingStage::moveHoldPoint(Game& game, int dt) {
    // The clock is wrapped in 64 bits and pulled back up if negative. The angle is dropSpeed ×
    // clock / 100 masked to 0..255: speed 50 at clock 1000 gives 500 & 255 = 244.
    State& s = game.swing;
    const auto& b = game.world.swing;
    const int tw = game.world.tileWidth, th = game.world.tileHeight;
    // The motion repeats over kClockPeriod for every speed, so the clock
    // wraps there instead of growing without end.
    s.swingClock = static_cast<int>((std::int64_t{s.swingClock} + dt) % kClockPeriod);
    if (s.swingClock < 0) s.swingClock += kClockPeriod;
    s.swingAngle = static_cast<int>((std::int64_t{b.dropSpeed} * s.swingClock / 100) & 255);
    const Point p = holdPointAt(b, tw, th, s.swingAngle);
    s.holdX = p.x;
    s.holdY = p.y;
}

SwingStage::Point SwingStage::holdPointAt(const world::GameWorld::SwingSetup& b, int tw, int th, int angle) {
    // The horizontal reach is half a tile × dropSpread × 3 / 100, and the vertical swing is
    // dropSpread percent of a tile. The >> 10 treats sine and cosine as scaled by 1024: with
    // 16-pixel tiles and a spread of 100, the reach is 24 pixels and the vertical swing 16.
    const std::int64_t reachX = std::int64_t{tw >> 1} * b.dropSpread * 3 / 100;
    std::int64_t v = ((std::int64_t{b.dropSpread} * tw / 100) * FixedMath::sine(angle)) >> 10;
    // A pendulum's vertical offset is made non-negative, so its hold point never rises above dropY
    // plus two tiles.
    if (b.dropMode == PENDULUM) v = std::abs(v);
    return {FixedMath::wrap(b.dropX + ((reachX * FixedMath::cosine(angle)) >> 10)), FixedMath::wrap(b.dropY + v + 2 * th)};
}

SwingStage::Point SwingStage::tipAt(const world::GameWorld::SwingSetup& b, int arm, int batAngle) {
    // Uses the whole part of the 16.16 bat angle, negated. The tip is arm pixels from the pivot,
    // along the sine for x and the cosine for y.
    const int a = (-batAngle) >> 16;
    return {FixedMath::wrap(std::int64_t{px(b.batPivotX)} + ((std::int64_t{arm} * FixedMath::sine(a)) >> 10)),
            FixedMath::wrap(std::int64_t{px(b.batPivotY)} + ((std::int64_t{arm} * FixedMath::cosine(a)) >> 10))};
}

bool SwingStage::batReachesDrop(const world::GameWorld::SwingSetup& b, int tw, int th) {
    // Tells whether the level's bat can ever meet the character. It lists every place the
    // character can wait, sweeps the tip over every angle a swing can reach, and returns true at
    // the first pair closer than strike. With 16-pixel tiles, strike is 24 × 3 / 4 = 18 pixels.
    const int arm = (b.batLength * tw) >> 2;
    const std::int64_t strike = (std::int64_t{tw} + (tw >> 1)) * 3 / 4;
    // Where the character can be met: its fall from the drop point down
    // past the lowest point of the bat, the hanging point over a whole
    // cycle, or the trampoline's bounce from the drop point up to its top.
    std::vector<Point> waits;
    if (b.dropMode == FALL) {
        // A falling character is sampled every 2 pixels, from the drop point down to the bat's
        // lowest reach plus the strike distance.
        const std::int64_t lowest = std::int64_t{px(b.batPivotY)} + arm + strike;
        for (std::int64_t y = b.dropY; y <= lowest; y += 2) waits.push_back({b.dropX, FixedMath::wrap(y)});
    } else if (b.dropMode == TRAMPOLINE) {
        // The bounce height comes from kTrampolineThrow and the tile height. Samples run up from
        // dropY by that height, every 2 pixels.
        const std::int64_t top = std::int64_t{kTrampolineThrow} * kTrampolineThrow / 16 * (std::int64_t{th} * 0x1800) >> 32;
        for (std::int64_t y = std::int64_t{b.dropY} - top; y <= b.dropY; y += 2) waits.push_back({b.dropX, FixedMath::wrap(y)});
    } else {
        // A hanging character is sampled at all 256 swing angles.
        for (int angle = 0; angle < 256; ++angle) waits.push_back(holdPointAt(b, tw, th, angle));
    }
    // The tip turns from rest by kick^2 x 512 / brake angle steps and back;
    // FIRE can be timed to meet the character anywhere on its way, but a
    // quarter of the striking distance is kept for the bat's speed.
    const std::int64_t turn = std::min<std::int64_t>(256, std::int64_t{b.batKick} * b.batKick * 512 / std::max(1, b.batBrake));
    for (std::int64_t a = b.batRestAngle - turn; a <= b.batRestAngle; ++a) {
        const Point tip = tipAt(b, arm, FixedMath::shl(static_cast<int>(a), 16));
        for (const Point& w : waits)
            if (square(std::int64_t{tip.x} - w.x) + square(std::int64_t{tip.y} - w.y) < square(strike)) return true;
    }
    return false;
}

void SwingStage::updateIdle(Game& game, int dt) {
    // The idle animation plays only after kIdleAfterMs without activity. When it is done, it goes
    // back to frame 0 and the next of the five takes over at frame 0, wrapping from 4 to 0.
    // Resetting the clock makes the next one wait again.
    State& s = game.swing;
    s.idleClock += dt;
    if (s.idleClock <= kIdleAfterMs) return;
    SpriteSheet& idle = s.sprites[static_cast<std::size_t>(idleSlot(game))];
    idle.update(dt);
    if (!idle.isDone()) return;
    s.idleClock = 0;
    showFrame(idle, 0);
    s.idleIndex = s.idleIndex >= 4 ? 0 : s.idleIndex + 1;
    showFrame(s.sprites[static_cast<std::size_t>(idleSlot(game))], 0);
}

void SwingStage::comeIntoPlay(Game& game) {
    State& s = game.swing;
    auto& w = game.world;
    const auto& b = game.world.swing;
    // Places the character at the drop point, raised by half its height, and gives it a downward
    // speed: dropSpeed plus a random amount that takes dropSpread's sign, passed through
    // FixedMath::mul with 32.
    SpriteSheet& c = game.world.character.sprite;
    c.x = FixedMath::shl(b.dropX, 16);
    c.y = FixedMath::shl(b.dropY - c.getExtentY() / 2, 16);
    s.charVelX = 0;
    int r = w.random.next(std::abs(b.dropSpread));
    if (b.dropSpread < 0) r = -r;
    s.charVelY = FixedMath::mul(b.dropSpeed + r, 32);
    s.batted = s.hidden = s.firstBounceUsed = false;
    w.chaseInFlight = false;
    // Animations are set only when the sheet has more than HANGING of them. A pendulum hangs with
    // the -1 loop count; the other modes fall.
    if (c.getAnimationCount() > HANGING) {
        if (b.dropMode == PENDULUM) c.setAnimation(HANGING, -1, false);
        else c.setAnimation(FALLING, 1, false);
    }
    // A drop that left the map unstruck was not consumed, so its replacement takes no shot from
    // the queue.
    if (s.lastDropConsumed) {
        s.shotsLeft -= 1;
        s.lastDropConsumed = false;
    }
    // While walkTimer runs, stepCharacter holds the idle animation at frame 0.
    s.walkTimer = kWalkMs;
    s.targetTouched = false;
}

void SwingStage::stepCharacter(Game& game, int dt) {
    // Order matters: timers and respawn, bat start and swing, gravity and move, tip placement, the
    // hit test against the old and new places, targets, sparks and pose.
    State& s = game.swing;
    auto& w = game.world;
    const auto& b = game.world.swing;
    SpriteSheet& c = game.world.character.sprite;
    if (b.dropMode == TRAMPOLINE) s.trampoline.update(dt);
    if (!w.bonusLevel) updateIdle(game, dt);
    if (s.walkTimer >= 0) {
        s.idleClock = 0;
        showFrame(s.sprites[static_cast<std::size_t>(idleSlot(game))], 0);
        s.walkTimer -= dt;
    }
    if (s.respawnDelay >= 0) {
        s.idleClock = 0;
        showFrame(s.sprites[static_cast<std::size_t>(idleSlot(game))], 0);
        s.respawnDelay -= dt;
        if (s.respawnDelay < 0) comeIntoPlay(game);
    }
    if (s.batFreeze > 0) s.batFreeze -= dt;
    // A swing starts only in PLAY with the bat at rest. fireDown is cleared, so holding the key
    // gives one swing. The spin is batKick shifted by 13 in 16.16.
    if (s.swingPhase == PLAY && batAtRest(game) && s.fireDown) {
        s.batSpin = FixedMath::shl(b.batKick, 13);
        s.sprites[BASE_SWING].restart();
        s.fireDown = false;
        Popup::close(game);
    }
    swingBat(game, dt);

    // The old places of the character and tip are kept so hitTest can sample between them.
    const int oldX = c.x, oldY = c.y, oldTipX = s.batTipX, oldTipY = s.batTipY;
    w.character.prevX = oldX;
    w.character.prevY = oldY;
    int vyOld = s.charVelY;
    // Gravity: the vertical speed grows by FixedMath::mul(8, dt) each step.
    s.charVelY = FixedMath::add(s.charVelY, FixedMath::mul(8, dt));
    if (b.dropMode == TRAMPOLINE && c.y > FixedMath::shl(b.dropY, 16)) {
        c.y = FixedMath::shl(b.dropY, 16);
        s.charVelY = kTrampolineThrow;
        vyOld = -kTrampolineThrow;  // no vertical move in this step
        s.trampoline.setFrame(0);
    }
    // true means the drop ended (splat or out of the map) in this step, so no strike can follow.
    const bool ended = moveCharacter(game, dt, vyOld);
    placeTip(game);
    // Hits are tested only for a visible, unstruck character while the bat is away from rest.
    if (!ended && !s.hidden && !s.batted && !batAtRest(game)) hitTest(game, oldX, oldY, oldTipX, oldTipY);
    // Targets only meet a character in play.
    if (!s.hidden && !w.bonusLevel) touchTargets(game);
    if (!s.hidden && w.bonusLevel && s.batted) touchBonusObjects(game);
    // While a touched target's trail lasts, a spark appears every kSparkSpacingMs. A touch sets
    // sparkTimer to 0, so the first spark comes at once.
    if (s.targetTouched) {
        if (s.sparkTimer > 0) {
            s.sparkTimer -= dt;
        } else {
            GameWorld::spawnEffect(game, px(c.x), px(c.y), kSparkEffect);
            s.sparkTimer = kSparkSpacingMs;
        }
    }
    poseCharacter(game);
    // The chase camera flag holds only while a struck character is visible.
    w.chaseInFlight = s.batted && !s.hidden;
}

// The frame a hanging character shows follows the swing; a flying one
// faces the way it goes.
void SwingStage::poseCharacter(Game& game) {
    State& s = game.swing;
    SpriteSheet& c = game.world.character.sprite;
    // Needs more animations than FLYING_LEFT; otherwise the pose is left alone.
    if (s.hidden || c.getAnimationCount() <= FLYING_LEFT) return;
    const int mode = game.world.swing.dropMode;
    if (!s.batted && mode == PENDULUM) {
        // k folds the 0..255 angle into 0..128, giving frames 3 to 9 (showFrame clamps them). An
        // angle of 200 gives k = 55 and frame 55 / 19 + 3 = 5.
        const int k = s.swingAngle > 128 ? 255 - s.swingAngle : s.swingAngle;
        if (c.getAnimationIndex() != HANGING) c.setAnimation(HANGING, -1, false);
        showFrame(c, k / 19 + 3);
    } else if (!s.batted && mode == ROPE) {
        // The first half of the rope cycle steps through frames 1 to 6, and the other half shows
        // frame 0. An angle of 0 gives u = 64 and frame 3.
        const int u = (s.swingAngle + 64) & 255;
        if (c.getAnimationIndex() != BOBBING) c.setAnimation(BOBBING, -1, false);
        showFrame(c, u <= 128 ? u / 22 + 1 : 0);
    } else if (s.batted && (s.charVelX < 1) != s.facingLeft) {
        s.facingLeft = s.charVelX < 1;
        c.setAnimation(s.facingLeft ? FLYING_LEFT : FLYING_RIGHT, 100000, false);
    }
}

void SwingStage::swingBat(Game& game, int dt) {
    State& s = game.swing;
    const auto& b = game.world.swing;
    // While not frozen, the brake lowers the spin and the spin lowers the angle. The bat turns
    // away from rest, slows down, turns back, and is stopped at rest by the clamp below. A strike
    // freezes it for kHitFreezeMs.
    if (s.batFreeze < 1) {
        s.batSpin = FixedMath::add(s.batSpin, -FixedMath::mul(b.batBrake, dt));
        s.batAngle = FixedMath::add(s.batAngle, -FixedMath::mul(dt, s.batSpin));
    }
    // Back past the rest angle: the bat stops there.
    if ((s.batAngle >> 16) > b.batRestAngle) {
        s.batAngle = FixedMath::shl(b.batRestAngle, 16);
        s.batSpin = 0;
    }
}

bool SwingStage::moveCharacter(Game& game, int dt, int vyOld) {
    State& s = game.swing;
    auto& w = game.world;
    const auto& b = game.world.swing;
    SpriteSheet& c = game.world.character.sprite;
    // Per-step distances are the 16.16 speed scales times dt.
    const int stepX = static_cast<int>((std::int64_t{w.speedScaleX} * dt) >> 16);
    const int stepY = static_cast<int>((std::int64_t{w.speedScaleY} * dt) >> 16);
    int dx = FixedMath::mul(s.charVelX, stepX);
    // dy uses the mean of the old and new vertical speeds. With the trampoline's vyOld =
    // -kTrampolineThrow and charVelY = kTrampolineThrow, the mean is 0.
    int dy = FixedMath::mul(FixedMath::wrap((std::int64_t{s.charVelY} + vyOld) >> 1), stepY);
    // An unstruck hanging character is pinned to the hold point: both axes for a pendulum, y only
    // for a rope. kHangingSpeed gives strike a speed to turn into the new direction.
    if (!s.batted && (b.dropMode == PENDULUM || b.dropMode == ROPE)) {
        if (b.dropMode == PENDULUM) c.x = FixedMath::shl(s.holdX, 16);
        c.y = FixedMath::shl(s.holdY, 16);
        s.charVelX = 0;
        s.charVelY = kHangingSpeed;
        dx = dy = 0;
    }
    if (s.hidden) return false;
    // The contact normal and last tile are cleared before the sweep, so wallContact sees only this
    // step's contact.
    w.contactNormalX = w.contactNormalY = 0;
    w.lastTile = -1;
    // Only a struck character meets the walls, and not after a target touch.
    if (s.batted && !s.targetTouched) {
        // The box is half the radius on a side, with its corner inset by a quarter radius. Any
        // result other than FREE or EDGE is a contact. After a bounce, leaveMap still checks, but
        // the position does not move in this step.
        const int r = s.charRadius >> 1, inset = FixedMath::shl(s.charRadius >> 2, 16);
        const int res = TileCollision::sweep(game, c.x - inset, c.y - inset, r, r, dx, dy, TileCollision::SWING);
        if (res != TileCollision::FREE && res != TileCollision::EDGE) return wallContact(game, r) || leaveMap(game);
    }
    c.x = FixedMath::add(c.x, dx);
    c.y = FixedMath::add(c.y, dy);
    return leaveMap(game);
}

// A struck character at a wall: one bounce off a slope (off anything on a
// bonus level), otherwise a splat that ends the drop (true).
bool SwingStage::wallContact(Game& game, int r) {
    // Normals are in 256 units, and a slope has neither component at ±256. The bounce reflects the
    // speed as v - 2(v·n)n. The normal (-160,200) has length isqrt(65600) = 256, so the unit
    // vector is unchanged.
    State& s = game.swing;
    auto& w = game.world;
    const SpriteSheet& c = game.world.character.sprite;
    const int nx = w.contactNormalX, ny = w.contactNormalY;
    const bool slope = std::abs(nx) != 256 && std::abs(ny) != 256;
    // The contact point is the character's position plus the move the sweep allowed.
    const int atX = px(FixedMath::add(c.x, w.allowedMoveX)), atY = px(FixedMath::add(c.y, w.allowedMoveY));
    if (!s.firstBounceUsed && (w.bonusLevel || slope)) {
        s.firstBounceUsed = true;
        const std::int64_t len = std::max(1, FixedMath::isqrt(square(nx) + square(ny)));
        const std::int64_t ux = std::int64_t{nx} * 256 / len, uy = std::int64_t{ny} * 256 / len;
        const std::int64_t d = (((s.charVelX * ux) >> 8) + ((s.charVelY * uy) >> 8)) * 2;
        s.charVelX = FixedMath::wrap(s.charVelX - ((ux * d) >> 8));
        s.charVelY = FixedMath::wrap(s.charVelY - ((d * uy) >> 8));
        GameWorld::spawnImpactBurst(game, atX, atY);
        return false;
    }
    // The mark is moved r pixels against the normal's x sign.
    const int markX = atX - (nx >= 0 ? r : -r), markY = atY;
    // Tile codes up to 20 crumble and take no mark.
    if (w.lastTile <= 20) {
        // A breakable cell crumbles instead of taking a mark.
        GameWorld::spawnEffect(game, markX, markY, kCrumbEffect);
        GameWorld::spawnEffect(game, markX, markY, kPuffEffect);
    } else {
        // Takes the first free slot, where picture is 0; with none free, the splat leaves no mark.
        const auto free = std::find_if(s.decals.begin(), s.decals.end(), [](const Decal& d) { return d.picture == 0; });
        if (free != s.decals.end()) {
            int frame = 0;
            // The index of the exact matching normal becomes the frame, and no match gives picture
            // 1. The picture is 1 + frame, plus 8 for the second variant, and updateDecals reads
            // it back as (picture - 1) % 8. The normal (256,0) gives picture 7 or 15: frame 6,
            // which slides.
            for (int f = 1; f < 8; ++f)
                if (kMarkNormals[static_cast<std::size_t>(f)][0] == nx && kMarkNormals[static_cast<std::size_t>(f)][1] == ny) frame = f;
            *free = Decal{FixedMath::shl(markX, 16), FixedMath::shl(markY, 16), frame == 0 ? 1 : 1 + frame + 8 * w.random.next(2), 0};
        }
    }
    restartLabels(game);
    if (!w.bonusLevel) {
        // The flag is set whether or not the popup could show, so the hint is tried once.
        bool& explained = game.progress.progressFlags[static_cast<std::size_t>(kSplatHint.flag)];
        if (!explained) showHint(game, kSplatHint.text);
        explained = true;
    }
    s.dropRating = SPLAT;
    // A splat always takes a shot.
    endDrop(game, true);
    s.hidden = true;
    w.chaseInFlight = false;
    GameWorld::spawnImpactBurst(game, markX, markY);
    return true;
}

// Out of the map the drop ends (true): a struck character banks a launch.
bool SwingStage::leaveMap(Game& game) {
    // Outside means a negative coordinate or one past the map's pixel size, compared in 16.16 and
    // 64 bits.
    State& s = game.swing;
    auto& w = game.world;
    const SpriteSheet& c = game.world.character.sprite;
    const bool outside = c.x < 0 || std::int64_t{c.x} > (std::int64_t{w.mapPixelWidth} << 16) || c.y < 0 ||
                         std::int64_t{c.y} > (std::int64_t{w.mapPixelHeight} << 16);
    if (!outside) return false;
    s.hidden = true;
    w.chaseInFlight = false;
    restartLabels(game);
    // An unstruck drop passes consumed = false to endDrop, so no shot is lost. A struck one banks
    // a launch at index banked.
    if (!s.batted) {
        s.dropRating = NO_RATING;
    } else {
        game.launchBank.banked += 1;
        s.dropRating = s.targetTouched ? TARGET_OUT : OUT;
    }
    endDrop(game, s.batted);
    return true;
}

void SwingStage::placeTip(Game& game) {
    // Keeps the stored tip in step with the current bat angle.
    State& s = game.swing;
    const Point tip = tipAt(game.world.swing, s.batArm, s.batAngle);
    s.batTipX = tip.x;
    s.batTipY = tip.y;
}

// The bat's tip and the character are compared at five points of the
// step, from the old places towards the new ones.
void SwingStage::hitTest(Game& game, int oldX, int oldY, int oldTipX, int oldTipY) {
    // Samples run from 0/5 to 4/5 of the step. The character moves in 16.16, and the tip in pixels
    // rounded down: a tip move of -7 gives -91750 >> 16 = -2 per fifth, where -7 / 5 would give
    // -1.
    State& s = game.swing;
    const SpriteSheet& c = game.world.character.sprite;
    const std::int64_t charStepX = (std::int64_t{c.x} - oldX) / 5, charStepY = (std::int64_t{c.y} - oldY) / 5;
    const std::int64_t tipStepX = ((std::int64_t{s.batTipX} - oldTipX) * 65536 / 5) >> 16;
    const std::int64_t tipStepY = ((std::int64_t{s.batTipY} - oldTipY) * 65536 / 5) >> 16;
    const std::int64_t reach = std::int64_t{s.batReach} + s.charRadius;
    for (int i = 0; i < 5; ++i) {
        const std::int64_t x = oldX + i * charStepX, y = oldY + i * charStepY;
        const std::int64_t tipX = oldTipX + i * tipStepX, tipY = oldTipY + i * tipStepY;
        // The first sample closer than batReach + charRadius strikes at that sample's places, and
        // the test stops.
        if (square(tipX - (x >> 16)) + square(tipY - (y >> 16)) < square(reach)) {
            strike(game, FixedMath::wrap(x), FixedMath::wrap(y), FixedMath::wrap(tipX), FixedMath::wrap(tipY));
            return;
        }
    }
}

void SwingStage::strike(Game& game, int x, int y, int tipX, int tipY) {
    // A trampoline drop's bounce speed is replaced by kHangingSpeed, so every trampoline strike
    // starts from the same speed.
    State& s = game.swing;
    auto& w = game.world;
    const auto& b = game.world.swing;
    SpriteSheet& c = game.world.character.sprite;
    if (b.dropMode == TRAMPOLINE) {
        s.charVelX = 0;
        s.charVelY = kHangingSpeed;
    }
    // The new speed is the old one scaled by batPower percent, pointed from the tip towards the
    // character with a 256-scale unit vector. For (3,-4) and speed 1000, the vector is (153,-204)
    // and the velocity (597,-797).
    const std::int64_t speed = std::int64_t{FixedMath::approxDistance(s.charVelX, s.charVelY)} * b.batPower / 100;
    const std::int64_t ex = std::int64_t{px(x)} - tipX, ey = std::int64_t{px(y)} - tipY;
    const std::int64_t len = std::max<std::int64_t>(1, FixedMath::isqrt(square(ex) + square(ey)));
    s.charVelX = FixedMath::wrap(((ex * 256) / len * speed) >> 8);
    s.charVelY = FixedMath::wrap(((ey * 256) / len * speed) >> 8);
    c.x = x;
    c.y = y;
    s.batTipX = tipX;
    s.batTipY = tipY;
    s.batted = true;
    // The spin stops and the bat freezes for kHitFreezeMs; after that the brake brings it back to
    // rest.
    s.batSpin = 0;
    s.facingLeft = s.charVelX <= 0;
    if (c.getAnimationCount() > FLYING_LEFT) c.setAnimation(s.facingLeft ? FLYING_LEFT : FLYING_RIGHT, 100000, false);
    s.batFreeze = kHitFreezeMs;
    GameWorld::spawnEffect(game, px(x), px(y), kStrikeEffect);
    ScreenEffects::shake(game, 5, 5, 5);
    playHitSound(game);
    w.chaseInFlight = true;
}

// Touching a target hands its power-up to the launch the character will
// bank next.
void SwingStage::touchTargets(Game& game) {
    // The character's box is 2r on a side. Power-ups go to index banked, the launch the character
    // banks if it leaves the map. An aim is 2 with kUnlockDoubleAim and 1 without it.
    State& s = game.swing;
    auto& w = game.world;
    const auto& b = game.world.swing;
    const SpriteSheet& c = game.world.character.sprite;
    const int r = s.charRadius, cx = px(c.x), cy = px(c.y);
    LaunchBank& bank = game.launchBank;
    const auto at = static_cast<std::size_t>(std::max(0, bank.banked));
    if ((w.unlocks & kUnlockSmashTarget) &&
        GameWorld::boxHitsSprite(cx - r, cy - r, 2 * r, 2 * r, b.smashTargetX, b.smashTargetY, s.sprites[SMASH_TARGET])) {
        GameWorld::spawnEffect(game, b.smashTargetX, b.smashTargetY, kTargetEffect);
        s.targetTouched = true;
        s.sparkTimer = 0;
        if (at < bank.smash.size()) bank.smash[at] = 1;
    }
    if ((w.unlocks & kUnlockAimTarget) && GameWorld::boxHitsSprite(cx - r, cy - r, 2 * r, 2 * r, b.aimTargetX, b.aimTargetY, s.aimTarget)) {
        GameWorld::spawnEffect(game, b.aimTargetX, b.aimTargetY, kTargetEffect);
        s.targetTouched = true;
        if (at < bank.aims.size()) bank.aims[at] = (w.unlocks & kUnlockDoubleAim) ? 2 : 1;
        s.sparkTimer = 0;
    }
}

// On a bonus level a struck character breaks the bonus objects it meets.
void SwingStage::touchBonusObjects(Game& game) {
    // Every slot is checked, so several overlapping bonus objects break in the same step.
    const State& s = game.swing;
    auto& w = game.world;
    const SpriteSheet& c = game.world.character.sprite;
    const int r = s.charRadius, cx = px(c.x), cy = px(c.y);
    for (int slot = 0; slot < GameWorld::kObjectSlots; ++slot) {
        const auto& o = w.objects[static_cast<std::size_t>(slot)];
        if (o && o->kind == GameWorld::BONUS && GameWorld::boxHitsSprite(cx - r, cy - r, 2 * r, 2 * r, px(o->x), px(o->y), *o))
            GameWorld::destroyObject(game, slot);
    }
}

void SwingStage::endDrop(Game& game, bool consumed) {
    // Clearing every placed bonus object moves a bonus level to its results, whatever shots are
    // left.
    State& s = game.swing;
    auto& w = game.world;
    if (w.bonusLevel && GameWorld::destroyedBonus(game) == GameWorld::placedBonus(game)) s.swingPhase = BONUS_PENDING;
    // The last shot is consumed: a normal level with nothing banked fails, and otherwise the stage
    // waits for the crash stage or shows bonus results. No respawn follows.
    if (s.shotsLeft == 0 && consumed) {
        if (game.launchBank.banked == 0 && !w.bonusLevel) {
            buildFailPanel(game);
            s.swingPhase = FAILED;
        } else {
            s.swingPhase = w.bonusLevel ? BONUS_PENDING : END_WAIT;
        }
        return;
    }
    // Otherwise the next drop appears after kRespawnMs, and consumed decides whether it takes a
    // shot.
    s.respawnDelay = kRespawnMs;
    s.lastDropConsumed = consumed;
}

void SwingStage::buildFailPanel(Game& game) {
    State& s = game.swing;
    // phaseTimer is reset so that FIRE can answer only once this panel's prompt shows.
    ResultsPanel::build(game, s.failPanel, {game.resources->text(kFailText).value_or("")}, ResultsPanel::kRetryPromptText,
                        kCommandRetry, kCommandLevels);
    s.phaseTimer = 0;
    s.failPanel.reset(game);
}

void SwingStage::showBonusResults(Game& game) {
    // Three stars show the perfect text in place of the plain result; the count line sets
    // destroyed objects against bonusGoal.
    State& s = game.swing;
    ResultsPanel::build(game, s.resultsPanel,
                        {bonusStars(game) == 3 ? s.perfectText : s.resultText,
                         ResultsPanel::countLine(game, kBubblesText, GameWorld::destroyedBonus(game), s.bonusGoal),
                         ResultsPanel::scoreLine(game, kScoreText, bonusScore(game))},
                        ResultsPanel::kContinuePromptText, kCommandOk, -1);
    s.pearls = GameWorld::makeSprite(game, ResultsPanel::kPearlsSprite, false);
    s.panelTimer = 0;
}

void SwingStage::updateDecals(Game& game, int dt) {
    // Only wall marks (frames 2 and 6) move. A slide's speed grows, but is held at 10000 between
    // 10000 and 80000. A mark at or below the drop row stops. An empty cell behind it (inside the
    // map, not in an edge column) sets 160000, and from then on the mark falls faster each step. A
    // mark below the map frees its slot.
    State& s = game.swing;
    const auto& w = game.world;
    const int tw = std::max(1, w.tileWidth), th = std::max(1, w.tileHeight);
    for (Decal& d : s.decals) {
        const int frame = (d.picture - 1) % 8;
        if (d.picture == 0 || (frame != 2 && frame != 6)) continue;
        d.speed = FixedMath::add(d.speed, FixedMath::mul(4, dt));
        if (d.speed > 10000 && d.speed < 80000) d.speed = 10000;
        if (d.speed < 160000) {
            const int col = px(d.x) / tw, row = px(d.y) / th;
            if (row >= game.world.swing.dropY / th) d.speed = 0;
            if (col > 0 && col < w.mapCols - 1 && row >= 0 && row < w.mapRows && world::TileRules::isEmptyCode(TileCollision::tileAt(game, col, row)))
                d.speed = 160000;  // off its wall: it falls
        } else if (d.speed > 160000) {
            d.speed = FixedMath::add(d.speed, FixedMath::mul(30, dt));
        }
        d.y = FixedMath::add(d.y, FixedMath::mul(d.speed >> 4, dt));
        if (px(d.y) > w.mapPixelHeight) d = Decal{};
    }
}

void SwingStage::restartLabels(Game& game) {
    State& s = game.swing;
    // The three labels start again from frame 0 whenever a drop ends.
    for (int slot : {LABEL_1, LABEL_2, LABEL_3}) showFrame(s.sprites[static_cast<std::size_t>(slot)], 0);
}

void SwingStage::playHitSound(Game& game) {
    // Bit 0x8000 of the next random step picks the sound. Nothing plays with the effects volume at
    // 0.
    const bool second = (game.world.random.step() & 0x8000) != 0;
    if (SoundPlayer::getEffectsVolume(game) != 0) SoundPlayer::playEffect(game, second ? kHitSoundB : kHitSoundA);
}

// ---- keys ----

void SwingStage::key(Game& game, int code, int type) {
    // The panels see every key first. Commands are handled and return; keypad keys map to held
    // bits, and any other digit is ignored.
    State& s = game.swing;
    if (s.swingPhase == FAILED) s.failPanel.handleKey(game, code, type);
    else if (s.swingPhase == BONUS_RESULTS) s.resultsPanel.handleKey(game, code, type);
    if (type == GameMidlet::KEY_COMMAND) {
        if (s.swingPhase == FAILED && code == kCommandRetry) {
            MainCanvas::clearSoftkeys(game);
            MainCanvas::setSoftkey(game, kCommandPause, 0);
            startSwing(game);
            s.heldBits &= ~kHeldFire;
        } else if (s.swingPhase == FAILED && (code == kCommandLevels || code == kCommandBack)) {
            MainCanvas::clearSoftkeys(game);
            MainCanvas::setSoftkey(game, kCommandPause, 0);
            request(game, Stage::Request::LEVEL_SELECT);
        } else if (s.swingPhase == BONUS_RESULTS && code == kCommandOk) {
            // Sets fireDown, which update turns into LEVEL_END once the panel can answer.
            s.fireDown = true;
        } else if (s.swingPhase == BONUS_RESULTS && code == kCommandReopen) {
            // Shows the panel again from its start.
            s.panelTimer = s.resultsTimer = 0;
        } else if (s.swingPhase != FAILED && s.swingPhase != BONUS_RESULTS && code == kCommandPause) {
            request(game, Stage::Request::PAUSE);
        }
        return;
    }
    int digit = MainCanvas::keyToDigit(game, code);
    int bit = 0;
    switch (digit) {
        case '5': bit = kHeldFire; break;
        case '2': bit = kHeldUp; break;
        case '4': bit = kHeldLeft; break;
        case '6': bit = kHeldRight; break;
        case '8': bit = kHeldDown; break;
        default: return;
    }
    if (type == GameMidlet::KEY_PRESSED) {
        s.heldBits |= bit;
        // fireDown is set only on a press. stepCharacter and update clear it when they use it, so
        // one press gives one action.
        if (bit == kHeldFire) s.fireDown = true;
    } else if (type == GameMidlet::KEY_RELEASED) {
        s.heldBits &= ~bit;
        if (bit == kHeldFire) s.fireDown = false;
    }
}

void SwingStage::pointer(Game& game, int type) {
    // A left click is FIRE: it swings the bat and answers the panels.
    if (type == GameMidlet::POINTER_PRESS) key(game, kFireKey, GameMidlet::KEY_PRESSED);
    else if (type == GameMidlet::POINTER_RELEASE) key(game, kFireKey, GameMidlet::KEY_RELEASED);
}

// Drawing is left to SwingPainter, which reads this stage's state.
void SwingStage::paint(Game& game, javax::microedition::lcdui::Graphics& g) { SwingPainter::paint(game, g); }

}  // namespace game::stage
