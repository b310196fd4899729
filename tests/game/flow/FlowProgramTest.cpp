// The game as a program, driven headless: the boot path with its states
// and tune, options kept across a restart, focus changes, and random input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "game/format/ProgressRecord.h"
#include "game/save/SavedGame.h"
#include "game/stage/CrashStage.h"
#include "javax/microedition/rms/RecordStoreFile.h"
#include "support/Subprocess.h"

namespace {

using javax::microedition::rms::RecordStoreFile;
using testsupport::runProcess;

// Answering the sound question at frame 13, the splash starts at frame 21
// and the main menu follows 7 s later, or at frame 26 when FIRE skips twice.
constexpr int kSplashFrame = 21;
constexpr int kMainMenuFrame = kSplashFrame + 350;
constexpr int kQuickMenuFrame = 26;

class FlowProgram : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("flow"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    testsupport::ProcessResult drive(int frames, const std::string& script, std::vector<std::string> more = {},
                                     testsupport::ProcessOptions options = {}) {
        std::vector<std::string> args = {"--frames", std::to_string(frames), "--data", dir_ + "/data"};
        // Sanitizer builds draw slowly.
        if (options.timeoutMs == testsupport::ProcessOptions{}.timeoutMs) options.timeoutMs = 180000;
        if (!script.empty()) {
            std::ofstream(dir_ + "/input.txt") << script;
            args.insert(args.end(), {"--script", dir_ + "/input.txt"});
        }
        args.insert(args.end(), more.begin(), more.end());
        return runProcess(TIDEPOOL_DRIVER, args, options);
    }
    // "OLD NEW" of every state line.
    static std::vector<std::string> transitions(const std::string& out) {
        std::vector<std::string> t;
        static const std::regex line("state (\\d+) (\\S+) (\\S+)");
        for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
            t.push_back((*it)[2].str() + " " + (*it)[3].str());
        return t;
    }
    static int frameOf(const std::string& out, const std::string& change) {
        std::smatch m;
        if (!std::regex_search(out, m, std::regex("state (\\d+) " + change + "\n"))) return -1;
        return std::stoi(m[1].str());
    }
    std::optional<std::vector<std::uint8_t>> record(const std::string& store) {
        const auto file = RecordStoreFile::emuReadWholeFile(dir_ + "/data/rms.dat");
        for (const auto& s : RecordStoreFile::parse(file.bytes))
            if (s.name == store && !s.records.empty()) return s.records[0];
        return std::nullopt;
    }
    // A saves file holding only this progress, as the game writes it.
    void seed(const game::format::Progress& p) {
        std::filesystem::create_directories(dir_ + "/data");
        const std::vector<RecordStoreFile::Store> stores = {{"g", {game::format::ProgressRecord::encode(p)}}};
        const auto bytes = RecordStoreFile::serialize(stores);
        std::ofstream(dir_ + "/data/rms.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string answer(const std::string& key) {
        return "13 key down " + key + "\n14 key up " + key + "\n";
    }
    // Answers Yes and skips the splash.
    static std::string quickStart() {
        return answer("Return") + "22 key down space\n23 key up space\n25 key down space\n26 key up space\n";
    }
    static std::string keys(int from, const std::vector<std::string>& names) {
        std::string script;
        for (const std::string& key : names) {
            script += std::to_string(from) + " key down " + key + "\n" + std::to_string(from + 1) + " key up " + key + "\n";
            from += 4;
        }
        return script;
    }
    std::string dir_;
};

TEST_F(FlowProgram, BootPathAnswersTheSoundQuestionAndPlaysTheMenuTune) {
    struct Case {
        const char* key;
        std::uint8_t volume;  // 0: silent (the stored volumes stay the defaults)
    };
    for (const Case& c : {Case{"Return", 3}, Case{"BackSpace", 0}}) {
        std::filesystem::remove_all(dir_ + "/data");
        const std::string audio = dir_ + "/audio.raw";
        std::filesystem::remove(audio);
        testsupport::ProcessOptions options;
        // The disk device writes at the pace of the wall clock unless told
        // not to wait, and driven frames take far less than 20 ms each.
        options.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}, {"SDL_DISKAUDIODELAY", "0"}};
        options.timeoutMs = 240000;
        // Yes waits through the splash; No skips it.
        const bool full = c.volume != 0;
        std::string script = answer(c.key);
        if (!full) script += keys(kSplashFrame + 1, {"space", "space"});
        const auto r = drive((full ? kMainMenuFrame : kQuickMenuFrame) + 60, script, {}, options);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(transitions(r.out), (std::vector<std::string>{"24 0", "0 17", "17 1", "1 2", "2 0"})) << r.out;
        if (full) {
            EXPECT_EQ(frameOf(r.out, "2 0"), kMainMenuFrame);
        }
        const auto settings = record("s");
        ASSERT_TRUE(settings) << c.key;
        EXPECT_EQ(*settings, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0})) << c.key;
        // The tune of the main menu reaches the sound device (none opens without sound).
        std::ifstream in(audio, std::ios::binary);
        std::vector<char> pcm((std::istreambuf_iterator<char>(in)), {});
        const bool sound = std::any_of(pcm.begin(), pcm.end(), [](char b) { return b != 0; });
        EXPECT_EQ(sound, c.volume != 0) << c.key << " " << pcm.size() << " bytes";
    }
}

TEST_F(FlowProgram, FireSkipsTheSplashAndLosingFocusThereOpensTheMainMenu) {
    const int splash = kSplashFrame;
    struct Case {
        std::vector<int> fire;  // frames into the splash
        int menu;               // when the main menu follows
    };
    // At 80 ms the logo jumps to its fading out at 3920 ms; in the second
    // picture FIRE ends the splash.
    for (const Case& c : {Case{{5}, 158}, Case{{5, 30}, 31}}) {
        std::string script = answer("Return");
        for (int f : c.fire)
            script += std::to_string(splash + f) + " key down space\n" + std::to_string(splash + f + 1) + " key up space\n";
        const auto r = drive(splash + c.menu + 5, script);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_NEAR(frameOf(r.out, "2 0") - splash, c.menu, 2) << r.out;
    }

    auto r = drive(splash + 40, answer("Return") + std::to_string(splash + 20) + " focus out\n" +
                                    std::to_string(splash + 30) + " focus in\n");
    EXPECT_EQ(frameOf(r.out, "2 0"), splash + 30) << r.out;
    // In a menu the focus changes nothing.
    r = drive(kQuickMenuFrame + 30, quickStart() + std::to_string(kQuickMenuFrame + 10) + " focus out\n" +
                                        std::to_string(kQuickMenuFrame + 20) + " focus in\n");
    EXPECT_EQ(transitions(r.out).size(), 5u) << r.out;
}

TEST_F(FlowProgram, OptionsSurviveARestartMoreGamesOpensNothingAndExitQuits) {
    // Main menu: down twice to Options, in: music is the first row; right
    // twice (music 5), Escape backs out and saves.
    const int m = kQuickMenuFrame + 5;
    auto r = drive(m + 40, quickStart() + keys(m, {"Down", "Down", "Return", "Right", "Right", "Escape"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(*record("s"), (std::vector<std::uint8_t>{0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0})) << r.out;

    // No silences that run only: the louder music stays stored.
    r = drive(kQuickMenuFrame + 10, answer("BackSpace") + keys(kSplashFrame + 1, {"space", "space"}));
    EXPECT_EQ(*record("s"), (std::vector<std::uint8_t>{0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0})) << r.out;

    // The next start answers Yes and keeps the louder music.
    r = drive(m + 30, quickStart() + keys(m, {"Down", "Down", "Down", "Return"}));
    EXPECT_EQ(*record("s"), (std::vector<std::uint8_t>{0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0}));
    EXPECT_NE(r.out.find("open URL (not opened by the driver): https://"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 0 16\n"), std::string::npos);
    EXPECT_NE(r.out.find(" 16 0\n"), std::string::npos);

    // Exit (the right softkey) asks; Yes ends the program with status 0.
    r = drive(m + 60, quickStart() + keys(m, {"BackSpace", "Return"}));
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("MIDlet Stopped!"), std::string::npos);
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(r.out, frames, std::regex("frames (\\d+)\n")));
    EXPECT_LT(std::stoi(frames[1].str()), m + 20);
}

TEST_F(FlowProgram, PlayFromAFreshStartReachesTheLevelSelectAndSavesTheProgress) {
    // Play at the main menu, Skip ends the story and any key the slide-in.
    const int m = kQuickMenuFrame + 5;
    // FIRE in the story turns a page; Skip (Escape) ends it.
    const auto r = drive(m + 420, quickStart() + keys(m, {"Return"}) + keys(m + 150, {"space"}) +
                                      keys(m + 200, {"Escape"}) + keys(m + 330, {"space"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_GE(frameOf(r.out, "3 1000"), m + 200) << r.out;
    const auto t = transitions(r.out);
    const std::vector<std::string> tail(t.end() - std::min<std::ptrdiff_t>(5, std::ssize(t)), t.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"0 1000", "1000 3", "3 1000", "1000 22", "22 13"})) << r.out;
    const auto g = record("g");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->size(), 184u);
    const auto p = game::format::ProgressRecord::decode(*g);
    EXPECT_EQ(p.levelGrade[1], 1);
    EXPECT_EQ(p.levelGrade[2], 0);
    EXPECT_TRUE(p.progressFlags[2]);
}

// Levels 1..9 open, 1..3 finished: the browser with stars, locks and
// titles. TIDEPOOL_SHOT_DIR keeps the pictures (the README's come from here).
TEST_F(FlowProgram, SeededSaveOpensTheBrowserAtTheSavedLevel) {
    auto p = game::SavedGame::defaultProgress();
    p.progressFlags[2] = true;
    for (int level = 1; level <= 9; ++level) p.levelGrade[static_cast<std::size_t>(level)] = level <= 3 ? 5 - level : 1;
    p.totalStars = 6;
    p.selectedLevel = 2;
    seed(p);
    const char* keep = std::getenv("TIDEPOOL_SHOT_DIR");
    const std::string shots = keep ? keep : dir_;
    const int m = kQuickMenuFrame + 5;
    // Play; at the browser right eight times (level 10, locked): FIRE does
    // nothing there; back to level 9 (open): FIRE plays it.
    const auto r = drive(m + 480, quickStart() + keys(m, {"Return"}) + keys(m + 200, std::vector<std::string>(8, "Right")) +
                                      keys(m + 310, {"Return", "Left", "Return"}),
                         {"--shot", std::to_string(m + 190) + ":" + shots + "/levelselect-1.png", "--shot",
                          std::to_string(m + 300) + ":" + shots + "/levelselect-2.png"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto t = transitions(r.out);
    ASSERT_GE(t.size(), 3u) << r.out;
    EXPECT_EQ(t[t.size() - 3], "1000 13");
    // Not at the first FIRE (frame m + 310), at the one after the move.
    EXPECT_GE(frameOf(r.out, "13 1000"), m + 318) << r.out;
    EXPECT_EQ(t.back(), "1000 1001") << r.out;
    EXPECT_TRUE(std::filesystem::exists(shots + "/levelselect-2.png"));
}

// The committed playthrough's script up to (not including) a frame, its
// inputs rewritten by edit (which returns the line to keep, or "").
std::string playthroughUntil(int endFrame, const std::function<std::string(int, const std::string&)>& edit = {}) {
    std::ifstream in(PLAYTHROUGH_SCRIPT);
    std::string script;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const int frame = std::stoi(line);
        if (frame >= endFrame) break;
        script += (edit ? edit(frame, line) : line) + "\n";
    }
    return script;
}

// Where level 1's stages lie in the committed playthrough (steps of 21 ms),
// read from the states the driver passes through, so that a playthrough
// played again over changed levels or menus needs no edit here.
struct Level1Frames {
    int swing = -1, swingEnd = -1, crash = -1, levelSelect = -1;
};

Level1Frames level1Frames(const std::string& driverOut) {
    Level1Frames f;
    std::regex line("state (\\d+) (\\d+) (\\d+)\n");
    for (auto it = std::sregex_iterator(driverOut.begin(), driverOut.end(), line); it != std::sregex_iterator(); ++it) {
        const int frame = std::stoi((*it)[1].str()), to = std::stoi((*it)[3].str());
        const int from = std::stoi((*it)[2].str());
        if (to == 1001 && f.swing < 0) f.swing = frame;
        if (from == 1001 && f.swing >= 0 && f.swingEnd < 0) f.swingEnd = frame;
        if (to == 1002 && f.crash < 0) f.crash = frame;
        if (from == 13 && f.crash >= 0 && f.levelSelect < 0) f.levelSelect = frame;
    }
    return f;
}

// Escape backs out and never costs anything: in a stage it opens the pause
// menu and closes it again, however often it is pressed; on the main menu
// it asks to exit and then answers No; on the reset question it answers No.
TEST_F(FlowProgram, EscapeNeverLeavesALevelQuitsOrResets) {
    const auto level1 = level1Frames(drive(3000, playthroughUntil(3000), {"--step", "21"}).out);
    ASSERT_GT(level1.crash, level1.swing);
    for (const int stageStart : {level1.swing, level1.crash}) {
        const std::string stage = std::to_string(stageStart == level1.swing ? 1001 : 1002);
        for (const int presses : {3, 4, 5}) {
            const int first = stageStart + 20;
            std::string script = playthroughUntil(first);
            for (int i = 0; i < presses; ++i) script += keys(first + 12 * i, {"Escape"});
            std::filesystem::remove_all(dir_ + "/data");  // the playthrough starts from nothing
            const auto r = drive(first + 12 * presses + 20, script, {"--step", "21"});
            ASSERT_EQ(r.exitStatus, 0) << r.err;
            const auto t = transitions(r.out);
            // From the stage only to the pause menu and back (with a hand-over
            // that saves the settings when they changed).
            const auto from = std::find(t.begin(), t.end(), "1000 " + stage);
            ASSERT_NE(from, t.end()) << r.out;
            for (auto it = from + 1; it != t.end(); ++it)
                EXPECT_TRUE(*it == stage + " 0" || *it == "0 " + stage || *it == "0 17" || *it == "17 " + stage)
                    << presses << " presses: " << *it << "\n" << r.out;
            EXPECT_EQ(t.back(), presses % 2 ? stage + " 0" : "0 " + stage) << r.out;
        }
    }

    // Escape twice on the main menu: the exit question, then No.
    const int m = kQuickMenuFrame + 5;
    std::filesystem::remove_all(dir_ + "/data");
    auto r = drive(m + 40, quickStart() + keys(m, {"Escape", "Escape"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Still running when the driver ends it: all frames ran, no state changed.
    EXPECT_EQ(transitions(r.out).back(), "2 0") << r.out;
    std::smatch frames;
    ASSERT_TRUE(std::regex_search(r.out, frames, std::regex("frames (\\d+)\n")));
    EXPECT_EQ(std::stoi(frames[1].str()), m + 40);

    // Options, down to "Reset progress", FIRE, then Escape: the save stays.
    auto p = game::SavedGame::defaultProgress();
    p.progressFlags[2] = true;
    p.levelGrade[1] = 4;
    p.levelGrade[2] = 1;
    p.totalStars = 3;
    seed(p);
    const auto before = record("g");
    r = drive(m + 60, quickStart() + keys(m, {"Down", "Down", "Return", "Down", "Down", "Down", "Down", "Return", "Escape"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(record("g"), before);
}

// A left click is FIRE in the swing stage: level 1 of the playthrough with
// every FIRE of its swing stage clicked at the screen's centre instead
// banks the same launches. That first level, played from an empty data
// folder, also shows how to take off (the story before it has a flag of
// its own), and the level select after it saves that it did.
TEST_F(FlowProgram, ClicksSwingTheBatAndTheFirstCrashStageExplainsTakeOff) {
    const auto banked = [](const std::string& out) {
        std::smatch m;
        return std::regex_search(out, m, std::regex("swing stage left with [^\n]*")) ? m[0].str() : std::string("none");
    };
    const auto level1 = level1Frames(drive(3000, playthroughUntil(3000), {"--step", "21"}).out);
    ASSERT_GT(level1.levelSelect, level1.crash);
    std::filesystem::remove_all(dir_ + "/data");
    const int levelSelect = level1.levelSelect + 20;
    const auto keysRun = drive(levelSelect, playthroughUntil(levelSelect), {"--step", "21"});
    ASSERT_EQ(keysRun.exitStatus, 0) << keysRun.err;
    const auto g = record("g");
    ASSERT_TRUE(g) << keysRun.out;
    const auto p = game::format::ProgressRecord::decode(*g);
    EXPECT_TRUE(p.progressFlags[game::stage::CrashStage::kTakeOffHintFlag]);
    EXPECT_GE(p.levelGrade[1], 2);

    const int end = level1.swingEnd + 10;
    std::filesystem::remove_all(dir_ + "/data");
    const auto clicks = drive(end,
                              playthroughUntil(end, [&](int frame, const std::string& line) {
                                  if (frame < level1.swing || line.find(" Return") == std::string::npos) return line;
                                  const bool down = line.find(" down ") != std::string::npos;
                                  return std::to_string(frame) + (down ? " mouse down" : " mouse up") + " left 400 300";
                              }),
                              {"--step", "21"});
    ASSERT_EQ(clicks.exitStatus, 0) << clicks.err;
    EXPECT_EQ(banked(keysRun.out), "swing stage left with 7 launches (smash 0000000, aims 0000000)") << keysRun.out;
    EXPECT_EQ(banked(clicks.out), banked(keysRun.out)) << clicks.out;
}

// A pack cut to half its size: the game names the file on a screen of its
// own (not a stuck stage), reads the pack only once, and Escape quits.
TEST_F(FlowProgram, DamagedPackShowsWhichFileAndEscapeQuits) {
    for (const std::string pack : {"r1", "r5"}) {
        std::filesystem::remove_all(dir_ + "/data");
        std::filesystem::create_directories(dir_ + "/data");
        std::ifstream in(std::string(RESOURCE_DIR) + "/" + pack, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 100u) << pack;
        std::ofstream(dir_ + "/data/" + pack, std::ios::binary).write(bytes.data(), std::ssize(bytes) / 2);
        const int quitAt = 13 + 300;
        const auto r = drive(quitAt + 40, answer("Return") + keys(quitAt, {"Escape"}),
                             {"--shot", std::to_string(quitAt - 5) + ":" + dir_ + "/damaged.png"});
        ASSERT_EQ(r.exitStatus, 0) << pack << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("state (\\d+) \\d+ 30\n"))) << pack << r.out;
        EXPECT_LT(std::stoi(m[1].str()), quitAt) << pack;
        // Named once with its path, never read again.
        const std::string named = "Pack " + pack + " (" + dir_ + "/data/" + pack + ") is damaged";
        const auto first = r.out.find(named);
        EXPECT_NE(first, std::string::npos) << pack << r.out;
        EXPECT_EQ(r.out.find(named, first + 1), std::string::npos) << pack;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("frames (\\d+)\n")));
        EXPECT_LT(std::stoi(m[1].str()), quitAt + 20) << pack;
    }
}

// Through ALSA (none on a build machine): at most one line of our own,
// none of the library's.
TEST_F(FlowProgram, NoSoundDeviceSaysSoOnceAndQuietly) {
    testsupport::ProcessOptions options;
    options.env = {{"SDL_AUDIODRIVER", "alsa"}};
    const auto r = drive(kMainMenuFrame + 20, answer("Return"), {}, options);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    const auto silent = r.out.find("runs silent");
    if (silent != std::string::npos) EXPECT_EQ(r.out.find("runs silent", silent + 1), std::string::npos);
}

// Random keys, clicks, wheel turns and focus changes never throw and never
// stall; a run the player quits is started again on the same data. The
// frame count comes from TIDEPOOL_MONKEY_FRAMES (100000 for a long run).
TEST_F(FlowProgram, RandomInputNeverThrowsOrStalls) {
    const char* env = std::getenv("TIDEPOOL_MONKEY_FRAMES");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int ciFrames = 800;  // sanitizer builds draw a frame ten times slower
#else
    const int ciFrames = 6000;
#endif
    const int wanted = env ? std::atoi(env) : ciFrames;
    int done = 0;
    for (int seed = 1; done < wanted; ++seed) {
        testsupport::ProcessOptions options;
        options.timeoutMs = 180000 + wanted * 10;
        const auto r = drive(std::min(wanted - done, 20000), "", {"--monkey", std::to_string(seed)}, options);
        ASSERT_EQ(r.exitStatus, 0) << "seed " << seed << "\n" << r.err;
        EXPECT_EQ(r.out.find("error.........."), std::string::npos) << "seed " << seed << "\n" << r.out.substr(0, 4000);
        EXPECT_EQ(r.err.find("no frame came"), std::string::npos) << "seed " << seed;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("frames (\\d+)\n")));
        done += std::max(std::stoi(m[1].str()), 1);
    }
}

}  // namespace
