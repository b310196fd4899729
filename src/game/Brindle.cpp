/*
 * Brindle is the game's MIDlet. It registers a factory under kClassName, passes lifecycle, key and
 * pointer events, ticks and painting to flow::StateMachine, and publishes the current flow state
 * in a process-wide atomic. Each tick runs the state machine, watches for damaged data, asks for a
 * redraw and moves a two-step desktop setup forward: the window title and icon first, then the
 * mouse cursor. It also builds the game's frame sprite and fonts, falling back to the system font
 * when a bitmap font fails to load.
 */
#include "game/Brindle.h"

#include <atomic>

#include "TarvokinEmu/Emulator.h"
#include "TarvokinEmu/MIDletRegistry.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/flow/DamagedData.h"
#include "game/save/SavedGame.h"
#include "game/ui/BitmapFont.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/Popup.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Font.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Console.h"

namespace game {

using javax::microedition::lcdui::Graphics;

namespace {
// Atomic, so currentState can be read from threads other than the one that publishes the state.
std::atomic<int> stateInForce{flow::STATE_BOOT};
constexpr int kTitleText = 7;
constexpr int kWindowIcon = 0x10008;
constexpr int kMousePointer = 0x60039;
}  // namespace

void Brindle::createFrameSprite(Game& game) {
    SpriteSheet& frame = game.panelFrame;
    // Built only once: an existing animation means the frame sprite is already in place.
    if (!frame.getCurrentAnimation()) frame = world::GameWorld::makeSprite(game, PanelWindow::kFrameSprite, false);
}

void Brindle::createFonts(Game& game) {
    using javax::microedition::lcdui::Font;
    struct Source {
        int slot, image, table;
    };
    // Each entry pairs a font slot with the resource ids of its image and its table, which are
    // passed to BitmapFont::load.
    static constexpr Source sources[] = {{Game::FONT_ITEMS, 0x1000B, 0x10000}, {Game::FONT_TEXT, 0x1000C, 0x10001}, {Game::FONT_HIGHLIGHT, 0x1000E, 0x10003},
                                         {Game::FONT_TITLE, 0x1000D, 0x10004}};
    const auto system = Font::getFont(Font::FACE_PROPORTIONAL, Font::STYLE_PLAIN, Font::SIZE_MEDIUM);
    Game::Fonts& fonts = game.fonts;
    for (const Source& source : sources) {
        try {
            fonts[source.slot] = BitmapFont::load(game, source.image, source.table);
        } catch (const std::exception& e) {
            platform::Console::println("Font " + std::to_string(source.slot) + " not loaded, using the system font: " +
                                       e.what());
            fonts[source.slot] = std::make_shared<BitmapFont>(system, BitmapFont::kNoOutline);
        }
    }
    // FONT_SYSTEM always holds the system font, whatever happened with the bitmap fonts.
    fonts[Game::FONT_SYSTEM] = std::make_shared<BitmapFont>(system, BitmapFont::kNoOutline);
    // These calls come after the loop, so they receive the final fonts, fallbacks included.
    MainCanvas::setSoftkeyFonts(game, fonts[Game::FONT_ITEMS], fonts[Game::FONT_HIGHLIGHT]);
    TextPanel::setDefaultFonts(game, fonts[Game::FONT_TITLE], fonts[Game::FONT_TEXT], fonts[Game::FONT_ITEMS]);
}

// Construction publishes the boot state, so a new instance does not report an older instance's
// state.
Brindle::Brindle() { publishState(flow::STATE_BOOT); }

void Brindle::registerClass() {
    TarvokinEmu::MIDletRegistry::registerClass(kClassName, [] { return std::make_shared<Brindle>(); });
}

int Brindle::currentState() { return stateInForce.load(); }

void Brindle::publishState(int state) { stateInForce = state; }

void Brindle::onLifecycle(int event) { flow::StateMachine::onLifecycle(game(), event); }

void Brindle::onKey(int key, int type) { flow::StateMachine::onKey(game(), key, type); }

void Brindle::onPointer(int x, int y, int type) { flow::StateMachine::onPointer(game(), x, y, type); }

void Brindle::tick(int frameMs) {
    Game& game = this->game();
    flow::StateMachine::tick(game, frameMs);
    flow::DamagedData::watch(game);
    // Every tick asks for a redraw, so paintFrame draws once after each tick and skips extra
    // paints between ticks.
    redrawRequested = true;
    desktopIntegration();
}

void Brindle::desktopIntegration() {
    TarvokinEmu::Emulator* emu = TarvokinEmu::Emulator::getInstance();
    // Nothing is done until an emulator instance exists, and nothing more once the cursor has been
    // set.
    if (!emu || cursorSet_) return;
    // The setup is split over two ticks: this one sets the title and icon and returns, and the
    // next sets the cursor.
    if (!titleSet_) {
        emu->setWindowTitle(game().resources->text(kTitleText));
        try {
            // A failed icon is printed but still counts as done, so it is not tried again.
            if (auto icon = game().resources->image(kWindowIcon)) emu->setWindowIcon(icon);
        } catch (const std::exception& e) {
            java::lang::printStackTrace(e);
        }
        titleSet_ = true;
        return;
    }
    // Set before the attempt, so a cursor that fails to load is not retried on every tick.
    cursorSet_ = true;
    try {
        // The pointer image needs the sprite palettes, which are loaded here if the game has not
        // loaded them yet.
        if (!game().sprites->palettesLoaded) SpriteSheet::initImages(game());
        auto pointer = SpriteSheet::loadImageDescriptor(game(), kMousePointer, 0, 1);
        emu->setCursorImage(pointer, 2, 2);
        emu->showCursor(true);
    } catch (const std::exception&) {
        platform::Console::println("Beep a null pointer!");
    }
}

void Brindle::paintFrame(Graphics& g) {
    // A shaken frame is drawn whole every time: the shift leaves a border.
    if (!redrawRequested && !ScreenEffects::shaking(game())) return;
    // Cleared before painting, so a redraw requested during the paint is kept for the next call.
    redrawRequested = false;
    flow::StateMachine::paint(game(), g);
}

}  // namespace game
