// The solver's human player model on shipped levels at a few runs: its line
// is well formed and repeats exactly from its seed, the first level is easy
// for it and the finale is not, and the timing windows it finds are told
// for every drop.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/Subprocess.h"

namespace {

struct Figures {
    double firstTry = -1, passIn3 = -1, pearls = -1, three = -1;
    std::string line;
};

Figures human(int level, int runs, int seed) {
    testsupport::ProcessOptions options;
    options.timeoutMs = 300000;
    const auto r = testsupport::runProcess(
        TIDEPOOL_SOLVER, {"human", std::to_string(level), "--runs", std::to_string(runs), "--seed", std::to_string(seed)}, options);
    const std::regex line("level " + std::to_string(level) + " sigma 50 runs " + std::to_string(runs) +
                          " first-try (\\d+) pass-in-3 (\\d+) pearls-mean ([0-9.]+) three-pearls (\\d+)");
    std::smatch m;
    Figures f;
    if (!std::regex_search(r.out, m, line)) {
        ADD_FAILURE() << r.out << r.err;
        return f;
    }
    f = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[0]};
    return f;
}

TEST(HumanModel, PlaysLevelsRepeatablyAndFindsTheFirstEasierThanTheLast) {
    const Figures first = human(1, 3, 7), again = human(1, 3, 7), last = human(27, 3, 7);
    EXPECT_EQ(first.line, again.line) << "the same seed plays the same runs";
    EXPECT_EQ(first.passIn3, 100);
    EXPECT_GE(first.firstTry, first.three);
    EXPECT_GE(first.passIn3, first.firstTry);
    EXPECT_GE(first.pearls, 1.0);
    EXPECT_LE(last.pearls, first.pearls);
    EXPECT_LE(last.three, first.three);
}

TEST(HumanModel, WindowsTellEachDropAndTakeOff) {
    testsupport::ProcessOptions options;
    options.timeoutMs = 300000;
    // Level 6 at the default seed misses a press and looks again at the same
    // falling character: that look must not pass for a drop with no window.
    const auto r = testsupport::runProcess(TIDEPOOL_SOLVER, {"windows", "6"}, options);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::regex drop("drop (\\d+) good-ms (\\d+) (\\d+) share (\\d+)%");
    int drops = 0, takeOffs = 0;
    for (std::sregex_iterator i(r.out.begin(), r.out.end(), drop), end; i != end; ++i) {
        ++drops;
        EXPECT_EQ(std::stoi((*i)[1]), drops);
        EXPECT_LE(std::stoi((*i)[2]), std::stoi((*i)[3])) << "the narrowest window is no wider than the median";
        EXPECT_LE(std::stoi((*i)[4]), 100);
        EXPECT_GT(std::stoi((*i)[3]), 0) << "every drop has a scoring press: " << (*i)[0];
    }
    const std::regex takeOff("take-off \\d+ good-ms");
    for (std::sregex_iterator i(r.out.begin(), r.out.end(), takeOff), end; i != end; ++i) ++takeOffs;
    EXPECT_EQ(drops, 7) << r.out;  // the queue holds seven puffers
    EXPECT_GE(takeOffs, 1) << r.out;
}

}  // namespace
