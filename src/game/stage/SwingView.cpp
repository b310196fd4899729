/*
 * Runs one level's swing stage as a standalone application. The level, unlock mask and an optional
 * random seed come from TIDEPOOL_ environment variables, and the first tick loads pictures and
 * fonts before restart() resets the progress and the stage state. Each tick runs one setup step
 * until the stage is ready, then steps the stage with a clamped frame time and turns the request
 * the stage files into an ended screen with a summary line. While ended, FIRE restarts from a
 * fresh stage and the quit key or command leaves; paintFrame draws the stage under a caption bar.
 */
#include "game/stage/SwingView.h"

#include <algorithm>
#include <cstdlib>

#include "TarvokinEmu/MIDletRegistry.h"
#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/audio/SoundPlayer.h"
#include "game/save/SavedGame.h"
#include "game/stage/SwingStage.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/Popup.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Font.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "platform/Console.h"

namespace game::stage {

using javax::microedition::lcdui::Font;
using javax::microedition::lcdui::Graphics;
using world::GameWorld;

namespace {

// The commands the stage shows, with their label texts and priorities.
constexpr int kCommands[][3] = {{SwingStage::kCommandPause, 51, 2}, {SwingStage::kCommandRetry, 42, 0},
                                {SwingStage::kCommandLevels, 105, 2}, {SwingStage::kCommandOk, 44, 0}};
// Indexed by the world's drop mode 0..3; tick shows "?" for any other value.
constexpr const char* kModeNames[] = {"falling", "pendulum", "rope", "trampoline"};
constexpr int kCommandQuit = 7, kQuitText = 50;

// strtol with base 0 takes decimal, 0x hex or leading-0 octal, so TIDEPOOL_UNLOCKS=0x30 works; an
// unset or blank variable gives the fallback, and parsing stops at the first character that is not
// part of the number.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<int>(std::strtol(v, nullptr, 0)) : fallback;
}

}  // namespace

void SwingView::registerClass() {
    TarvokinEmu::MIDletRegistry::registerClass(kClassName, [] { return std::make_shared<SwingView>(); });
}

// Commands are defined once, when the application starts; which of them show as softkeys is set
// later by the stage and by finish().
void SwingView::onLifecycle(int event) {
    if (event != LIFECYCLE_STARTED) return;
    for (const auto& c : kCommands) MainCanvas::defineCommand(game(), c[0], c[1], c[2]);
    MainCanvas::defineCommand(game(), kCommandQuit, kQuitText, 2);
}

void SwingView::onKey(int key, int type) {
    // Checked before anything else so that key 27 or the quit command leaves in every state,
    // loading and ended included.
    if ((type == KEY_PRESSED && key == 27) || (type == KEY_COMMAND && key == kCommandQuit)) {
        destroyApp(false);
        return;
    }
    // Once ended, only a key that maps to FIRE ('5') restarts and every other key is dropped;
    // before loading finishes, no key reaches the stage.
    if (ended_) {
        if (type == KEY_PRESSED && MainCanvas::keyToDigit(game(), key) == '5') restart();
        return;
    }
    if (running_) SwingStage::key(game(), key, type);
}

void SwingView::open() {
    opened_ = true;
    // A level outside 1..kLevels is clamped, e.g. 0 becomes 1.
    level_ = std::clamp(envInt("TIDEPOOL_LEVEL", kDefaultLevel), 1, format::Progress::kLevels);
    unlocks_ = envInt("TIDEPOOL_UNLOCKS", 0);
    game().newWorld();
    // Set after newWorld so it replaces the new world's seed; parsed like envInt but unsigned.
    if (const char* seed = std::getenv("TIDEPOOL_SEED"); seed && *seed)
        game().world.random.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 0));
    // A picture failure is only printed, so the view still starts without its pictures.
    try {
        SpriteSheet::initImages(game());
    } catch (const std::exception& e) {
        platform::Console::println(std::string("pictures: ") + e.what());
    }
    Brindle::createFonts(game());
    Popup::create(game());
    Brindle::createFrameSprite(game());
    restart();
}

void SwingView::restart() {
    auto& progress = game().progress;
    // Each run starts from default progress with only the chosen level, its unlocks and a grade of
    // 1 set, and with an empty stage State, so setupStep builds the level afresh.
    progress = SavedGame::defaultProgress();
    progress.selectedLevel = level_;
    progress.unlockMask = unlocks_;
    progress.levelGrade[static_cast<std::size_t>(level_)] = 1;
    game().swing = {};
    MainCanvas::clearSoftkeys(game());
    // With setupStep_ back at 0 and running_ false, the next tick starts loading from step 0.
    setupStep_ = 0;
    running_ = ended_ = false;
    outcome_.clear();
}

void SwingView::finish(const std::string& what) {
    platform::Console::println(what);
    // outcome_ replaces the caption in paintFrame, and the softkeys are cut down to quit alone.
    outcome_ = what + "   fire: again   esc: quit";
    ended_ = true;
    running_ = false;
    MainCanvas::clearSoftkeys(game());
    MainCanvas::setSoftkey(game(), kCommandQuit, 0);
}

void SwingView::tick(int frameMs) {
    // Opening waits for the first tick rather than happening at construction.
    if (!opened_) open();
    redrawRequested = true;
    if (ended_) return;
    if (!running_) {
        // One loading step a frame, as the game's loading screen runs them.
        if (!SwingStage::setupStep(game(), setupStep_++)) return;
        running_ = true;
        SwingStage::enter(game(), false);
        SoundPlayer::playMusic(game(), SoundPlayer::kSwingMusic);
        const auto& w = game().world;
        const int mode = w.swing.dropMode;
        caption_ = "level " + std::to_string(level_) + (w.bonusLevel ? " (bonus)" : "") + " - " +
                   (mode >= 0 && mode <= 3 ? kModeNames[mode] : "?") + "   fire: swing   esc: quit";
    }
    // The frame time is clamped to 1..200 ms, so a 900 ms stall moves the stage on by only 200 ms.
    SwingStage::update(game(), std::clamp(frameMs, 1, 200));
    // takeRequest hands back each request once, so finish runs once per request; NONE falls
    // through to default.
    switch (SwingStage::takeRequest(game())) {
        case Stage::Request::CRASH_STAGE: finish("swing stage ended with " + SwingStage::bankedLaunches(game())); break;
        case Stage::Request::LEVEL_END:
            finish("bonus level ended: " + std::to_string(GameWorld::destroyedBonus(game())) + " of " + std::to_string(GameWorld::placedBonus(game())) +
                   " bonus objects, " + std::to_string(SwingStage::bonusStars(game())) + " stars, score " + std::to_string(SwingStage::bonusScore(game())));
            break;
        case Stage::Request::LEVEL_SELECT: finish("swing stage left for the level select"); break;
        // The view has no pause menu: its softkey leaves the view.
        case Stage::Request::PAUSE: destroyApp(false); break;
        default: break;
    }
}

void SwingView::paintFrame(Graphics& g) {
    if (!redrawRequested) return;
    redrawRequested = false;
    g.setClip(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
    // While setup steps are still running, only the loading colour is shown.
    if (!running_ && !ended_) {
        g.setColor(PanelWindow::kLoadingColour);
        g.fillRect(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
        return;
    }
    SwingStage::paint(game(), g);
    // The painter may leave its own clip, so the full-screen clip is set again before the caption
    // bar.
    g.setClip(0, 0, MainCanvas::kScreenWidth, MainCanvas::kScreenHeight);
    g.setFont(Font::getFont(Font::FACE_SYSTEM, Font::STYLE_PLAIN, Font::SIZE_MEDIUM));
    g.setColor(0x1B1B2F);
    // A 22-pixel bar across the top holds the caption, or the outcome once the stage has ended.
    g.fillRect(0, 0, MainCanvas::kScreenWidth, 22);
    g.setColor(0xFFFFFF);
    g.drawString(ended_ ? outcome_ : caption_, 6, 3, Graphics::TOP | Graphics::LEFT);
}

}  // namespace game::stage
