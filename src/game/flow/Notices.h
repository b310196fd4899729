// The screens that show one panel in a window over a still background:
// the notices (states 6..9: the reset question after the last level, the
// game finished, every level finished, every level at three pearls) and
// the level briefing (21) shown before an open level is played: its name,
// goal and what is new in it, and for a finished one its best so far.
#pragma once

#include <string>
#include <vector>

#include "game/SpriteSheet.h"

namespace game {
struct Game;
}

namespace game::flow {

struct Screen;

class Notices {
public:
    static constexpr int kBackground = 0xF7F8E1;
    static constexpr int kNoticeSprite = 0x50065;
    static constexpr int kFinishedText = 75;
    // The briefing's words: "Level", "Best so far:", "pearls, score", and
    // what the next pearl asks.
    static constexpr int kLevelText = 211, kBestText = 212, kPearlsScoreText = 213, kThreePearlsText = 214,
                         kBeatScoreText = 215;

    struct State {
        // Since the panel's window opened (ms).
        int panelTimer = 0;
        std::shared_ptr<SpriteSheet> sprite;
        std::vector<std::string> lines;
        // FIRE was pressed since the last frame.
        bool fire = false;
    };

    // State 6, 7, 8 or 9.
    static Screen notice(int gameState);
    static Screen briefing();
    // Level and name, goal, what is new; once finished, pearls and best
    // score and what the next pearl asks.
    static std::string briefingText(Game& game, int level);
    // The panel a notice state shows (16..19).
    static int panelOf(int gameState) { return gameState + 10; }
};

}  // namespace game::flow
