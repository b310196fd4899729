// The program as a player starts it: a child process on SDL's dummy video
// driver (and, where an X server can be started, under Xvfb).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/Subprocess.h"

namespace {

using testsupport::ProcessOptions;
using testsupport::runProcess;

// The seven lines printed first on standard output, blank " " lines included, compared one for one
// against the start of the output.
const std::vector<std::string> kBanner = {
    " ", "TarvokinEmu v2.1 - Rev.5", "-------------------------", " ", "usage:",
    "java Launch -canvas 240 320 -zoom 1 -softkeys -21 -22 -font SI-SL55 -keymap SI-SL55", " "};

// Each test runs the child in a fresh temporary working directory that is removed afterwards, so
// every test starts with no manifest and no rms.dat.
class Program : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("prog"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    ProcessOptions options() {
        ProcessOptions o;
        o.workDir = dir_;
        // The dummy drivers let the child run with no display and no sound device.
        o.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        return o;
    }
    // Stopped a second after it printed this, to see that it was still
    // running then; the limit only ends a run that never printed it.
    ProcessOptions stillRunningAfter(const std::string& text) {
        ProcessOptions o = options();
        o.timeoutMs = 60000;
        o.killWhenOutputHas = text;
        o.killDelayMs = 1000;
        o.killSignal = SIGKILL;  // not the stop a program may answer itself
        return o;
    }
    std::string dir_;
};

// An exit code of -2 comes back as status 254, because only the low byte reaches the parent: -2 &
// 0xFF = 254.
TEST_F(Program, MissingClassPrintsStartLinesAndExitsMinusTwo) {
    auto r = runProcess(EMULATOR_HARNESS, {"-MIDletClass", "NoSuchClass", "-canvas", "240", "320", "-zoom", "2"},
                        options());
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 254);
    auto lines = r.outLines();
    // Banner plus the eight configuration lines is 15, so the slices at offsets 7 and 15 stay
    // inside the output.
    ASSERT_GE(lines.size(), kBanner.size() + 8);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), kBanner);
    // Only the canvas and the zoom are given, so softkeys, font and keymap show their defaults,
    // which differ from the values in the usage line.
    std::vector<std::string> config(lines.begin() + 7, lines.begin() + 15);
    EXPECT_EQ(config, (std::vector<std::string>{"Current configuration:", "----------------------", "Canvas: 240x320",
                                                 "Zoom: x2", "Softkeys: (-6)(-7)", "Font: NK-6600", "Keymap: Generic",
                                                 " "}));
    // The launch line is the last line on standard output; the ClassNotFoundException goes to
    // standard error instead.
    std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{" ", " ", "Starting MIDlet", "---------------",
                                               "Launching class: NoSuchClass"}));
    EXPECT_NE(r.err.find("java.lang.ClassNotFoundException: NoSuchClass"), std::string::npos);
}

TEST_F(Program, FailingStartExitsMinusThree) {
    auto r = runProcess(EMULATOR_HARNESS, {"-MIDletClass", "FailingStart"}, options());
    // -3 comes back as 253 for the same low-byte reason.
    EXPECT_EQ(r.exitStatus, 253);
    EXPECT_NE(r.err.find("java.lang.IllegalStateException: start refused"), std::string::npos);
}

TEST_F(Program, MissingManifestStartsNothingAndKeepsTheWindow) {
    // With no arguments and no manifest in the working directory, output ends with the manifest's
    // path, and the child is killed a second later.
    auto o = stillRunningAfter("META-INF/MANIFEST.MF\n");
    auto r = runProcess(EMULATOR_HARNESS, {}, o);
    // Matching the kill signal proves the child had not exited in the second after printing the
    // path.
    EXPECT_EQ(r.signal, o.killSignal);  // the empty window stays open
    auto lines = r.outLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "META-INF/MANIFEST.MF");
}

TEST_F(Program, ManifestWithoutTheClassSaysWhichAttributeIsMissing) {
    std::filesystem::create_directories(dir_ + "/META-INF");
    for (const char* text : {"", "Manifest-Version: 1.0\r\n", "MIDlet-1: Probe, /i.png,\r\n"}) {
        // The temporary stream truncates the file on each pass, so the passes do not add up.
        std::ofstream(dir_ + "/META-INF/MANIFEST.MF") << text;
        auto r = runProcess(EMULATOR_HARNESS, {}, options());
        EXPECT_EQ(r.exitStatus, 254) << text;
        EXPECT_NE(r.err.find("META-INF/MANIFEST.MF"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("attribute MIDlet-1"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("ClassNotFoundException: \n"), std::string::npos) << r.err;
    }
}

TEST_F(Program, ManifestInTheWorkingDirectoryNamesTheClass) {
    std::filesystem::create_directories(dir_ + "/META-INF");
    // CRLF line ends; the class is the third comma-separated field of MIDlet-1.
    std::ofstream(dir_ + "/META-INF/MANIFEST.MF") << "Manifest-Version: 1.0\r\nMIDlet-1: Probe, /i.png, FailingStart\r\n";
    auto r = runProcess(EMULATOR_HARNESS, {}, options());
    EXPECT_EQ(r.exitStatus, 253);
    EXPECT_NE(r.out.find("Launching class: FailingStart"), std::string::npos);
}

TEST_F(Program, WindowedChoiceSurvivesARestartAndStopsWithStatusZero) {
    auto r = runProcess(EMULATOR_HARNESS, {"-MIDletClass", "GoWindowed"}, options());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("fullScreen=false"), std::string::npos);
    EXPECT_NE(r.out.find("MIDlet Stopped!\n===============\n \n"), std::string::npos);
    // The settings store holds one record with one byte: 0.
    auto dump = runProcess(TARVOKIN_TOOL, {"rms", "dump", dir_ + "/rms.dat"});
    EXPECT_EQ(dump.exitStatus, 0) << dump.err;
    EXPECT_NE(dump.out.find("emu_settings"), std::string::npos);

    // The second run shares the working directory, and so the rms.dat written by the first.
    r = runProcess(EMULATOR_HARNESS, {"-MIDletClass", "GoFullScreen"}, options());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("fullScreen=true"), std::string::npos);
}

TEST_F(Program, TestCardRunsFramesUntilStopped) {
    auto o = stillRunningAfter("startApp\nshowNotify\n");
    // The game binary rather than the harness, killed a second after both lifecycle lines appear.
    // The signal check shows it was still running frames then.
    auto r = runProcess(TIDEPOOL_BINARY, {"-MIDletClass", "TestCard", "-debug"}, o);
    EXPECT_NE(r.out.find("startApp\nshowNotify\n"), std::string::npos);
    EXPECT_EQ(r.signal, o.killSignal);
}

}  // namespace
