/*
 * Runs the crash stage of one level alone, as an application the emulator builds by class name.
 * The first tick calls open, which loads settings, images, fonts, commands and saved progress,
 * applies the environment's overrides, then calls bank to fill the launch bank and rewind the
 * setup state. Each later tick runs one CrashStage setup step until the last one, then enters the
 * stage and feeds it fixed steps built from frame times. After every tick, handle takes the
 * stage's request: a level end saves and prints the outcome, it or a swing-stage request re-banks
 * and so restarts the stage, and level select or pause quits.
 */
#include "game/stage/CrashView.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "TarvokinEmu/MIDletRegistry.h"
#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/save/SavedGame.h"
#include "game/stage/CrashPainter.h"
#include "game/stage/CrashStage.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "platform/Console.h"

namespace game::stage {

using javax::microedition::lcdui::Graphics;
using world::GameWorld;

namespace {

constexpr int kLoadingColour = 0xFFBA56;

// The whole value must parse, or the fallback is returned, as it is when the variable is unset or
// empty. Base 0 also reads hex and octal prefixes: "0x1F" gives 31 and "12abc" gives the fallback.
// The result is clamped to ±1000000 before it is narrowed to int.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 0);
    return end && *end == '\0' ? static_cast<int>(std::clamp<long>(n, -1000000, 1000000)) : fallback;
}

// An unset or empty variable gives an empty list. Items are not checked, so a blank or non-numeric
// item reads as 0: "1,,2" gives {1, 0, 2}.
std::vector<int> envList(const char* name) {
    std::vector<int> out;
    const char* v = std::getenv(name);
    if (!v) return out;
    std::stringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(static_cast<int>(std::strtol(item.c_str(), nullptr, 0)));
    return out;
}

}  // namespace

// The factory lets the emulator create a fresh CrashView from kClassName.
void CrashView::registerClass() {
    TarvokinEmu::MIDletRegistry::registerClass(kClassName, [] { return std::make_shared<CrashView>(); });
}

void CrashView::onLifecycle(int event) {
    // Clearing opened_ makes the next tick run open again, which reloads progress and re-banks the
    // launches.
    if (event == LIFECYCLE_STARTED) opened_ = false;
}

void CrashView::onKey(int key, int type) {
    // Keys that arrive during loading are dropped.
    if (!ready_) return;
    CrashStage::key(game(), key, type);
}

void CrashView::onPointer(int, int, int type) {
    if (ready_) CrashStage::pointer(game(), type);
}

// The game's fonts, commands and saved progress, as the boot and data
// loaders leave them.
void CrashView::open() {
    opened_ = true;
    // Read with base 0 and cut to 32 bits. Without the variable the world keeps the seed it
    // already has.
    if (const char* seed = std::getenv("TIDEPOOL_SEED")) game().world.random.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0));
    if (auto settings = SavedGame::loadSettings()) SavedGame::applySettings(game(), *settings);
    SpriteSheet::initImages(game());
    Brindle::createFonts(game());
    Brindle::createFrameSprite(game());
    struct Command {
        int command, text, priority;
    };
    // Each entry gives a stage command its text id and softkey priority.
    for (const Command c : {Command{CrashStage::kCommandConfirm, 44, 0}, {CrashStage::kCommandPause, 51, 2},
                            {CrashStage::kCommandRetry, 42, 0}, {CrashStage::kCommandLevels, 105, 2}})
        MainCanvas::defineCommand(game(), c.command, c.text, c.priority);
    auto& p = game().progress;
    p = SavedGame::loadProgress();
    // The level is clamped into 1..kLevels, so TIDEPOOL_LEVEL=40 plays the last level and 0 plays
    // the first.
    p.selectedLevel = std::clamp(envInt("TIDEPOOL_LEVEL", 1), 1, format::Progress::kLevels);
    // Without the variable the saved mask stays, and either way only its low nine bits are kept.
    p.unlockMask = envInt("TIDEPOOL_UNLOCKS", p.unlockMask) & 0x1FF;
    auto& grade = p.levelGrade[static_cast<std::size_t>(p.selectedLevel)];
    // The selected level's grade is raised to at least 1, and a higher saved grade stays as it is.
    grade = std::max(grade, 1);
    bank();
}

// The launches the swing stage would have banked.
void CrashView::bank() {
    LaunchBank& b = game().launchBank;
    b.banked = std::max(envInt("TIDEPOOL_LAUNCHES", kDefaultLaunches), 0);
    // Both vectors hold one entry more than there are banked launches, all starting at 0.
    b.smash.assign(static_cast<std::size_t>(b.banked) + 1, 0);
    b.aims.assign(static_cast<std::size_t>(b.banked) + 1, 0);
    // Indices outside 0..banked-1 are ignored, and a repeated index only sets the same flag again.
    for (int i : envList("TIDEPOOL_SMASH"))
        if (i >= 0 && i < b.banked) b.smash[static_cast<std::size_t>(i)] = 1;
    const auto aims = envList("TIDEPOOL_AIMS");
    // Aims are copied by position and negatives become 0. With 3 launches, "1,-2,2,4,5" gives {1,
    // 0, 2, 4}, because the vector's extra slot takes the fourth value and the fifth is dropped.
    for (std::size_t i = 0; i < aims.size() && i < b.aims.size(); ++i) b.aims[i] = std::max(aims[i], 0);
    // Rewinding setup to step 0 and clearing ready_ makes the following ticks load and enter the
    // stage again. With lastPhase_ back at -1, the first phase is printed again.
    setupStep_ = 0;
    pendingMs_ = 0;
    ready_ = false;
    lastPhase_ = -1;
}

void CrashView::handle() {
    auto& p = game().progress;
    const auto& s = game().crash;
    // takeRequest hands over a filed request only once, so each request is handled a single time.
    // NONE, CRASH_STAGE and any other request fall through to nothing.
    switch (CrashStage::takeRequest(game())) {
        case Stage::Request::LEVEL_END: {
            // levelEnd folds the stage's result, grade and score into the progress before it is
            // saved.
            const auto end = SavedGame::levelEnd(p, s.level, s.requestResult, s.grade, s.score);
            const bool saved = SavedGame::saveProgress(game(), p);
            platform::Console::println("level " + std::to_string(s.level) + " ended: result " + std::to_string(s.requestResult) + ", stars " +
                                       std::to_string(s.grade) + ", score " + std::to_string(s.score) + (end.nextLevelOpened ? ", next level opened" : "") +
                                       (saved ? ", saved" : ", not saved"));
            bank();
            break;
        }
        case Stage::Request::SWING_STAGE: bank(); break;
        case Stage::Request::LEVEL_SELECT:
        // Both requests end the application instead of showing a menu.
        case Stage::Request::PAUSE: destroyApp(false); break;
        default: break;
    }
}

void CrashView::tick(int frameMs) {
    if (!opened_) open();
    if (!ready_) {
        // The post-increment passes steps 0, 1, 2, and so on, one per tick. enter runs only on the
        // tick whose step reports it was the last.
        ready_ = CrashStage::setupStep(game(), setupStep_++);
        if (ready_) CrashStage::enter(game(), false);
        redrawRequested = true;
        // The goal may be set for trying the results on any map.
        if (ready_ && std::getenv("TIDEPOOL_TARGET")) {
            auto& w = game().world;
            // If the variable is set but not a number, the map's target count stays. Either way
            // the goal follows the count.
            w.targetCount = std::max(envInt("TIDEPOOL_TARGET", w.targetCount), 0);
            game().crash.goalCount = w.targetCount;
        }
    } else {
        // Steps as the game's state machine takes them.
        pendingMs_ = std::min(pendingMs_ + std::max(frameMs, 0), 1 << 20);
        // With 16 ms frames, 16 pending gives no step and 32 gives a step of 32 and empties it.
        // With 500 pending, the step is 200 and the rest is dropped.
        if (const int dt = Stage::takeStep(pendingMs_); dt > 0) CrashStage::update(game(), dt);
    }
    const int phase = game().crash.phase;
    // Because lastPhase_ starts at -1, the first phase after setup is always printed.
    if (ready_ && phase != lastPhase_) {
        platform::Console::println("crash phase " + std::to_string(phase));
        lastPhase_ = phase;
    }
    // Requests are checked during loading as well, on every tick.
    handle();
}

void CrashView::paintFrame(Graphics& g) {
    if (!ready_) {
        // The loading fill is painted only on ticks that ran a setup step, and each such request
        // is consumed by one paint.
        if (!redrawRequested) return;
        redrawRequested = false;
        g.setClip(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
        g.setColor(kLoadingColour);
        g.fillRect(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
        return;
    }
    CrashPainter::paint(game(), g);
}

}  // namespace game::stage
