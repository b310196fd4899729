// The panels that end a stage, results and failure alike: one centred
// column (what happened, the counts as the HUD shows them, the score) and
// a prompt saying what FIRE does, in one place under the pearls, with the
// stage's softkeys.
#pragma once

#include <string>
#include <vector>

namespace game {
class SpriteSheet;
class TextPanel;
}

namespace game {
struct Game;
}

namespace game::stage {

class ResultsPanel {
public:
    static constexpr int kContinuePromptText = 204, kRetryPromptText = 205;
    static constexpr int kWidth = 560;
    // The pearls (one to three) and where they stand, above the panel.
    static constexpr int kPearlsSprite = 0x60018;
    static constexpr int kPearlsY = 224;

    // Lines and then the prompt; left and right softkey commands (-1 none).
    static void build(Game& game, TextPanel& p, const std::vector<std::string>& lines, int promptText, int leftCommand,
                      int rightCommand);
    // The prompt stands only while FIRE answers the panel.
    static void showPrompt(TextPanel& p, bool shown);
    // Whether a panel opened t ms ago takes FIRE: once its window has grown
    // and its text (prompt included) shows.
    static bool answerable(int t);
    // "Targets broken 3/2": broken against the goal, as the HUD counts.
    static std::string countLine(const Game& game, int labelText, int broken, int goal);
    static std::string scoreLine(const Game& game, int labelText, int score);
    // Plays the pearls' animation up to the frame of grade pearls, then holds.
    static void stepPearls(SpriteSheet& pearls, int grade, int dt);
};

}  // namespace game::stage
