// What the level file says about each level, for the screens that describe
// a level before it is played: its goal (targets to break, or bubbles to
// pop on a bonus level), and what turns up in it for the first time (a drop
// mode, an object kind, a theme, the first bonus level, the roaming
// target). Read once from the level table and the maps it names, without
// touching the world; a level file that does not read leaves every level
// unknown and the screens say less. Frame thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace game {
struct Game;
}

namespace game::flow {

class LevelFacts {
public:
    static constexpr int kLevels = 27;
    static constexpr int kTableMap = 44;
    // Object sub-kinds: 0..5 the pictured targets, 6..9 hidden ones, 10 the
    // bonus levels' bubbles; then the bumper and the switch.
    static constexpr int kTargetKinds = 10, kBubbleKind = 10, kBumperKind = 11, kSwitchKind = 12, kKinds = 13;
    static constexpr int kDropModes = 4, kThemes = 4, kBonusKind = 3;
    // Texts: the goal lines ({goal} and {all} filled in), "New here:", and
    // what is new, by kind of novelty.
    static constexpr int kGoalTargetsText = 216, kGoalBubblesText = 217, kNewText = 218;
    static constexpr int kFirstDropText = 219, kFirstKindText = 223, kFirstThemeText = 236;
    static constexpr int kBonusLevelText = 240, kFinaleText = 241;
    // At most this many novelties are named (the first level has many).
    static constexpr std::size_t kMaxNovelties = 3;

    struct Level {
        bool known = false, bonus = false, finale = false;
        int theme = 0, dropMode = 0;
        // To break (or pop) for the first pearl, and how many there are.
        int goal = 0, all = 0;
        std::uint32_t kinds = 0;  // bit k: object kind k appears
    };

    struct State {
        bool read = false;
        std::array<Level, kLevels + 1> levels{};
    };

    // Every level's facts from a whole level file; a map that does not read
    // leaves its level unknown.
    static void readFile(Game& game, std::span<const std::uint8_t> file);
    // The facts of a level (1..27), read from the game's level file the
    // first time.
    static const Level& of(Game& game, int level);
    // The text ids of what the level brings first, in the order a player
    // meets them (the stage, the theme, the drop, the objects), at most
    // kMaxNovelties.
    static std::vector<int> novelties(Game& game, int level);
    // "Goal: ..." for the level, or "" when it is unknown.
    static std::string goalLine(Game& game, int level);
    // "New here: ..." for the level, or "" when nothing is new.
    static std::string newLine(Game& game, int level);
};

}  // namespace game::flow
