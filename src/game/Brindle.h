// The game's application class, started by name from the manifest. Its
// hooks run the top-level state machine (flow/StateMachine.h) on the
// game's state (game/Game.h).
#pragma once

#include <array>
#include <memory>

#include "game/Game.h"
#include "game/GameMidlet.h"
#include "game/flow/StateMachine.h"

namespace game {

class BitmapFont;

class Brindle final : public GameMidlet {
public:
    static constexpr const char* kClassName = "Brindle";

    // A new game: the published state is back to boot.
    Brindle();

    static void registerClass();
    // The state in force, for the headless driver (any thread).
    static int currentState();
    static void publishState(int state);
    // The game's fonts from their glyph pictures and tables; one that does
    // not load is replaced by the system font it stands on (with a
    // message). Also installs them as the softkey and panel fonts.
    static void createFonts(Game& game);
    // The panel frame sprite, once.
    static void createFrameSprite(Game& game);

    void resetFrameClock() override {}
    void onLifecycle(int event) override;
    void onKey(int key, int type) override;
    void onPointer(int x, int y, int type) override;
    void paintFrame(javax::microedition::lcdui::Graphics& g) override;
    void tick(int frameMs) override;

private:
    void desktopIntegration();

    bool titleSet_ = false;
    bool cursorSet_ = false;
};

}  // namespace game
