/*
 * Tests for the launcher: command-line switches are applied to the global configuration returned
 * by config(), and the tests check either its fields or the five value lines that
 * printConfiguration writes to the console. The helpers that parse whole numbers, pick a font from
 * a screen size, read the MIDlet class from a manifest and clamp sizes are tested on their own.
 * Because applyCommandLine writes into shared emulator state, each fixture test resets that state
 * before and after running, and configurationFor resets it again for every case.
 */
#include "TarvokinEmu/Launch.h"

#include <gtest/gtest.h>

#include <sstream>

#include "TarvokinEmu/Config.h"
#include "TarvokinEmu/Emulator.h"
#include "platform/Console.h"

namespace {

using TarvokinEmu::Emulator;
using TarvokinEmu::Launch;

class CommandLine : public ::testing::Test {
protected:
    // Reset on both sides, so a test neither sees nor leaves behind settings from another test.
    void SetUp() override { Emulator::resetClassState(); }
    void TearDown() override { Emulator::resetClassState(); }

    // Resets, applies args, then prints the configuration into a string and returns its lines, so
    // each case starts from the defaults rather than from the previous case.
    std::vector<std::string> configurationFor(const std::vector<std::string>& args) {
        Emulator::resetClassState();
        Launch::applyCommandLine(args);
        TarvokinEmu::Config& c = TarvokinEmu::config();
        // With no -font given, the font is chosen from the canvas size. For example, -canvas 240
        // 320 prints NK-6600 rather than the SE-S700 chosen for the default 800x600.
        if (!c.fontName) c.fontName = Launch::fontForScreen(c.screenWidth, c.screenHeight);
        std::ostringstream out;
        // Console output is captured only around printConfiguration and is then handed back, so
        // later output goes to the real console again.
        platform::Console::redirect(&out, nullptr);
        Launch::printConfiguration();
        platform::Console::redirect(nullptr, nullptr);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Drops the first two lines and the last line of the printout, so the printout needs at
        // least three lines.
        return {lines.begin() + 2, lines.end() - 1};  // the five value lines
    }
};

TEST_F(CommandLine, PrintedConfigurationForTypicalLines) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    // Each case pairs a switch list with the five lines it should print: canvas, zoom, softkeys,
    // font and keymap.
    const Case cases[] = {
        {{}, {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-6)(-7)", "Font: SE-S700", "Keymap: Generic"}},
        {{"-canvas", "240", "320", "-zoom", "2"},
         {"Canvas: 240x320", "Zoom: x2", "Softkeys: (-6)(-7)", "Font: NK-6600", "Keymap: Generic"}},
        {{"-keymap", "SI-SL55"},
         {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-1)(-4)", "Font: SE-S700", "Keymap: SI-SL55"}},
        // The keymap overrides softkeys given before it, not after it.
        {{"-softkeys", "-21", "-22", "-keymap", "SI-SL55"},
         {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-1)(-4)", "Font: SE-S700", "Keymap: SI-SL55"}},
        {{"-keymap", "SI-SL55", "-softkeys", "-21", "-22"},
         {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-21)(-22)", "Font: SE-S700", "Keymap: SI-SL55"}},
        {{"-canvas", "abc", "320"},
         {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-6)(-7)", "Font: SE-S700", "Keymap: Generic"}},
        // The first value is kept when only the second is bad.
        {{"-canvas", "128", "x"},
         {"Canvas: 128x600", "Zoom: x1", "Softkeys: (-6)(-7)", "Font: NK-6600", "Keymap: Generic"}},
        {{"-zoom"}, {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-6)(-7)", "Font: SE-S700", "Keymap: Generic"}},
        {{"-keymap", "Nokia", "-font", "NK-3300", "-zoom", "3", "-zoom", "4"},
         {"Canvas: 800x600", "Zoom: x4", "Softkeys: (-6)(-7)", "Font: NK-3300", "Keymap: Nokia"}},
        // A value consumed by -canvas is then looked at by the later tests.
        {{"-canvas", "176", "-zoom", "2"},
         {"Canvas: 176x600", "Zoom: x2", "Softkeys: (-6)(-7)", "Font: SE-S700", "Keymap: Generic"}},
        {{"-debug", "-3d", "whatever", "-maxFPS", "25"},
         {"Canvas: 800x600", "Zoom: x1", "Softkeys: (-6)(-7)", "Font: SE-S700", "Keymap: Generic"}},
        {{"-zoom", "2", "-pixelExact"},
         {"Canvas: 800x600", "Zoom: x2, pixel-exact", "Softkeys: (-6)(-7)", "Font: SE-S700", "Keymap: Generic"}},
    };
    // The args are joined only to label a failing case.
    for (const Case& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        EXPECT_EQ(configurationFor(c.args), c.expected) << "args: " << joined;
    }
}

TEST_F(CommandLine, SwitchesAndKeyCodes) {
    // The value after -MIDletClass comes back as the result; the other switches only change the
    // configuration.
    auto cls = Launch::applyCommandLine({"-debug", "-3d", "-maxFPS", "25", "-keymap", "SI-SL55", "-MIDletClass", "X"});
    const TarvokinEmu::Config& c = TarvokinEmu::config();
    EXPECT_TRUE(c.debugOutput);
    EXPECT_TRUE(c.openGl);
    EXPECT_EQ(c.maxFps, 25);
    EXPECT_EQ(cls, "X");
    // The SI-SL55 keymap sets the up, down, left, right and fire codes to -59, -60, -61, -62 and
    // -5.
    EXPECT_EQ((std::vector<int>{c.keyUp, c.keyDown, c.keyLeft, c.keyRight, c.keyFire}),
              (std::vector<int>{-59, -60, -61, -62, -5}));
    // A trailing -MIDletClass with no value gives an empty optional.
    EXPECT_FALSE(Launch::applyCommandLine({"-MIDletClass"}).has_value());
}

// Only an optional leading minus followed by decimal digits is accepted, within the int32 range.
// Plus signs, spaces, hex, exponents and values one past either end are rejected.
TEST(LaunchHelpers, ParseIntAcceptsOnlySignedDecimal32) {
    EXPECT_EQ(Launch::parseInt("0"), 0);
    EXPECT_EQ(Launch::parseInt("-21"), -21);
    EXPECT_EQ(Launch::parseInt("2147483647"), 2147483647);
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // int.
    EXPECT_EQ(Launch::parseInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", "-", "+5", " 5", "5 ", "0x10", "2147483648", "-2147483649", "1e3", "99999999999999999999"})
        EXPECT_FALSE(Launch::parseInt(bad).has_value()) << bad;
}

// Areas used here: 480000 and 16777216 give SE-S700, 76800 and 36608 give NK-6600, 20480 gives
// NK-6020, 16384 gives NK-3300 and 8080 gives SI-SL55.
TEST(LaunchHelpers, FontSetByScreenArea) {
    EXPECT_EQ(Launch::fontForScreen(800, 600), "SE-S700");
    EXPECT_EQ(Launch::fontForScreen(240, 320), "NK-6600");
    EXPECT_EQ(Launch::fontForScreen(176, 208), "NK-6600");
    EXPECT_EQ(Launch::fontForScreen(128, 160), "NK-6020");
    EXPECT_EQ(Launch::fontForScreen(128, 128), "NK-3300");
    EXPECT_EQ(Launch::fontForScreen(101, 80), "SI-SL55");
    EXPECT_EQ(Launch::fontForScreen(4096, 4096), "SE-S700");
}

TEST(LaunchHelpers, ClassNameFromManifest) {
    // The class is the text after the second comma of the MIDlet-1 value, ending at CRLF.
    EXPECT_EQ(Launch::classNameFromManifest("Manifest-Version: 1.0\r\nMIDlet-1: Game, /icon.png, Brindle\r\nX: y\r\n"),
              "Brindle");
    // Spaces around the name are trimmed.
    EXPECT_EQ(Launch::classNameFromManifest("MIDlet-1: Game, /icon.png,   Brindle  "), "Brindle");
    // A bare LF does not end the value, so the next line stays in the name.
    EXPECT_EQ(Launch::classNameFromManifest("MIDlet-1: Game, /icon.png, Brindle\nNext: 1"), "Brindle\nNext: 1");
    // Without the attribute the searches start at the beginning of the text.
    EXPECT_EQ(Launch::classNameFromManifest("a, b, C\r\n"), "C");
    // With no commas, the whole text comes back, and empty text gives an empty name.
    EXPECT_EQ(Launch::classNameFromManifest("no commas here"), "no commas here");
    EXPECT_EQ(Launch::classNameFromManifest(""), "");
}

// A width of 0 and a height of -5 both clamp to 1. Zoom 0 becomes 1, and that change is reported
// on the console.
TEST_F(CommandLine, OutOfRangeSizesAreClampedAndReported) {
    Launch::applyCommandLine({"-canvas", "0", "-5", "-zoom", "0"});
    std::ostringstream out;
    platform::Console::redirect(&out, nullptr);
    Launch::clampConfiguration();
    platform::Console::redirect(nullptr, nullptr);
    const TarvokinEmu::Config& c = TarvokinEmu::config();
    EXPECT_EQ(c.screenWidth, 1);
    EXPECT_EQ(c.screenHeight, 1);
    EXPECT_EQ(c.zoom, 1);
    EXPECT_NE(out.str().find("Zoom 0 is out of range; using 1"), std::string::npos);

    // The state is reset so that the second scenario starts from the defaults.
    Emulator::resetClassState();
    Launch::applyCommandLine({"-canvas", "100000", "600", "-zoom", "1000"});
    Launch::clampConfiguration();
    // A width of 100000 clamps to 4096, and the zoom is then kept so that width times zoom stays
    // at or under 16384, which allows at most x4 at this width.
    EXPECT_EQ(c.screenWidth, 4096);
    EXPECT_LE(static_cast<long>(c.screenWidth) * c.zoom, 16384);
}

}  // namespace
