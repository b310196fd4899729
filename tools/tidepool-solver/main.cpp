// tidepool-solver: proves levels passable by playing the real game headless
// (see Autopilot), and writes the playthrough script.
//
//   tidepool-solver level N [--unlocks MASK] [--seed S] [--script OUT]
//   tidepool-solver table [--markdown] [--from A] [--to B]
//   tidepool-solver playthrough OUT.txt [--to B]
//   tidepool-solver human N [--runs R] [--sigma-ms S] [--seed K] [--unlocks M]
//   tidepool-solver human-table [--runs R] [--sigma-ms S] [--seed K] [--markdown]
//   tidepool-solver windows N [--seed K]
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "HumanHand.h"
#include "HumanPlayer.h"
#include "TarvokinEmu/Launch.h"
#include "RunningGame.h"
#include "game/Brindle.h"
#include "game/format/ProgressRecord.h"

namespace {

constexpr int kLevels = 27;
constexpr int kStepMs = 21;
constexpr int kAllUnlocks = 0x1FF;

const char* kUsage =
    "usage: tidepool-solver level N [--unlocks MASK] [--seed S] [--script OUT]\n"
    "       tidepool-solver table [--markdown] [--from A] [--to B]\n"
    "       tidepool-solver playthrough OUT.txt [--to B]\n"
    "       tidepool-solver human N [--runs R] [--sigma-ms S] [--seed K] [--unlocks M]\n"
    "       tidepool-solver human-table [--runs R] [--sigma-ms S] [--seed K] [--markdown]\n"
    "       tidepool-solver windows N [--seed K]\n";
constexpr int kDefaultRuns = 40, kDefaultSigmaMs = 50, kDefaultHumanSeed = 1;
// A person gets three goes at a level before the curve counts it as not passed.
constexpr int kAttemptsCounted = 3;

int usage(const std::string& why) {
    std::fprintf(stderr, "tidepool-solver: %s\n%s", why.c_str(), kUsage);
    return 2;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Names the folder by mode and process id, so processes running at the same time do not share one;
// anything left under that name is removed first, so the session starts from an empty data folder.
std::string freshDataDir(const std::string& what) {
    auto dir = std::filesystem::temp_directory_path() / ("tidepool-solver-" + what + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// One line a level mode prints and the table reads back.
void printOutcome(const solver::LevelOutcome& o, int unlocks, double wallMs) {
    // Its format must stay field for field in step with the sscanf in runChild, which reads this
    // line back; the unlocks are written in hex, e.g. 0x1FF.
    std::printf("level %d unlocks 0x%X passed %s grade %d launches %d attempts %d states %lld search-ms %.0f frames %d wall-ms %.0f\n",
                o.level, static_cast<unsigned>(unlocks), o.finished ? "yes" : "no", o.grade, o.launchesBanked, o.attempts,
                static_cast<long long>(o.statesTried), o.searchMs, o.frames, wallMs);
}

// ok is set only when a child printed a line from which all ten fields were read; without it the
// outcome fields keep their defaults.
struct Run {
    bool ok = false;
    solver::LevelOutcome o;
    double wallMs = 0;
};

// A level mode run of this program, read back from its line.
Run runChild(const std::string& self, int level, int unlocks) {
    // Runs level mode as a child process, so each level gets its own process and data folder; the
    // program path is single-quoted for the shell.
    Run r;
    const std::string cmd = "'" + self + "' level " + std::to_string(level) + " --unlocks " + std::to_string(unlocks);
    // pclose as the deleter closes the pipe and waits for the child on every way out of this
    // function.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return r;
    char line[512];
    // Every line is read; a later matching line overwrites the earlier one's fields. %7s leaves
    // room for the terminator in the 8-byte buffer.
    while (std::fgets(line, sizeof line, pipe.get())) {
        unsigned mask = 0;
        char passed[8] = {};
        long long states = 0;
        auto& o = r.o;
        if (std::sscanf(line, "level %d unlocks 0x%X passed %7s grade %d launches %d attempts %d states %lld search-ms %lf frames %d wall-ms %lf",
                        &o.level, &mask, passed, &o.grade, &o.launchesBanked, &o.attempts, &states, &o.searchMs, &o.frames,
                        &r.wallMs) == 10) {
            // The state count is read through a long long to match %lld.
            o.statesTried = states;
            o.finished = std::string(passed) == "yes";
            r.ok = true;
        }
    }
    return r;
}

int table(const std::string& self, bool markdown, int from, int to) {
    if (markdown) {
        std::printf("| Level | Passable without unlocks | Launches banked | Grade without unlocks | Grade with all unlocks | States tried | Time (ms) |\n");
        std::printf("|---:|:---:|---:|---:|---:|---:|---:|\n");
    }
    int failed = 0;
    for (int level = from; level <= to; ++level) {
        // Each level is played twice: with no unlocks, which decides the passable column and the
        // failure count, and with every unlock, which only supplies the second grade column.
        const Run plain = runChild(self, level, 0), all = runChild(self, level, kAllUnlocks);
        // A plain run that errored or did not finish counts as failed; the all-unlocks run never
        // does. Any failure makes the exit status 1.
        if (!plain.ok || !plain.o.finished) ++failed;
        // A grade shows only for a parsed, finished run; anything else prints "-".
        const auto grade = [](const Run& r) { return r.ok && r.o.finished ? std::to_string(r.o.grade) : std::string("-"); };
        // A run that printed no outcome (it crashed) is not a "no".
        const char* passable = !plain.ok ? "error" : plain.o.finished ? "yes" : "no";
        if (markdown)
            std::printf("| %d | %s | %d | %s | %s | %lld | %.0f |\n", level, plain.o.finished ? "yes" : !plain.ok ? "**error**" : "**no**",
                        plain.o.launchesBanked, grade(plain).c_str(), grade(all).c_str(),
                        static_cast<long long>(plain.o.statesTried + all.o.statesTried), plain.wallMs + all.wallMs);
        else
            std::printf("level %2d  passable %-5s  launches %d  grade %s (all unlocks %s)  states %lld  %.0f ms\n", level,
                        passable, plain.o.launchesBanked, grade(plain).c_str(), grade(all).c_str(),
                        static_cast<long long>(plain.o.statesTried + all.o.statesTried), plain.wallMs + all.wallMs);
        // Flushed per level so each row appears as soon as its two children are done, even when
        // stdout is a pipe.
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

driver::Session::Options sessionOptions(const std::string& dataDir) {
    driver::Session::Options options;
    options.stepMs = kStepMs;
    options.dataDir = dataDir;
    // Only whether the variable is set matters, not its value.
    options.printStates = std::getenv("TIDEPOOL_SOLVER_TRACE") != nullptr;
    return options;
}

int level(int number, int unlocks, std::optional<std::uint32_t> seed, const std::string& scriptFile) {
    const auto start = std::chrono::steady_clock::now();
    const std::string dir = freshDataDir("level");
    driver::Session session(sessionOptions(dir));
    solver::Autopilot pilot(session);
    // Without --seed the pilot is left on its own seed.
    if (seed) pilot.setSeed(*seed);
    // Every level open and the level in question not finished, with the
    // unlocks asked for.
    pilot.onLevelSelect([&] {
        auto& p = solver::runningGame().progress;
        for (int l = 1; l <= kLevels; ++l) p.levelGrade[static_cast<std::size_t>(l)] = l == number ? 1 : 2;
        p.unlockMask = unlocks;
        // The count is kept equal to the number of set bits in the mask, e.g. 0x1FF gives 9 and
        // 0x5 gives 2.
        p.unlockCount = std::popcount(static_cast<unsigned>(unlocks));
        p.selectedLevel = number;
    });
    solver::LevelOutcome outcome;
    pilot.playLevel(number, outcome);
    printOutcome(outcome, unlocks, msSince(start));
    // The script is written only when --script was given; main has already made the path absolute.
    if (!scriptFile.empty()) std::ofstream(scriptFile) << "# level " << number << " from the solver's prepared save\n" << pilot.script();
    std::fflush(stdout);
    std::filesystem::remove_all(dir);
    session.finish();
}

// One session plays every level in order, so each level starts from the progress the previous
// levels left.
int playthrough(const std::string& out, int to) {
    const auto start = std::chrono::steady_clock::now();
    const std::string dir = freshDataDir("playthrough");
    driver::Session session(sessionOptions(dir));
    solver::Autopilot pilot(session);
    // The script up to the last level finished, and that level.
    std::string script;
    int finished = 0, frames = 0;
    for (int l = 1; l <= to; ++l) {
        solver::LevelOutcome o;
        const bool passed = pilot.playLevel(l, o);
        // Each level's line reports no unlocks and a wall time of 0; only the summary line below
        // has timing.
        printOutcome(o, 0, 0);
        // The last level leads through its notices; the run ends where a
        // player would stand, in the level select.
        if (!passed || !pilot.settleInLevelSelect()) {
            std::fprintf(stderr, "tidepool-solver: level %d not finished; the playthrough stops before it\n", l);
            break;
        }
        // Tests cut the script here to play the first levels only.
        pilot.note("level " + std::to_string(l) + " finished at frame " + std::to_string(pilot.frames()));
        // Script and frame count are taken only once a level is finished and settled, so the file
        // never holds the input of the level that stopped the run.
        script = pilot.script(), finished = l, frames = pilot.frames();
    }
    const double ms = msSince(start);
    // Header lines begin with '#'; the run line gives the driver the session's step and the last
    // finished level's frame count plus 2.
    std::ofstream(out) << "# Tidepool Dash from a fresh data folder: no to the sound question, the menus and levels 1.."
                       << finished << " in order, ending in the level select.\n"
                       << "# Written by tidepool-solver playthrough; run with: tidepool-driver --step " << kStepMs
                       << " --frames " << frames + 2 << " --script THIS\n"
                       << script;
    // The rate divides every frame played, including those of a level that was not finished, by
    // the wall time, search included.
    std::printf("playthrough of levels 1..%d: %d frames in %.0f ms (%.0f frames/s with the search)\n", finished, frames, ms,
                pilot.frames() * 1000.0 / ms);
    std::fflush(stdout);
    std::filesystem::remove_all(dir);
    // stdout was flushed above because _Exit does not flush streams; the script file was already
    // written by then.
    if (finished < to) std::_Exit(1);
    session.finish();
}

// The player's session, prepared at the level's swing stage: every level
// open, the level in question not finished, the unlocks asked for.
struct HumanSession {
    // Members are initialised in declaration order, so this order is needed: the folder name feeds
    // the session, the session the pilot, and the pilot the player.
    std::string dir;
    driver::Session session;
    solver::Autopilot pilot;
    solver::HumanPlayer player;
    HumanSession(int number, int unlocks, double sigmaMs)
        : dir(freshDataDir("human")), session(sessionOptions(dir)), pilot(session), player(pilot, number, sigmaMs) {
        // number and unlocks are captured by value because the hook is called after the
        // constructor has returned.
        pilot.onLevelSelect([number, unlocks] {
            auto& p = solver::runningGame().progress;
            for (int l = 1; l <= kLevels; ++l) p.levelGrade[static_cast<std::size_t>(l)] = l == number ? 1 : 2;
            p.unlockMask = unlocks;
            p.unlockCount = std::popcount(static_cast<unsigned>(unlocks));
            p.selectedLevel = number;
        });
    }
    // Flushes output, removes the data folder, then finishes the session; being noreturn, it is
    // the last thing its callers do.
    [[noreturn]] void end() {
        std::fflush(stdout);
        std::filesystem::remove_all(dir);
        session.finish();
    }
};

// The four rates are percentages of runs, 0..100; pearlsMean is pearls per run.
struct HumanFigures {
    int level = 0, sigma = 0, runs = 0;
    double firstTry = 0, passIn3 = 0, pearlsMean = 0, threePearls = 0;
};

void printHuman(const HumanFigures& h) {
    // This format is read back by the sscanf in humanTable and must stay in step with it.
    std::printf("level %d sigma %d runs %d first-try %.0f pass-in-3 %.0f pearls-mean %.2f three-pearls %.0f\n", h.level, h.sigma,
                h.runs, h.firstTry, h.passIn3, h.pearlsMean, h.threePearls);
}

// Runs of the level by the human model: a run is up to three attempts, each
// from the swing stage's start; pearls are those of the first attempt.
int human(int number, int runs, int sigmaMs, std::uint64_t seed, int unlocks) {
    HumanSession h(number, unlocks, sigmaMs);
    if (!h.player.prepare()) {
        std::fprintf(stderr, "tidepool-solver: level %d: the swing stage was not reached\n", number);
        std::_Exit(1);
    }
    int firstTry = 0, passIn3 = 0, pearls = 0, three = 0;
    // Mixing in the level number gives each level its own seeds under the same --seed.
    const std::uint64_t levelSeed = solver::HumanHand::mix(seed, static_cast<std::uint64_t>(number));
    for (int r = 0; r < runs; ++r) {
        // One hand per run, seeded by the run index and shared by all of the run's attempts.
        solver::HumanHand hand(solver::HumanHand::mix(levelSeed, static_cast<std::uint64_t>(r)));
        for (int a = 0; a < kAttemptsCounted; ++a) {
            // The index r*3+a gives each attempt of the whole series its own world seed, e.g. run
            // 2, attempt 1 gives 7; the XOR gives these mix calls a different first input from the
            // hand's.
            const auto worldSeed = static_cast<std::uint32_t>(solver::HumanHand::mix(levelSeed ^ 0x5EED, static_cast<std::uint64_t>(r * kAttemptsCounted + a)));
            const auto attempt = h.player.attempt(worldSeed, hand);
            // Only the first attempt counts toward first try, pearls and three pearls.
            if (a == 0) {
                firstTry += attempt.passed;
                pearls += attempt.pearls;
                three += attempt.pearls >= 3;
            }
            // A run counts as passed in three if any attempt passes; the loop stops at the first
            // pass.
            if (attempt.passed) {
                ++passIn3;
                break;
            }
        }
    }
    // Turns counts into percentages: with 40 runs each run is worth 2.5, so 30 first-try passes
    // print as 75; zero runs gives zeros.
    const double share = runs > 0 ? 100.0 / runs : 0;
    printHuman({number, sigmaMs, runs, firstTry * share, passIn3 * share, runs > 0 ? double(pearls) / runs : 0, three * share});
    h.end();
}

// One seeded attempt of the human model, telling the runs of scoring frames
// it found before each drop and take-off.
int windows(int number, std::uint64_t seed) {
    // No unlocks and the default sigma, so the hand and world seeds below match those of run 0,
    // attempt 0 of human mode for the same level and --seed.
    HumanSession h(number, 0, kDefaultSigmaMs);
    if (!h.player.prepare()) {
        std::fprintf(stderr, "tidepool-solver: level %d: the swing stage was not reached\n", number);
        std::_Exit(1);
    }
    const std::uint64_t levelSeed = solver::HumanHand::mix(seed, static_cast<std::uint64_t>(number));
    solver::HumanHand hand(solver::HumanHand::mix(levelSeed, 0));
    std::vector<solver::HumanPlayer::Window> found;
    h.player.attempt(static_cast<std::uint32_t>(solver::HumanHand::mix(levelSeed ^ 0x5EED, 0)), hand, &found);
    for (auto& w : found) {
        std::sort(w.runsMs.begin(), w.runsMs.end());
        const int min = w.runsMs.empty() ? 0 : w.runsMs.front();
        // The median of an even count is the lower middle: sorted widths 20, 30, 50, 80 give index
        // 1, i.e. 30.
        const int median = w.runsMs.empty() ? 0 : w.runsMs[(w.runsMs.size() - 1) / 2];
        // The share is the rounded percentage of scanned frames that scored, or 0 when nothing was
        // scanned.
        const int share = w.scannedFrames > 0 ? static_cast<int>(std::lround(100.0 * w.goodFrames / w.scannedFrames)) : 0;
        std::printf("%s %d good-ms %d %d share %d%%\n", w.takeOff ? "take-off" : "drop", w.index, min, median, share);
    }
    h.end();
}

// Every level's human line, each from a run of this program.
int humanTable(const std::string& self, int runs, int sigmaMs, std::uint64_t seed, bool markdown, int from, int to) {
    if (markdown) {
        std::printf("| Level | First try (%%) | Passed in 3 (%%) | Pearls (mean) | Three pearls (%%) |\n");
        std::printf("|---:|---:|---:|---:|---:|\n");
    }
    int failed = 0;
    for (int level = from; level <= to; ++level) {
        const std::string cmd = "'" + self + "' human " + std::to_string(level) + " --runs " + std::to_string(runs) +
                                " --sigma-ms " + std::to_string(sigmaMs) + " --seed " + std::to_string(seed);
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
        HumanFigures h;
        bool ok = false;
        char line[512];
        // Once a line has parsed, the || short-circuits and sscanf is no longer called, so the
        // first complete line wins; a failed popen skips the loop and the level is reported as an
        // error.
        while (pipe && std::fgets(line, sizeof line, pipe.get()))
            ok = ok || std::sscanf(line, "level %d sigma %d runs %d first-try %lf pass-in-3 %lf pearls-mean %lf three-pearls %lf",
                                   &h.level, &h.sigma, &h.runs, &h.firstTry, &h.passIn3, &h.pearlsMean, &h.threePearls) == 7;
        if (!ok) {
            ++failed;
            std::printf(markdown ? "| %d | **error** | | | |\n" : "level %d error\n", level);
        } else if (markdown) {
            std::printf("| %d | %.0f | %.0f | %.2f | %.0f |\n", level, h.firstTry, h.passIn3, h.pearlsMean, h.threePearls);
        } else {
            printHuman(h);
        }
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

std::optional<int> number(const char* s) {
    try {
        std::size_t used = 0;
        // Base 0 accepts decimal, 0x hex and leading-zero octal, e.g. "0x1FF" gives 511 and "010"
        // gives 8; text with no digits or out of range throws and is caught below.
        const int v = std::stoi(s, &used, 0);
        // Trailing characters reject the whole argument, e.g. "12a".
        return used == std::string(s).size() ? std::optional<int>(v) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("a command is needed");
    const std::string command = argv[1];
    if (command == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    int unlocks = 0, from = 1, to = kLevels, runs = kDefaultRuns, sigmaMs = kDefaultSigmaMs;
    bool markdown = false;
    std::optional<std::uint32_t> seed;
    std::string scriptFile;
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument by advancing i, so the value is not also taken as positional;
        // with no argument left it yields nothing.
        auto value = [&]() -> std::optional<int> { return i + 1 < argc ? number(argv[++i]) : std::nullopt; };
        if (a == "--markdown") {
            markdown = true;
        } else if (a == "--unlocks" || a == "--seed" || a == "--from" || a == "--to" || a == "--runs" || a == "--sigma-ms") {
            const auto v = value();
            // Negative values are refused for every numeric option.
            if (!v || *v < 0) return usage(a + " needs a number");
            if (a == "--unlocks") unlocks = *v & kAllUnlocks;
            if (a == "--seed") seed = static_cast<std::uint32_t>(*v);
            if (a == "--from") from = *v;
            if (a == "--to") to = *v;
            if (a == "--runs") runs = *v;
            if (a == "--sigma-ms") sigmaMs = *v;
        } else if (a == "--script") {
            if (i + 1 >= argc) return usage("--script needs a file");
            // Made absolute here, as the session works in its own data folder.
            scriptFile = std::filesystem::absolute(argv[++i]).string();
        } else {
            positional.push_back(a);
        }
    }
    // Clamps the range to 1..27; a range with from above to makes the tables empty.
    from = std::max(from, 1), to = std::min(to, kLevels);
    // The running binary's own path, so table and human-table start children of this same program
    // however it was invoked.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (command == "level") {
        const auto n = positional.size() == 1 ? number(positional[0].c_str()) : std::nullopt;
        if (!n || *n < 1 || *n > kLevels) return usage("level needs a level number 1..27");
        return level(*n, unlocks, seed, scriptFile);
    }
    if (command == "table") return table(self, markdown, from, to);
    // Human modes fall back to seed 1 when --seed is absent; level mode uses the optional seed as
    // given.
    const std::uint64_t humanSeed = seed.value_or(kDefaultHumanSeed);
    if (command == "human" || command == "windows") {
        const auto n = positional.size() == 1 ? number(positional[0].c_str()) : std::nullopt;
        if (!n || *n < 1 || *n > kLevels) return usage(command + " needs a level number 1..27");
        return command == "human" ? human(*n, runs, sigmaMs, humanSeed, unlocks) : windows(*n, humanSeed);
    }
    if (command == "human-table") return humanTable(self, runs, sigmaMs, humanSeed, markdown, from, to);
    if (command == "playthrough") {
        if (positional.size() != 1) return usage("playthrough needs the script file to write");
        // The session works in its data folder.
        return playthrough(std::filesystem::absolute(positional[0]).string(), to);
    }
    return usage("unknown command " + command);
}
