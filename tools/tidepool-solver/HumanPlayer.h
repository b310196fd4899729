// The human player model: plays a level decision by decision as a
// practised player would. Before each drop of the swing stage and each
// take-off of the crash stage it finds the frames that score by look-ahead
// (what a player learns by practice), aims at the middle of the widest run
// of them and presses with the hand's timing error, holding the key for a
// human while. Every attempt starts from the swing stage's start, kept once
// by prepare(); the world's generator is seeded per attempt, so a run
// repeats from its seeds.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "GameSnapshot.h"
#include "HumanHand.h"

namespace solver {

class HumanPlayer {
public:
    // The runs of scoring frames of one drop or take-off, as the player
    // found them.
    struct Window {
        bool takeOff = false;
        int index = 0;              // 1-based, in order of decision
        std::vector<int> runsMs;    // width of each run of scoring frames
        int scannedFrames = 0, goodFrames = 0;
    };
    struct Attempt {
        bool passed = false;
        int pearls = 0;  // 1..3 on a pass
        int banked = 0;
    };

    HumanPlayer(Autopilot& pilot, int level, double sigmaMs);

    // Plays through the menus to the level's swing stage and keeps its start;
    // false when it was not reached.
    bool prepare();
    // One play of the level from the swing stage's start; the generator is
    // seeded with worldSeed, the presses come from hand. With windows, each
    // decision's runs of scoring frames are added to it.
    Attempt attempt(std::uint32_t worldSeed, HumanHand& hand, std::vector<Window>* windows = nullptr);

private:
    struct Plan {
        int target = -1;  // frames from the decision to the press aimed at; -1 none scores
        Window window;
    };
    // Frames that score for a press now, 1, 2, ... frames on (each sample
    // standing for `stride` frames).
    Plan scanDrop();
    Plan scanTakeOff();
    // endCut: the scan stopped at its limit, not where presses stop mattering.
    static Plan planFrom(const std::vector<char>& good, int stride, bool takeOff, bool endCut);
    // Frames until the press, from the plan and the hand.
    int pressOffset(const Plan& plan, HumanHand& hand) const;
    bool playSwing(HumanHand& hand, std::vector<Window>* windows);
    std::optional<int> playCrash(HumanHand& hand, std::vector<Window>* windows);

    Autopilot& pilot_;
    int level_;
    double sigmaMs_;
    std::optional<GameSnapshot> start_;
    // Take-off plans by the bank, the launch and what is broken so far.
    std::map<std::string, Plan> takeOffPlans_;
};

}  // namespace solver
