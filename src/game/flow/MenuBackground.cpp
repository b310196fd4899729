/*
 * Paints the menu backdrop from the theme palette and two tiled backdrop strips, positioned by a
 * drift clock kept in game.machine. drawCached repaints the screen buffer only when it is marked
 * dirty.
 */
#include "game/flow/MenuBackground.h"

#include <algorithm>
#include <cstdint>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game::flow {

using world::GameWorld;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
}

int MenuBackground::stripOffset(int clock, int period, int w) {
    // The double modulo keeps t in [0, period) even for a negative clock, and 64 bits keep t * w
    // from overflowing. For clock 1000, period 4000 and w 200, t is 1000 and the offset is -50, so
    // a strip moves left by its own width once per period.
    const std::int64_t t = ((clock % period) + period) % period;
    return static_cast<int>(-(t * w) / period);
}

void MenuBackground::advance(Game& game, int ms) {
    int& clock = game.machine.backdropClock;
    // Wraps at a common multiple of both periods, so the drift never jumps.
    clock = static_cast<int>((std::int64_t{clock} + std::max(ms, 0)) % 20000);
    for (SpriteSheet& strip : game.world.backdrops) strip.update(ms);
}

void MenuBackground::draw(Game& game, Graphics& g) {
    const auto& world = game.world;
    const auto& p = world.themePalette;
    const int y0 = kH - kH / 5;
    g.setClip(0, 0, kW, kH);
    if (y0 - 110 > 0) {
        g.setColor(p[0]);
        g.fillRect(0, 0, kW, y0 - 110);
    }
    if (y0 + 110 < kH) {
        g.setColor(p[3]);
        g.fillRect(0, y0 + 110, kW, kH - y0 - 110);
    }
    // Both gradients are 137 rows tall, so the sea's, drawn second, covers the sky's last 27 rows
    // below the horizon.
    TextPanel::gradient(g, 0, y0 - 110, kW, 137, p[0], p[1], 5);
    TextPanel::gradient(g, 0, y0, kW, 137, p[2], p[3], 5);
    const int clock = game.machine.backdropClock;
    for (int i = 0; i < 2; ++i) {
        const SpriteSheet& strip = world.backdrops[static_cast<std::size_t>(i)];
        const int w = strip.getExtentX();
        // A zero or negative width would also keep the tiling loop below from ending.
        if (!strip.getCurrentAnimation() || w <= 0) continue;
        // Copies repeat every w pixels until the next copy's left edge, the draw point less the
        // reference x, reaches the screen's right side.
        for (int x = stripOffset(clock, kPeriods[i], w); x - strip.getRefX() < kW; x += w) strip.draw(g, x, y0);
    }
}

void MenuBackground::drawCached(Game& game, Graphics& g) {
    ScreenBuffer& buffer = game.screenBuffer;
    auto& picture = buffer.image();
    if (buffer.backgroundDirty) {
        draw(game, *picture.getGraphics());
        buffer.backgroundDirty = false;
    }
    g.setClip(0, 0, kW, kH);
    g.drawImage(buffer.picture, 0, 0, Graphics::TOP | Graphics::LEFT);
}

}  // namespace game::flow
