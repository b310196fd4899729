// The screen shown when a pack the game reads is missing or damaged: which
// file, and what to do about it (reinstall); Escape or its softkey quits.
// It draws with the system font alone, since the pack that failed
// may be the one holding the game's fonts and texts.
#pragma once

namespace game {
struct Game;
}

namespace game::flow {

struct Screen;

class DamagedData {
public:
    static constexpr int kTitleText = 200, kCannotReadText = 201, kReinstallText = 202, kQuitText = 203;

    static Screen screen();
    // Every frame: once a pack has failed, asks for this screen.
    static void watch(Game& game);
};

}  // namespace game::flow
