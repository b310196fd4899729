/*
 * Checks how Emulator turns PC key and mouse events into calls on the current canvas. SetUp
 * attaches the test thread to the headless event loop and starts no loop thread, so keyEvent,
 * mouseEvent and windowEvent are called directly and their effects can be checked at once.
 * Recorder logs each callback as one line, so a test compares the whole sequence as one string.
 * The canvas a test makes receives the events with no further registration.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TarvokinEmu/Emulator.h"
#include "TarvokinEmu/Config.h"
#include "TarvokinEmu/SharedState.h"
#include "TarvokinEmu/Launch.h"
#include "com/qorvi/tkemu/graphics/DesktopGameCanvas.h"
#include "java/lang/Exceptions.h"
#include "javax/microedition/lcdui/Canvas.h"
#include "platform/Console.h"
#include "platform/HeadlessWindow.h"

namespace {

using TarvokinEmu::Emulator;
using platform::KeyEvent;
using platform::MouseEvent;

// Records every call as one line, as the test card prints them.
template <typename Base>
class Recorder : public Base {
public:
    using Base::Base;
    // Nothing is drawn in these tests; only the input callbacks are logged.
    void paint(javax::microedition::lcdui::Graphics&) override {}
    void keyPressed(int k) override { log << "keyPressed " << k << "\n"; }
    void keyReleased(int k) override { log << "keyReleased " << k << "\n"; }
    void pointerPressed(int x, int y) override { log << "pointerPressed " << x << " " << y << "\n"; }
    void pointerReleased(int x, int y) override { log << "pointerReleased " << x << " " << y << "\n"; }
    void pointerDragged(int x, int y) override { log << "pointerDragged " << x << " " << y << "\n"; }
    std::ostringstream log;
};

// Without the desktop mouse hooks, the middle and right buttons and the wheel produce no call on
// this canvas.
class PlainCanvas final : public Recorder<javax::microedition::lcdui::Canvas> {};

class DesktopCanvas final : public Recorder<com::qorvi::tkemu::graphics::DesktopGameCanvas> {
public:
    DesktopCanvas() : Recorder(false) {}
    void desktopSpare3(int, int, bool) override {}
    void desktopSpare4(int, int, bool) override {}
    void desktopSpare1(int, int) override {}
    void desktopSpare2(int, int) override {}
    // In the expected log r is 1 for the right button and 0 for the left; the middle button gives
    // no call.
    void desktopMousePressed(int x, int y, bool r) override { log << "down " << x << " " << y << " " << r << "\n"; }
    void desktopMouseReleased(int x, int y, bool r) override { log << "up " << x << " " << y << " " << r << "\n"; }
    // u is 1 for a wheel rotation of -1 (away from the user) and 0 for +1.
    void desktopMouseWheel(int x, int y, bool u) override { log << "wheel " << x << " " << y << " " << u << "\n"; }
};

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        Emulator::resetClassState();
        platform::HeadlessWindow::Settings s;
        // The client area starts at (4, 30) in window coordinates: a mouse event at window x 10 is
        // client x 6.
        s.insets = {4, 30, 4, 4};
        system_ = std::make_unique<platform::HeadlessWindowSystem>(s);
        platform::WindowSystem::install(system_.get());
        system_->events().attachCurrentThread();
        emulator_ = std::make_unique<Emulator>();
    }
    void TearDown() override {
        emulator_.reset();
        platform::WindowSystem::install(nullptr);
        Emulator::resetClassState();
    }
    // A windowed 240 x 320 screen at zoom 2 inside (4, 30) insets.
    void windowed() {
        TarvokinEmu::config().screenWidth = 240;
        TarvokinEmu::config().screenHeight = 320;
        TarvokinEmu::config().zoom = 2;
        // Set as well as the argument, so the window comes up windowed whichever of the two
        // setupWindow goes by.
        TarvokinEmu::shared().fullScreen = false;
        // Client 480 x 640 at scale 2: window (10, 40) is client (6, 10) and screen (3, 5).
        emulator_->setupWindow(false);
    }
    void key(int code, bool pressed = true, int location = 1) { emulator_->keyEvent(KeyEvent{pressed, code, location}); }
    void mouse(MouseEvent::Type t, int x, int y, int button = 0, int wheel = 0) {
        MouseEvent e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.button = button;
        e.wheelRotation = wheel;
        emulator_->mouseEvent(e);
    }
    std::unique_ptr<platform::HeadlessWindowSystem> system_;
    std::unique_ptr<Emulator> emulator_;
};

TEST_F(Input, KeyTableForBothKeymaps) {
    struct Case {
        int pc;
        int location;
        std::optional<int> generic, siemens;
    };
    // Each row: PC code, location, generic code, SI-SL55 code; nullopt means no phone key. Digits
    // come only from the keypad: 101 at location 4 gives 53, while 53 at location 1 gives nothing.
    const Case cases[] = {
        {38, 1, -1, -59}, {40, 1, -2, -60}, {37, 1, -3, -61}, {39, 1, -4, -62},
        {10, 1, -5, -5},  {32, 1, -5, -5},  {27, 1, -6, -1},
        {101, 4, 53, 53}, {96, 4, 48, 48},  {105, 4, 57, 57},
        {53, 1, std::nullopt, std::nullopt},  // main-keyboard digit
        {65, 1, 65, 65},  {90, 1, 90, 90},  {112, 1, 112, 112}, {123, 1, 123, 123},
        {8, 1, 8, 8},     {16, 2, 16, 16},  {17, 3, 17, 17},    {18, 2, 18, 18}, {127, 1, 127, 127},
        {9, 1, std::nullopt, std::nullopt}, {0, 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Emulator::phoneKeyCode(c.pc, c.location), c.generic) << c.pc;
    // Switches the keymap for the lookups that follow; the arrows then give -59 to -62 and Escape
    // gives -1.
    TarvokinEmu::Launch::applyCommandLine({"-keymap", "SI-SL55"});
    for (const Case& c : cases) EXPECT_EQ(Emulator::phoneKeyCode(c.pc, c.location), c.siemens) << c.pc;
}

// Keys go to the current canvas also while the game is still starting.
TEST_F(Input, KeysReachTheCurrentCanvasAlsoBeforeTheStart) {
    PlainCanvas canvas;
    key(38);
    key(38, false);
    key(65);
    key(65);  // auto-repeat arrives as presses
    key(65, false);
    // A main-keyboard digit has no phone code, so nothing is logged for it.
    key(53);
    EXPECT_EQ(canvas.log.str(), "keyPressed -1\nkeyReleased -1\nkeyPressed 65\nkeyPressed 65\nkeyReleased 65\n");
}

// A handler that throws is reported as a stack trace, like a failing
// callback elsewhere, and the events after it still arrive.
TEST_F(Input, ThrowingHandlersAreReportedAndInputGoesOn) {
    windowed();
    class Throwing final : public Recorder<javax::microedition::lcdui::Canvas> {
    public:
        void keyPressed(int k) override {
            Recorder::keyPressed(k);
            if (k == 65) throw java::lang::IllegalStateException("key refused");
        }
        void pointerDragged(int, int) override { throw std::runtime_error("move refused"); }
        void hideNotify() override { throw java::lang::NullPointerException(); }
    } canvas;
    // Needed so that the pointer and window events below reach the canvas.
    TarvokinEmu::shared().midletRunning = true;
    std::ostringstream err;
    platform::Console::redirect(nullptr, &err);
    EXPECT_NO_THROW(key(65));
    // A Moved event reaches the canvas as pointerDragged (the clamp test shows it), so this one
    // throws.
    EXPECT_NO_THROW(mouse(MouseEvent::Type::Moved, 10, 40));
    EXPECT_NO_THROW(emulator_->windowEvent(platform::WindowLostFocus));
    key(66);
    platform::Console::redirect(nullptr, nullptr);
    // 65 is logged before its throw and 66 after it: delivery went on.
    EXPECT_EQ(canvas.log.str(), "keyPressed 65\nkeyPressed 66\n");
    for (const char* trace : {"java.lang.IllegalStateException: key refused", "move refused",
                              "java.lang.NullPointerException"})
        EXPECT_NE(err.str().find(trace), std::string::npos) << trace << "\n" << err.str();
}

TEST_F(Input, F11SwitchesOnPressOnlyAndIsStillDelivered) {
    windowed();
    PlainCanvas canvas;
    TarvokinEmu::shared().midletRunning = true;
    // The press flips isFullScreen at once and marks a switch as pending.
    key(122);
    EXPECT_TRUE(Emulator::isFullScreen());
    EXPECT_TRUE(TarvokinEmu::shared().fullScreenSwitching.load());
    key(122);  // the switch is still pending: only the key
    key(122, false);
    EXPECT_TRUE(Emulator::isFullScreen());
    EXPECT_EQ(canvas.log.str(), "keyPressed 122\nkeyPressed 122\nkeyReleased 122\n");
}

TEST_F(Input, MousePositionsAreTranslatedAndClamped) {
    windowed();
    PlainCanvas canvas;
    using T = MouseEvent::Type;
    mouse(T::Pressed, 10, 40, 1);  // before the start: position only
    EXPECT_EQ(canvas.log.str(), "");
    EXPECT_EQ(TarvokinEmu::shared().lastPointerX.load(), 3);
    EXPECT_EQ(TarvokinEmu::shared().lastPointerY.load(), 5);
    TarvokinEmu::shared().midletRunning = true;
    // Window (4, 30) is the client origin, so screen (0, 0); (3, 29) lies just outside and clamps
    // to (0, 0).
    mouse(T::Pressed, 4, 30, 1);
    mouse(T::Released, 3, 29, 1);
    mouse(T::Moved, 5000, 5000);
    // Window x 483 is client 479, which is 239.5 at scale 2 and rounds down to 239; a Moved event
    // also gives pointerDragged.
    mouse(T::Dragged, 4 + 2 * 239 + 1, 30 + 2 * 319 + 1);
    mouse(T::Pressed, 50, 50, 2);   // middle: nothing
    mouse(T::Pressed, 50, 50, 3);   // right on a plain canvas: nothing
    mouse(T::Wheel, 50, 50, 0, -1); // wheel on a plain canvas: nothing
    EXPECT_EQ(canvas.log.str(),
              "pointerPressed 0 0\npointerReleased 0 0\npointerDragged 239 319\npointerDragged 239 319\n");
    // The last event, at window (50, 50), sets it: (50 - 4) / 2 = 23, although none of those calls
    // reached the canvas.
    EXPECT_EQ(TarvokinEmu::shared().lastPointerX.load(), 23);
}

// In a window wider than the screen's shape the picture has bars beside
// it: a press there reaches nothing, a release still ends a drag.
TEST_F(Input, PressesInTheBarsGoNowhere) {
    windowed();
    system_->window()->resizeClient(1000, 640);
    emulator_->windowResized();  // picture 480 x 640 at x 260 of the client
    PlainCanvas canvas;
    TarvokinEmu::shared().midletRunning = true;
    using T = MouseEvent::Type;
    // Client x 100 lies in the left bar (the picture starts at 260), so this press is dropped.
    mouse(T::Pressed, 4 + 100, 30 + 10, 1);
    mouse(T::Pressed, 4 + 260 + 240, 30 + 320, 1);
    // Client x 900 is past the picture; the release is clamped to x 239 rather than dropped.
    mouse(T::Released, 4 + 900, 30 + 320, 1);
    EXPECT_EQ(canvas.log.str(), "pointerPressed 120 160\npointerReleased 239 160\n");
}

TEST_F(Input, DesktopCanvasGetsButtonsAndWheelInsteadOfPointerCalls) {
    windowed();
    DesktopCanvas canvas;
    TarvokinEmu::shared().midletRunning = true;
    using T = MouseEvent::Type;
    mouse(T::Moved, 24, 50);
    mouse(T::Pressed, 24, 50, 3);
    mouse(T::Released, 24, 50, 3);
    // The left button gives desktopMousePressed with r 0 and no pointerPressed.
    mouse(T::Pressed, 24, 50, 1);
    mouse(T::Pressed, 24, 50, 2);
    // Window (100, 100) gives screen (48, 35); a rotation of -1 logs u as 1.
    mouse(T::Wheel, 100, 100, 0, -1);
    mouse(T::Wheel, 100, 100, 0, 1);
    EXPECT_EQ(canvas.log.str(),
              "pointerDragged 10 10\ndown 10 10 1\nup 10 10 1\ndown 10 10 0\nwheel 48 35 1\nwheel 48 35 0\n");
}

}  // namespace
