// The picture story shown before the first visit to the level select
// (STATE_INTRO), and again from Help: pages of pictures, each picture with
// a caption box that opens, stays until FIRE or a click turns the page, and
// closes; pictures of a page slide sideways, pages slide up. "Skip"
// (Escape) ends it at once; then the level select loads.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace javax::microedition::lcdui {
class Graphics;
}

namespace game {
struct Game;
}

namespace game::flow {

struct Screen;

class IntroStory {
public:
    // Pictures by page; caption k belongs to the k-th picture shown.
    static constexpr std::array<std::array<int, 2>, 2> kPages = {{{0x20002, 0x20003}, {0x20004, 0x20005}}};
    static constexpr int kFirstCaption = 119, kNextPageText = 209;
    static constexpr int kDelayFrames = 4;
    // How long each phase lasts (ms); a shown caption stays until FIRE.
    static constexpr std::array<int, 8> kPhaseMs = {1400, 600, 300, 3600, 300, 500, 500, 1400};
    static constexpr int kBoxColour = 0xFFF1D0, kInkColour = 0x1B1B2F;

    struct State {
        int delay = kDelayFrames;
        int phase = 0;
        int clock = 0;
        int page = 0, picture = 0;
        int caption = 0;
        std::vector<std::string> lines;
        int boxHeight = 0;
        bool over = false, skipped = false;
    };

    static Screen screen();
    // Advances the story by ms.
    static void advance(Game& game, int ms);
    // FIRE or a click: a shown caption closes and the story goes on.
    static void turnPage(Game& game);
    static void paint(Game& game, javax::microedition::lcdui::Graphics& g);

private:
    static void endPhase(Game& game);
};

}  // namespace game::flow
