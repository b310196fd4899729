// The game's single canvas: held keys, the two softkeys, the key and
// pointer pipelines and the drawing pass. Its state holds the game's
// resources (see resources/GameResources.h), which it hands on; the
// canvas object itself keeps only the queue the event thread fills.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/qorvi/tkemu/graphics/DesktopGameCanvas.h"
#include "game/InputQueue.h"
#include "game/resources/GameResources.h"

namespace javax::microedition::lcdui {
class Graphics;
class Image;
}  // namespace javax::microedition::lcdui

namespace game {

class GameFont;
class GameMidlet;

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

        // Shared by copies of the game: a snapshot leaves the pack alone.
        std::shared_ptr<resources::GameResources> resources = std::make_shared<resources::GameResources>();
    };
    static State& state();

    MainCanvas();

    static void attach(GameMidlet* listener);
    static MainCanvas* instance() { return state().canvas.get(); }
    // First-frame set-up: input state, softkeys, the screen and resources.
    static void init();
    static void render();

    static int keyToDigit(int keyCode);
    static void setSoftkey(int command, int side);
    static void clearSoftkeys();
    // What Escape, Backspace and the right mouse button do: the softkey
    // that backs out (a command defined with kBackPriority or more), else
    // one that only dismisses; never one that confirms. -1 for none.
    static int backCommand();
    // Commands that only close what is shown (an OK, a skip): Escape may
    // give them when nothing on the softkeys backs out.
    static void setDismissCommands(std::vector<int> commands);
    static void releaseHeldKeys(int mode);
    static void setSoftkeyFonts(std::shared_ptr<const GameFont> normal, std::shared_ptr<const GameFont> highlight);
    // Delivers the input and window events that arrived since the last
    // call, in order (frame thread; the frame loop calls it first thing).
    static void deliverInput();
    static bool inputWaiting() { return instance() && !instance()->input_.empty(); }
    // What the event thread has queued for the frame thread.
    InputQueue& input() { return input_; }

    // The sound channels: the tune stops and the effect closes on a pause,
    // both close when the application leaves.
    static void pausePlayers();
    static void closePlayers();

    // ---- resources ----
    // The game's resources; the calls below pass straight on to them.
    static resources::GameResources& resources() { return *state().resources; }
    static bool loadPack(const std::string& name) { return resources().loadPack(name); }
    static std::vector<std::uint8_t> packEntry(int index) { return resources().packEntry(index); }
    static std::optional<std::vector<std::uint8_t>> resourceBytes(int id) { return resources().bytes(id); }
    static std::unique_ptr<resources::ResourceStream> resourceStream(int id) { return resources().stream(id); }
    static std::optional<std::string> text(int id) { return resources().text(id); }
    static std::shared_ptr<javax::microedition::lcdui::Image> loadImage(int id) { return resources().image(id); }
    static void dropPackCache() { resources().dropPackCache(); }
    static std::optional<std::string> property(int i) { return resources().property(i); }

    static void defineCommand(int command, int textId, int priority);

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
    static void deliver(const InputQueue::Event& event);
    static void deliverKeyPressed(int keyCode);
    static void deliverMousePressed(int x, int y, bool rightButton);
    static int labelWidth(const std::optional<std::string>& label);

    // The one member the event thread touches.
    InputQueue input_;
};

}  // namespace game
