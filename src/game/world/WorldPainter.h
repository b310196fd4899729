// Drawing the world in layers, each clipped to the screen: drawWorld (sky,
// backdrops, the full-screen pattern or back overlay, tiles and breakable
// cells), drawObjects (objects and the finale), drawEffects (effects and
// floating combo numbers) and, after the effects, the front overlay. A
// world point appears at its position minus the camera.
#pragma once

namespace javax::microedition::lcdui {
class Graphics;
}

namespace game {
struct Game;
}

namespace game::world {

class WorldPainter {
public:
    using Graphics = javax::microedition::lcdui::Graphics;
    static constexpr int kSkyBand = 110;  // rows of each sky gradient
    static constexpr int kSkyStep = 5;

    static void drawWorld(Game& game, Graphics& g);
    static void drawObjects(Game& game, Graphics& g);
    static void drawEffects(Game& game, Graphics& g);
    static void drawFrontOverlay(Game& game, Graphics& g);
    // The horizon of the sky for the current camera.
    static int skyBase(Game& game);
};

}  // namespace game::world
