/*
 * Tests the canvas's input path, its softkeys and its frame timing against a midlet that only
 * records what it is given. HookRecorder turns the lifecycle, key and pointer hooks into text
 * lines in one log and keeps every tick interval, so a test compares the whole log as one string.
 * Spine gives each test a scratch working directory and clears the emulator's class state before
 * and after. Key and pointer events sent to the canvas are queued and reach the hooks only when
 * deliverInput runs, so each test calls it before reading the log. defineLabels writes the
 * language pack and the commands that the softkey tests rely on.
 */
#include "game/MainCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TarvokinEmu/Emulator.h"
#include "game/Game.h"
#include "game/GameFont.h"
#include "game/GameMidlet.h"
#include "game/format/PackFile.h"
#include "platform/Clock.h"

namespace {

using game::GameMidlet;
using game::MainCanvas;
using game::format::PackFile;
using game::format::TextEntry;

// Records hook calls as text.
class HookRecorder final : public GameMidlet {
public:
    void resetFrameClock() override {}
    // Every logged line ends in a newline, so an expected log is the lines joined with nothing
    // between them: "life e", "key code type", "ptr x y type".
    void onLifecycle(int e) override { log += "life " + std::to_string(e) + "\n"; }
    void onKey(int k, int t) override { log += "key " + std::to_string(k) + " " + std::to_string(t) + "\n"; }
    void onPointer(int x, int y, int t) override {
        log += "ptr " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(t) + "\n";
    }
    void paintFrame(javax::microedition::lcdui::Graphics&) override {}
    // Ticks are kept in arrival order; the frame-time test reads only the last one.
    void tick(int ms) override { ticks.push_back(ms); }
    std::string log;
    std::vector<int> ticks;
};

// Every character is 10 pixels wide; the font is 12 high.
class FixedFont final : public game::GameFont {
public:
    // The pointer test expects a softkey bar 16 high with the default height of 12.
    explicit FixedFont(int h = 12) : h_(h) {}
    int height() const override { return h_; }
    // Width counts bytes of the view, so "Back" and "Menu" are each 40 pixels.
    int stringWidth(std::string_view t) const override { return 10 * static_cast<int>(t.size()); }
    void drawString(javax::microedition::lcdui::Graphics&, std::string_view, int, int, int) const override {}

private:
    int h_;
};

class Spine : public ::testing::Test {
protected:
    void SetUp() override {
        TarvokinEmu::Emulator::resetClassState();
        oldDir_ = std::filesystem::current_path();
        // The directory is named only by the process id, so every test in one run reuses the same
        // path; TearDown removes it each time.
        dir_ = std::filesystem::temp_directory_path() / ("spine-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        game_ = std::make_shared<HookRecorder>();
    }
    void TearDown() override {
        // The midlet is released before the emulator state is cleared and the old directory is
        // restored.
        game_.reset();
        TarvokinEmu::Emulator::resetClassState();
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
    }
    void writePack(const std::string& name, const std::vector<std::vector<std::uint8_t>>& entries) {
        auto bytes = PackFile::write(entries);
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    }
    MainCanvas& canvas() { return *game_->game().canvas.canvas.get(); }
    void defineLabels() {
        // The entries are indexed from 0, so label 2 is "Go", 3 is "Back" and 4 is "Menu". The
        // calls below give command 1 "Go" with priority 0, 7 "Back" with priority 2, 9 "Menu" with
        // priority 2 and 14 "Go" with priority 0.
        writePack("l0_0", {TextEntry::encode("zero"), TextEntry::encode("English"), TextEntry::encode("Go"),
                           TextEntry::encode("Back"), TextEntry::encode("Menu")});
        MainCanvas::defineCommand(game_->game(), 1, 2, 0);
        MainCanvas::defineCommand(game_->game(), 7, 3, 2);
        MainCanvas::defineCommand(game_->game(), 9, 4, 2);
        MainCanvas::defineCommand(game_->game(), 14, 2, 0);
    }
    std::filesystem::path oldDir_, dir_;
    std::shared_ptr<HookRecorder> game_;
};

TEST_F(Spine, HeldKeysAndTheirReleaseOnPause) {
    // Presses -1, 65 and -3 followed by a release of 65 should leave -1 and -3 held, in the order
    // they were pressed.
    canvas().keyPressed(-1);
    canvas().keyPressed(65);
    canvas().keyPressed(-3);
    canvas().keyReleased(65);
    EXPECT_TRUE(game_->game().canvas.heldKeys.empty());  // input waits for the frame thread
    MainCanvas::deliverInput(game_->game());
    EXPECT_EQ(game_->game().canvas.heldKeys, (std::vector<int>{-1, -3}));
    // Pressing 50 twice adds no second hold that would need a second release.
    canvas().keyPressed(50);
    canvas().keyPressed(50);
    canvas().keyReleased(50);  // one release removes both
    MainCanvas::deliverInput(game_->game());
    EXPECT_EQ(game_->game().canvas.heldKeys, (std::vector<int>{-1, -3}));
    game_->log.clear();
    // Pausing logs lifecycle event 0, then a type-1 key for each held key in press order, and
    // leaves nothing held with heldTop at -1.
    game_->pauseApp();
    EXPECT_EQ(game_->log, "life 0\nkey -1 1\nkey -3 1\n");
    EXPECT_TRUE(game_->game().canvas.heldKeys.empty());
    EXPECT_EQ(game_->game().canvas.heldTop, -1);
    game_->log.clear();
    game_->pauseApp();  // already paused: nothing
    EXPECT_EQ(game_->log, "");
}

TEST_F(Spine, SoftkeysNeverArriveAsPlainKeys) {
    // With no commands set, the softkey codes -6 and -7 are swallowed for press, release and
    // repeat alike.
    canvas().keyPressed(-6);  // both softkeys empty: nothing at all
    canvas().keyPressed(-7);
    canvas().keyReleased(-6);
    canvas().keyRepeated(-7);
    MainCanvas::deliverInput(game_->game());
    EXPECT_EQ(game_->log, "");
    defineLabels();
    // Command 7 has priority 2 and so takes the left side; pressing -6 then arrives as "key 7 3",
    // its release is swallowed, and a repeat of plain key 5 arrives with type 2.
    MainCanvas::setSoftkey(game_->game(), 7, 0);
    canvas().keyPressed(-6);
    canvas().keyReleased(-6);
    canvas().keyRepeated(5);
    MainCanvas::deliverInput(game_->game());
    EXPECT_EQ(game_->log, "key 7 3\nkey 5 2\n");
}

TEST_F(Spine, SoftkeySidesByPriority) {
    defineLabels();
    auto sides = [this] {
        auto& s = game_->game().canvas;
        return std::make_pair(s.leftCommand, s.rightCommand);
    };
    MainCanvas::setSoftkey(game_->game(), 1, 0);  // priority 0 with both empty: right
    EXPECT_EQ(sides(), std::make_pair(-1, 1));
    MainCanvas::clearSoftkeys(game_->game());
    MainCanvas::setSoftkey(game_->game(), 7, 0);  // priority 2 with both empty: left
    EXPECT_EQ(sides(), std::make_pair(7, -1));
    MainCanvas::setSoftkey(game_->game(), 1, 0);  // a priority-2 left command stays left
    EXPECT_EQ(sides(), std::make_pair(7, 1));
    EXPECT_EQ(game_->game().canvas.leftLabel, "Back");
    EXPECT_EQ(game_->game().canvas.rightLabel, "Go");
    MainCanvas::clearSoftkeys(game_->game());
    // The expected result puts command 14 on the left and command 9 on the right, although command
    // 14 has priority 0 like command 1, which went right in the first case.
    MainCanvas::setSoftkey(game_->game(), 14, 1);
    MainCanvas::setSoftkey(game_->game(), 9, 3);
    EXPECT_EQ(sides(), std::make_pair(14, 9));
}

TEST_F(Spine, PointerPipelineWithTheSoftkeyBar) {
    defineLabels();
    auto font = std::make_shared<FixedFont>();
    MainCanvas::setSoftkeyFonts(game_->game(), font, font);
    MainCanvas::setSoftkey(game_->game(), 7, 1);  // "Back", 40 px, on the left
    MainCanvas::setSoftkey(game_->game(), 9, 3);  // "Menu", 40 px, on the right
    // The y value 595 lies inside the bar at the bottom. x=10 falls on the 40-pixel left label and
    // x=790 near the right edge falls on the right label, so both arrive as commands with type 3.
    canvas().desktopMousePressed(10, 595, false);
    canvas().desktopMousePressed(790, 595, false);
    canvas().desktopMousePressed(10, 595, true);   // right button: back, wherever it is
    // A press between the two labels is no softkey and is passed on as a pointer event. The
    // expected log gives press type 0, release type 4, wheel true type 5, wheel false type 6 and
    // drag type 2.
    canvas().desktopMousePressed(100, 595, false); // between the labels
    canvas().desktopMouseReleased(100, 595, true);
    canvas().desktopMouseWheel(3, 4, true);
    canvas().desktopMouseWheel(3, 4, false);
    canvas().pointerDragged(33, 44);
    MainCanvas::deliverInput(game_->game());
    EXPECT_EQ(game_->log, "key 7 3\nkey 9 3\nkey 7 3\nptr 100 595 0\nptr 100 595 4\nptr 3 4 5\nptr 3 4 6\n"
                          "ptr 33 44 2\n");
    // mouseX follows the last pointer event delivered, which here is the drag to x=33.
    EXPECT_EQ(game_->game().canvas.mouseX, 33);
    EXPECT_EQ(game_->game().canvas.softkeyBarHeight, 16);
}

TEST_F(Spine, KeyToDigitByGameAction) {
    // Each of the game-action codes -1, -3, -5, -4 and -2 maps to a keypad digit: '2', '4', '5',
    // '6' and '8'.
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), -1), '2');
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), -3), '4');
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), -5), '5');
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), -4), '6');
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), -2), '8');
    // The keypad's steering digits stand for themselves; other digits steer nothing.
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), '5'), '5');
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), '8'), '8');
    EXPECT_EQ(MainCanvas::keyToDigit(game_->game(), '3'), 0);
}

TEST_F(Spine, FrameTimesAreAveragedOverEightAndCapped) {
    platform::ManualClock clock(false);
    platform::Clock::install(&clock);
    // startApp logs lifecycle event 2, which the check below finds at the start of the log.
    game_->startApp();
    // The first interval counts from 0 and is capped at 500.
    game_->run();
    // The clock still reads 0 here. The first interval is capped at 500 and averaged with seven
    // empty slots, so the tick is 500 / 8 = 62 in integer division.
    EXPECT_EQ(game_->ticks.back(), 500 / 8);
    EXPECT_EQ(game_->log.substr(0, 7), "life 2\n");
    for (int i = 0; i < 8; ++i) {
        clock.advance(20);
        game_->run();
    }
    // Eight 20 ms frames push every older value out of the window, so the average is exactly 20.
    EXPECT_EQ(game_->ticks.back(), 20);
    clock.advance(3000);  // a stalled frame adds at most 500 / 8
    game_->run();
    // The 3000 ms stall counts as 500, so the tick is (7 × 20 + 500) / 8 = 640 / 8 = 80.
    EXPECT_EQ(game_->ticks.back(), (7 * 20 + 500) / 8);
    // The clock is uninstalled so that tests run later do not read this stack object after it is
    // gone.
    platform::Clock::install(nullptr);
}

}  // namespace
