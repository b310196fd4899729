// The game's single canvas: held keys, the two softkeys, the key and
// pointer pipelines and the drawing pass, each on the game handed in.
// The canvas object itself keeps only the queue the event thread fills.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/qorvi/tkemu/graphics/DesktopGameCanvas.h"
#include "game/InputQueue.h"

namespace javax::microedition::lcdui {
class Graphics;
class Image;
}  // namespace javax::microedition::lcdui

namespace game {

class GameFont;
class GameMidlet;
struct Game;

class MainCanvas final : public com::qorvi::tkemu::graphics::DesktopGameCanvas {
public:
    static constexpr int kScreenWidth = 800, kScreenHeight = 600;
    static constexpr int kLabelFlag = 0x1000000, kPriorityFlag = 0x3000000;
    // Commands of this priority or more back out or cancel (Back, No, Exit,
    // Pause); lower ones go forward (Yes, Select, Take).
    static constexpr int kBackPriority = 2;
    // How far the softkey labels stand in from the screen's sides and bottom.
    static constexpr int kSoftkeyInsetX = 12, kSoftkeyInsetY = 4;

    // The canvas's part of the game's state (game/Game.h).
    struct State {
        std::shared_ptr<MainCanvas> canvas;
        GameMidlet* listener = nullptr;
        std::vector<int> heldKeys;
        int heldTop = -1;
        int leftCommand = -1, leftPriority = 0;
        std::optional<std::string> leftLabel;
        int rightCommand = -1, rightPriority = 0;
        std::optional<std::string> rightLabel;
        // command -> text id, command | kLabelFlag -> label, command | kPriorityFlag -> priority.
        std::map<int, int> commandTexts, commandPriorities;
        std::map<int, std::string> commandLabels;
        std::vector<int> dismissCommands;
        std::shared_ptr<javax::microedition::lcdui::Graphics> screen;
        int mouseX = 200, mouseY = 150;
        std::shared_ptr<const GameFont> softkeyFont;
        std::shared_ptr<const GameFont> highlightFont;
        int softkeyBarHeight = 0;
        int highlightShift = 0;
        std::shared_ptr<javax::microedition::lcdui::Image> cursorImage;
        bool drawCursor = true;
        bool noPauseOnHide = false;
        bool skipFirstShow = true;
    };

    MainCanvas();

    static void attach(Game& game, GameMidlet* listener);
    // First-frame set-up: input state, softkeys, the screen and resources.
    static void init(Game& game);
    static void render(Game& game);

    static int keyToDigit(const Game& game, int keyCode);
    static void setSoftkey(Game& game, int command, int side);
    static void clearSoftkeys(Game& game);
    // What Escape, Backspace and the right mouse button do: the softkey
    // that backs out (a command defined with kBackPriority or more), else
    // one that only dismisses; never one that confirms. -1 for none.
    static int backCommand(const Game& game);
    // Commands that only close what is shown (an OK, a skip): Escape may
    // give them when nothing on the softkeys backs out.
    static void setDismissCommands(Game& game, std::vector<int> commands);
    static void releaseHeldKeys(Game& game, int mode);
    static void setSoftkeyFonts(Game& game, std::shared_ptr<const GameFont> normal, std::shared_ptr<const GameFont> highlight);
    // Delivers the input and window events that arrived since the last
    // call, in order (frame thread; the frame loop calls it first thing).
    static void deliverInput(Game& game);
    static bool inputWaiting(const Game& game);
    // What the event thread has queued for the frame thread.
    InputQueue& input() { return input_; }

    // The sound channels: the tune stops and the effect closes on a pause,
    // both close when the application leaves.
    static void pausePlayers(Game& game);
    static void closePlayers(Game& game);

    static void defineCommand(Game& game, int command, int textId, int priority);

    // ---- canvas operations ----
    // Called on the event thread: each only queues its event.
    void paint(javax::microedition::lcdui::Graphics&) override {}
    void keyPressed(int keyCode) override;
    void keyReleased(int keyCode) override;
    void keyRepeated(int keyCode) override;
    void pointerDragged(int x, int y) override;
    void showNotify() override;
    void hideNotify() override;
    void desktopSpare3(int, int, bool) override;
    void desktopSpare4(int, int, bool) override;
    void desktopSpare1(int, int) override;
    void desktopSpare2(int, int) override;
    void desktopMousePressed(int x, int y, bool rightButton) override;
    void desktopMouseReleased(int x, int y, bool rightButton) override;
    void desktopMouseWheel(int x, int y, bool up) override;

private:
    static void deliver(Game& game, const InputQueue::Event& event);
    static void deliverKeyPressed(Game& game, int keyCode);
    static void deliverMousePressed(Game& game, int x, int y, bool rightButton);
    static int labelWidth(const Game& game, const std::optional<std::string>& label);

    // The one member the event thread touches.
    InputQueue input_;
};

}  // namespace game
