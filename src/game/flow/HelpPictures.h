// What fills the lower part of Help's pages: the two stages in the game's
// own sprites under "How to play", a chart of the keys under "Controls",
// the bonus items under "Bonus items", each grade's pearls and what earns
// them under "Pearls", and the story's picture under Help's list.
#pragma once

#include <array>

namespace javax::microedition::lcdui {
class Graphics;
}

namespace game {
class TextPanel;
}

namespace game {
struct Game;
}

namespace game::flow {

class HelpPictures {
public:
    // Help's menus.
    static constexpr int kHelpMenu = 10, kHowToPlayPage = 11, kPearlsPage = 12, kControlsPage = 13,
                         kBonusItemsPage = 14;
    static constexpr int kHelpPicture = 0x20005, kPearlsSprite = 0x60018;
    // How to play: the crab at its bat and a puffer in flight for the swing
    // stage, the six kinds of target for the crash stage.
    static constexpr int kCrabSprite = 0x50024, kFlightSprite = 0x30090;
    static constexpr std::array<int, 6> kTargetSprites = {0x30035, 0x300A0, 0x5000D, 0x40027, 0x50041, 0x50043};
    static constexpr int kSwingStageText = 242, kCrashStageText = 243;
    // Controls: pairs of (keys, what they do).
    static constexpr int kKeyRows = 5, kFirstKeyText = 244;
    // Pearls: one row per grade, its pearls and what earns them.
    static constexpr int kFirstPearlText = 254, kPearlFramesPerGrade = 6;
    // Paper cards the pictures stand on, as the sound question's.
    static constexpr int kPaper = 0xFFF5DC, kInk = 0x1B1B2F, kKeyCap = 0xFFFFFF;
    static constexpr int kMargin = 24;

    // Reads the sprites (the data loader's menus are built).
    static void load(Game& game);
    // Draws menu's pictures under the panel's text, if it has any.
    static void paint(Game& game, javax::microedition::lcdui::Graphics& g, int menu, const TextPanel& p);
};

}  // namespace game::flow
