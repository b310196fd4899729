// The pop-up band: a one-line message on a white band just above the
// softkey bar, edged with the border tiles of the world's frame sprite. It
// slides in from the right over kSlideMs, stays, and slides out to the
// left when closed. The stages and the level browser use it for hints.
// Frame thread only.
#pragma once

#include <string>

#include "game/ui/TextPanel.h"

namespace game {

struct Game;

class Popup {
public:
    using Graphics = javax::microedition::lcdui::Graphics;

    enum Phase : int { HIDDEN = 0, OPENING = 1, SHOWN = 2, CLOSING = 3 };
    static constexpr int kSlideMs = 1020;
    // A shown band's running timer wraps after this many ms.
    static constexpr int kShownCycleMs = 256;
    static constexpr int kBandColour = 0xFFFFFF;

    // The band's part of the game's state (game/Game.h).
    struct State {
        TextPanel panel;
        int phase = HIDDEN;
        int timer = 0;
        // Band height: the message font's height + 22.
        int extra = 0;
        // Set by whoever opened a hint that must follow the player (the
        // level browser rewrites the message after a move while it is set).
        bool marked = false;
        bool created = false;
        // A top edge of the band's own, or -1: just above the softkey bar.
        int top = -1;
    };

    // The panel in text mode, style 8, its title in the message font;
    // hidden.
    static void create(Game& game);
    // The message, centred; the band's place above the softkey bar.
    static void show(Game& game, const std::string& text);
    // The shown band's top edge at y instead (a screen with its own use for
    // the room above the softkeys).
    static void moveTo(Game& game, int y);
    static void open(Game& game);
    // Slides out when opening or shown.
    static void close(Game& game);
    // Gone at once.
    static void hide(Game& game);
    static void update(Game& game, int dt);
    static void draw(Game& game, Graphics& g);

    static bool visible(Game& game);
    // The band's top edge (screen height - softkey bar - band height,
    // unless moved).
    static int bandTop(Game& game);
    // 0 when nothing shows; 255 shown; timer / 4 while sliding.
    static int progress(Game& game);
    // Horizontal offset of the band: from the screen width to 0 while
    // opening, 0 shown, from 0 to minus the screen width while closing.
    static int offset(Game& game);
};

}  // namespace game
