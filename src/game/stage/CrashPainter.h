// Drawing of the crash stage, by phase: the world's layers with the
// character and the HUD while the launches fly, the loading colour
// receding over the intro, the orange band that wipes over the world and
// then uncovers the results, and the failure panel over the world.
#pragma once

namespace javax::microedition::lcdui {
class Graphics;
}

namespace game {
struct Game;
}

namespace game::stage {

class CrashPainter {
public:
    using Graphics = javax::microedition::lcdui::Graphics;
    static constexpr int kBandColour = 0xF79300;
    static constexpr int kLaunchCounterX = 40, kLaunchCounterY = 52;
    static constexpr int kBarFrame = 0x1B1B2F, kBarFill = 0xFFB347, kBarEmpty = 0xFFF5DC;

    // The frame of state 1002; nothing when no step ran since the last one
    // (unless the screen shakes, which needs every frame drawn).
    static void paint(Game& game, Graphics& g);

    // ---- parts, also used by tests ----
    static void drawWorldLayers(Game& game, Graphics& g, bool character, bool overlay);
    static void drawCharacter(Game& game, Graphics& g);
    static void drawHud(Game& game, Graphics& g);
    static void drawResults(Game& game, Graphics& g);
    // The band from the top of the screen to `bottom`, with the results
    // crab on its lower edge when `crab` (only while it wipes over the level).
    static void drawBand(Game& game, Graphics& g, int bottom, bool crab);
    // Height of the band t ms into its 2048 ms run (growing).
    static int bandHeight(Game& game, int t);
    // The aim pointer's frame for an aim angle (16.16, 256 a turn).
    static int aimFrame(int aimAngle);
};

}  // namespace game::stage
