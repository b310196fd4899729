/*
 * Bridges the platform's event thread and the game's frame thread, keeping its state in
 * Game::canvas. Event callbacks only push onto the canvas's InputQueue; deliverInput on the frame
 * thread drains it and turns each event into a listener hook, or into startApp, pauseApp or
 * destroyApp for show, hide and destroy. Commands defined with labels and priorities are placed on
 * a left and right softkey, reached by the two softkey key codes, by clicks in the bottom bar and
 * by the right mouse button. render paints the frame through the application, then the softkey
 * labels with a hover highlight, the cursor, and flushes. attach runs from the application's
 * constructor, init on its first frame.
 */
#include "game/MainCanvas.h"

#include <algorithm>

#include "TarvokinEmu/Emulator.h"
#include "TarvokinEmu/SharedState.h"
#include "game/GameFont.h"
#include "game/Game.h"
#include "game/GameMidlet.h"
#include "game/audio/SoundPlayer.h"
#include "game/ui/ScreenEffects.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Console.h"

namespace game {

using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
using TarvokinEmu::Emulator;

MainCanvas::MainCanvas() : DesktopGameCanvas(false) {}

// The canvas is made once and kept across later attaches; only the held keys and the listener are
// reset.
void MainCanvas::attach(Game& game, GameMidlet* listener) {
    State& s = game.canvas;
    if (!s.canvas) s.canvas = std::make_shared<MainCanvas>();
    s.heldKeys.clear();
    s.heldKeys.reserve(5);
    s.heldTop = -1;
    s.listener = listener;
}

// Clears every command table and softkey before the resources load, so commands defined from the
// STARTED hook onward find their label texts.
void MainCanvas::init(Game& game) {
    State& s = game.canvas;
    s.mouseX = 200;
    s.mouseY = 150;
    s.cursorImage.reset();
    s.drawCursor = true;
    s.commandTexts.clear();
    s.commandLabels.clear();
    s.commandPriorities.clear();
    clearSoftkeys(game);
    // Without a canvas the emulator's shared screen graphics are drawn on.
    s.screen = s.canvas ? s.canvas->getGraphics() : TarvokinEmu::shared().screenGraphics;

    game.resources->load();
}

// ---- input ---------------------------------------------------------------

int MainCanvas::keyToDigit(const Game& game, int keyCode) {
    MainCanvas* c = game.canvas.canvas.get();
    // Game action first: a key whose action is FIRE gives '5'; with no canvas the action is 0 and
    // matches none.
    int action = c ? c->getGameAction(keyCode) : 0;
    switch (action) {
    case UP: return '2';
    case LEFT: return '4';
    case FIRE: return '5';
    case RIGHT: return '6';
    case DOWN: return '8';
    default: break;
    }
    // The keypad's own steering digits act as themselves, so that 5 takes
    // off in the crash stage and confirms in menus as it fires the bat.
    switch (keyCode) {
    // A key with no matching action but the code '8' gives '8'; every other key gives 0.
    case '2': case '4': case '5': case '6': case '8': return keyCode;
    default: return 0;
    }
}

// These callbacks run off the frame thread and only queue; the game sees the events at the next
// deliverInput.
void MainCanvas::keyPressed(int keyCode) { input_.push({InputQueue::Kind::KeyPressed, keyCode}); }

void MainCanvas::keyReleased(int keyCode) { input_.push({InputQueue::Kind::KeyReleased, keyCode}); }

void MainCanvas::keyRepeated(int keyCode) { input_.push({InputQueue::Kind::KeyRepeated, keyCode}); }

void MainCanvas::pointerDragged(int x, int y) { input_.push({InputQueue::Kind::PointerMoved, x, y}); }

void MainCanvas::desktopMousePressed(int x, int y, bool rightButton) {
    input_.push({InputQueue::Kind::MousePressed, x, y, rightButton});
}

void MainCanvas::desktopMouseReleased(int x, int y, bool rightButton) {
    input_.push({InputQueue::Kind::MouseReleased, x, y, rightButton});
}

void MainCanvas::desktopMouseWheel(int x, int y, bool up) {
    input_.push({InputQueue::Kind::MouseWheel, x, y, up});
}

void MainCanvas::showNotify() {
    // Hiding needs no wake.
    input_.push({InputQueue::Kind::Shown});
    // A paused game runs no frames: wake it to take the event.
    if (GameMidlet* app = GameMidlet::instance()) app->wake();
}

void MainCanvas::hideNotify() { input_.push({InputQueue::Kind::Hidden}); }

// These spare handlers only print a line.
void MainCanvas::desktopSpare3(int, int, bool) { platform::Console::println("NOT HAPPEN 1"); }
void MainCanvas::desktopSpare4(int, int, bool) { platform::Console::println("NOT HAPPEN 2"); }
void MainCanvas::desktopSpare1(int, int) { platform::Console::println("NOT HAPPEN 3"); }
void MainCanvas::desktopSpare2(int, int) { platform::Console::println("NOT HAPPEN 4"); }

void MainCanvas::deliverInput(Game& game) {
    MainCanvas* canvas = game.canvas.canvas.get();
    if (!canvas) return;
    // Events are handled one at a time in the order take returns them.
    for (const InputQueue::Event& event : canvas->input_.take()) deliver(game, event);
}

void MainCanvas::deliver(Game& game, const InputQueue::Event& e) {
    State& s = game.canvas;
    GameMidlet* app = s.listener;
    if (!app) return;
    using Kind = InputQueue::Kind;
    // Input that arrives while the game is paused is not for it.
    const bool input = e.kind != Kind::Shown && e.kind != Kind::Hidden && e.kind != Kind::Destroy;
    // Key and pointer events are dropped while paused; show, hide and destroy still pass.
    if (input && app->isPaused()) return;
    switch (e.kind) {
    case Kind::KeyPressed: deliverKeyPressed(game, e.a); break;
    case Kind::KeyReleased:
        // std::erase drops every copy of the released key, and heldTop goes to the last index, or
        // -1 when none is held.
        std::erase(s.heldKeys, e.a);
        s.heldTop = static_cast<int>(s.heldKeys.size()) - 1;
        // The two softkey codes send no release, since their presses became commands rather than
        // key presses.
        if (e.a != -6 && e.a != -7) app->onKey(e.a, GameMidlet::KEY_RELEASED);
        break;
    case Kind::KeyRepeated:
        if (e.a != -6 && e.a != -7) app->onKey(e.a, GameMidlet::KEY_REPEATED);
        break;
    case Kind::PointerMoved:
        s.mouseX = e.a;
        s.mouseY = e.b;
        app->onPointer(e.a, e.b, GameMidlet::POINTER_MOVE);
        break;
    case Kind::MousePressed: deliverMousePressed(game, e.a, e.b, e.flag); break;
    case Kind::MouseReleased:
        app->onPointer(e.a, e.b, e.flag ? GameMidlet::POINTER_ALT_RELEASE : GameMidlet::POINTER_RELEASE);
        break;
    case Kind::MouseWheel:
        app->onPointer(e.a, e.b, e.flag ? GameMidlet::POINTER_WHEEL_UP : GameMidlet::POINTER_WHEEL_DOWN);
        break;
    case Kind::Shown:
        // The first Shown after start is skipped because startApp already ran; later ones resume a
        // paused game through startApp.
        if (s.skipFirstShow)
            s.skipFirstShow = false;
        else
            app->startApp();
        break;
    case Kind::Hidden:
        if (!s.noPauseOnHide) app->pauseApp();
        break;
    case Kind::Destroy: app->destroyApp(e.flag); break;
    }
}

void MainCanvas::releaseHeldKeys(Game& game, int mode) {
    // Only pauseApp's mode 0 acts; run's modes 1 and 2 return at once.
    if (mode != 0) return;
    State& s = game.canvas;
    std::vector<int> held;
    // Swapping empties the list before the callbacks, then each key held, softkey codes included,
    // gets KEY_RELEASED in press order.
    held.swap(s.heldKeys);
    s.heldTop = -1;
    if (s.listener)
        for (int key : held) s.listener->onKey(key, GameMidlet::KEY_RELEASED);
}

void MainCanvas::deliverKeyPressed(Game& game, int keyCode) {
    State& s = game.canvas;
    // Every press is recorded as held, softkeys included.
    s.heldKeys.push_back(keyCode);
    s.heldTop = static_cast<int>(s.heldKeys.size()) - 1;
    // The left softkey code goes to backCommand and does nothing when there is none; the right one
    // sends its softkey's command.
    if (keyCode == -6) {
        // Escape backs out; a confirming softkey is only ever clicked or
        // reached with FIRE.
        if (const int command = backCommand(game); command != -1) s.listener->onKey(command, GameMidlet::KEY_COMMAND);
    } else if (keyCode == -7) {
        if (s.rightCommand != -1) s.listener->onKey(s.rightCommand, GameMidlet::KEY_COMMAND);
    } else {
        s.listener->onKey(keyCode, GameMidlet::KEY_PRESSED);
    }
}

void MainCanvas::deliverMousePressed(Game& game, int x, int y, bool rightButton) {
    State& s = game.canvas;
    // A left click in the bottom softkeyBarHeight pixels hits a label when it lies within the
    // label's width plus the inset and 4 pixels of its edge; a click in the bar beside the labels
    // falls through as a pointer press.
    if (!rightButton && y > kScreenHeight - s.softkeyBarHeight) {
        if (s.leftCommand != -1 && x < labelWidth(game, s.leftLabel) + kSoftkeyInsetX + 4) {
            s.listener->onKey(s.leftCommand, GameMidlet::KEY_COMMAND);
            return;
        }
        if (s.rightCommand != -1 && x > kScreenWidth - kSoftkeyInsetX - 4 - labelWidth(game, s.rightLabel)) {
            s.listener->onKey(s.rightCommand, GameMidlet::KEY_COMMAND);
            return;
        }
    }
    // Without a back command the right button reaches the game as POINTER_ALT_PRESS.
    if (rightButton) {
        // The right button is the desktop's way back, as Escape.
        if (const int command = backCommand(game); command != -1) {
            s.listener->onKey(command, GameMidlet::KEY_COMMAND);
            return;
        }
    }
    s.listener->onPointer(x, y, rightButton ? GameMidlet::POINTER_ALT_PRESS : GameMidlet::POINTER_PRESS);
}

int MainCanvas::backCommand(const Game& game) {
    const State& s = game.canvas;
    // Left before right at each step: first a softkey of at least kBackPriority, then one listed
    // in dismissCommands; -1 when neither applies.
    if (s.leftCommand != -1 && s.leftPriority >= kBackPriority) return s.leftCommand;
    if (s.rightCommand != -1 && s.rightPriority >= kBackPriority) return s.rightCommand;
    for (int command : {s.leftCommand, s.rightCommand})
        if (command != -1 && std::find(s.dismissCommands.begin(), s.dismissCommands.end(), command) != s.dismissCommands.end())
            return command;
    return -1;
}

void MainCanvas::setDismissCommands(Game& game, std::vector<int> commands) { game.canvas.dismissCommands = std::move(commands); }

bool MainCanvas::inputWaiting(const Game& game) {
    const MainCanvas* canvas = game.canvas.canvas.get();
    return canvas && !canvas->input_.empty();
}

// ---- softkeys ------------------------------------------------------------

void MainCanvas::setSoftkeyFonts(Game& game, std::shared_ptr<const GameFont> normal, std::shared_ptr<const GameFont> highlight) {
    State& s = game.canvas;
    s.softkeyFont = std::move(normal);
    s.highlightFont = std::move(highlight);
    // The bar only grows, to the font height plus 4.
    if (s.softkeyFont) s.softkeyBarHeight = std::max(s.softkeyBarHeight, s.softkeyFont->height() + 4);
    // Half the height difference: a 12-pixel softkey font and a 16-pixel highlight give 2, used in
    // render to move the highlighted label left and down.
    if (s.softkeyFont && s.highlightFont)
        s.highlightShift = (s.highlightFont->height() - s.softkeyFont->height()) / 2;
}

int MainCanvas::labelWidth(const Game& game, const std::optional<std::string>& label) {
    const GameFont* font = game.canvas.softkeyFont.get();
    // 0 without a label or a softkey font.
    return label && font ? font->stringWidth(*label) : 0;
}

void MainCanvas::clearSoftkeys(Game& game) {
    State& s = game.canvas;
    s.leftCommand = s.rightCommand = -1;
    s.leftPriority = s.rightPriority = 0;
    s.leftLabel.reset();
    s.rightLabel.reset();
}

void MainCanvas::setSoftkey(Game& game, int command, int side) {
    State& s = game.canvas;
    std::optional<std::string> label;
    // Labels and priorities are keyed by the command with a flag bit; a missing label stays empty
    // and a missing priority is 0.
    if (auto it = s.commandLabels.find(command | kLabelFlag); it != s.commandLabels.end()) label = it->second;
    int priority = 0;
    if (auto it = s.commandPriorities.find(command | kPriorityFlag); it != s.commandPriorities.end())
        priority = it->second;

    bool left;
    // Side 1 forces left, any side but 0 and 1 forces right, and side 0 chooses by priority.
    if (side == 1) {
        left = true;
    } else if (side != 0) {
        left = false;
    } else if (priority == 0 || priority == 1) {
        if (s.leftCommand == -1) {
            left = false;
        } else if (s.leftPriority <= priority) {
            left = true;
        } else {
            int previous = s.leftCommand;
            clearSoftkeys(game);
            setSoftkey(game, previous, 1);
            left = false;
        }
    } else {
        // Higher priority goes left while the right is empty and replaces a right of equal or
        // higher priority; otherwise both sides clear, the old right returns to the right and the
        // new one goes left.
        if (s.rightCommand == -1) {
            left = true;
        } else if (s.rightPriority >= priority) {
            left = false;
        } else {
            int previous = s.rightCommand;
            clearSoftkeys(game);
            setSoftkey(game, previous, 3);
            left = true;
        }
    }
    if (left) {
        s.leftCommand = command;
        s.leftPriority = priority;
        s.leftLabel = label;
    } else {
        s.rightCommand = command;
        s.rightPriority = priority;
        s.rightLabel = label;
    }
}

void MainCanvas::defineCommand(Game& game, int command, int textId, int priority) {
    State& s = game.canvas;
    s.commandTexts[command] = textId;
    // A label is stored only when the text exists; defining a command again overwrites its text,
    // label and priority.
    if (auto label = game.resources->text(textId)) s.commandLabels[command | kLabelFlag] = *label;
    s.commandPriorities[command | kPriorityFlag] = priority;
}

// ---- drawing -------------------------------------------------------------

void MainCanvas::render(Game& game) {
    State& s = game.canvas;
    GameMidlet* app = s.listener;
    // The screen may still be unset when render runs before init; with no graphics at all nothing
    // is drawn.
    if (!s.screen) s.screen = TarvokinEmu::shared().screenGraphics;
    if (!s.screen) return;
    Graphics& g = *s.screen;
    if (app) {
        if (ScreenEffects::shaking(game))
            ScreenEffects::drawShaken(game, *app, g);
        else
            app->paintFrame(g);
    }
    // The clip is reset because paintFrame may leave its own clip.
    g.setClip(0, 0, kScreenWidth, kScreenHeight);
    const GameFont* normal = s.softkeyFont.get();
    const GameFont* highlight = s.highlightFont ? s.highlightFont.get() : normal;
    constexpr int anchor = Graphics::BOTTOM | Graphics::LEFT;
    // The labels stand inset from the corners, clear of the window's edge.
    constexpr int kLabelLeft = kSoftkeyInsetX, kLabelRight = kScreenWidth - kSoftkeyInsetX,
                  kLabelBottom = kScreenHeight - kSoftkeyInsetY;
    if (normal) {
        const int h = normal->height();
        if (s.leftCommand != -1 && s.leftLabel) {
            const int w = normal->stringWidth(*s.leftLabel);
            // Hover means the mouse is in the label row and over the label's span; highlight falls
            // back to the normal font when none is set.
            if (s.mouseY > kLabelBottom - h && s.mouseX < kLabelLeft + w + 4)
                highlight->drawString(g, *s.leftLabel, kLabelLeft - s.highlightShift, kLabelBottom + s.highlightShift,
                                      anchor);
            else
                normal->drawString(g, *s.leftLabel, kLabelLeft, kLabelBottom, anchor);
        }
        if (s.rightCommand != -1 && s.rightLabel) {
            const int w = normal->stringWidth(*s.rightLabel);
            if (s.mouseY > kLabelBottom - h && s.mouseX > kLabelRight - 2 - w)
                highlight->drawString(g, *s.rightLabel, kLabelRight - s.highlightShift - w,
                                      kLabelBottom + s.highlightShift, anchor);
            else
                normal->drawString(g, *s.rightLabel, kLabelRight - w, kLabelBottom, anchor);
        }
    }
    if (s.drawCursor && s.cursorImage) {
        // A custom cursor hides the system cursor on every frame it is drawn.
        if (Emulator* emu = Emulator::getInstance()) emu->showCursor(false);
        g.drawImage(s.cursorImage, s.mouseX, s.mouseY, Graphics::TOP | Graphics::LEFT);
    }
    // Flushing last puts the frame, labels and cursor on screen together.
    if (s.canvas) s.canvas->flushGraphics();
}

// ---- players -------------------------------------------------------------

void MainCanvas::pausePlayers(Game& game) { SoundPlayer::pause(game); }

void MainCanvas::closePlayers(Game& game) { SoundPlayer::closeAll(game); }

}  // namespace game
