/*
 * Drives the start-up loading screens. Each frame's update runs one step chosen by the current
 * progress value, so the progress bar is repainted between steps. The boot screen reads pictures,
 * settings, commands, fonts and the sound question, then opens the sound question menu. The data
 * screen loads menu pictures, saved progress, menus, a table and the world, then moves to the
 * splash state. The reload screen rebuilds commands and menus and returns to the menus; failures
 * in the picture and table steps are printed and loading goes on.
 */
#include "game/flow/BootLoader.h"

#include <algorithm>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/Assets.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/Menus.h"
#include "game/flow/StateMachine.h"
#include "game/save/SavedGame.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/Popup.h"
#include "game/world/GameWorld.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "platform/Console.h"

namespace game::flow {

using javax::microedition::lcdui::Graphics;
using world::GameWorld;

namespace {
constexpr int kW = MainCanvas::kScreenWidth, kH = MainCanvas::kScreenHeight;
constexpr int kSettingsProperty = 7;
constexpr int kCachedPicture = 0x1000A;

// One soft command: its id, the text id of its label and the priority passed to
// MainCanvas::defineCommand.
struct CommandRow {
    int command, text, priority;
};
constexpr CommandRow kCommands[] = {{0, 46, 0},  {1, 44, 0},  {2, 47, 0},   {5, 48, 2},   {6, 49, 3},
                                    {7, 50, 2},  {9, 51, 2},  {13, 52, 2},  {14, 21, 0},  {200, 23, 2},
                                    {201, 6, 0}, {202, 42, 0}, {203, 105, 2}, {205, 24, 0}, {CMD_RESUME, 9, 2}};
}  // namespace

// Called both by the boot step at progress 20 and by the reload screen.
void BootLoader::buildCommandTable(Game& game) {
    for (const CommandRow& row : kCommands) MainCanvas::defineCommand(game, row.command, row.text, row.priority);
    MainCanvas::setDismissCommands(game, {CMD_OK, CMD_SKIP});
}

void BootLoader::bootStep(Game& game, int progress) {
    StateMachine::State& m = game.machine;
    switch (progress) {
    // A failure here is only printed; descriptorImage calls initImages again while palettesLoaded
    // stays false.
    case 10:
        try {
            if (!game.sprites->palettesLoaded) SpriteSheet::initImages(game);
        } catch (const std::exception& e) {
            platform::Console::println(std::string("Pictures: ") + e.what());
        }
        break;
    case 20: {
        // Defaults are applied first so every setting has a value when no saved record exists;
        // saved values then overwrite them.
        SavedGame::applySettings(game, format::Settings{});
        const auto settings = SavedGame::loadSettings();
        if (settings) SavedGame::applySettings(game, *settings);
        const auto property = game.resources->property(kSettingsProperty);
        // True when a saved settings record exists or resource property 7 is non-empty.
        m.settingsFound = settings.has_value() || (property && !property->empty());
        buildCommandTable(game);
        break;
    }
    // The picture is loaded and not kept here; a miss is reported once.
    case 30: Assets::image(game, kCachedPicture); break;
    case 40:
        TextPanel::initArrows(game, Assets::sprite(game, {0x300BB, 0x30059}, true), Assets::sprite(game, {0x40010, 0x40025}, true));
        break;
    case 60: Brindle::createFonts(game); break;
    case 80: MenuPanels::buildSoundQuestion(game); break;
    case 90: {
        State& s = game.boot;
        s.indicators = {Assets::sprite(game, {0x500F9, 0x500FB}, true), Assets::sprite(game, {0x500FA, 0x500FC}, true)};
        s.spare.setup(game, TextPanel::MODE_TEXT, 0, 0);
        s.spare.setStyle(2);
        Popup::create(game);
        break;
    }
    // Each case runs only when the progress value equals it exactly, so these steps depend on
    // kProgressStep landing on these values.
    case 100: StateMachine::gotoMenu(game, MENU_SOUND_QUESTION); break;
    default: break;
    }
}

int BootLoader::dataStep(Game& game, int progress) {
    MenuPanels::State& menus = game.menus;
    switch (progress) {
    // Returns the next progress value: 0, 25, 50, 75, 80, and then 100 through the default case,
    // one step per frame.
    case 0: return 25;
    case 25:
        menus.screenImages[0] = Assets::image(game, 0x10005);
        menus.screenImages[1] = Assets::image(game, 0x10006);
        menus.screenImages[3] = Assets::image(game, 0x10007);
        MenuPanels::loadMenuSprites(game);
        return 50;
    case 50:
        game.progress = SavedGame::loadProgress();
        game.resources->dropPackCache();
        MenuPanels::buildMenus(game, false);
        // Copied after the menus are built, from the progress loaded just above.
        game.world.unlocks = game.progress.unlockMask;
        return 75;
    case 75: {
        MenuPanels::buildMoreMenus(game);
        State& s = game.boot;
        // Holds kTableSize + 1 slots; slot 0 stays 0 because values are stored from index 1. A
        // missing stream or a failed read leaves every unread slot at 0.
        s.table.assign(kTableSize + 1, 0);
        try {
            if (auto stream = game.resources->stream(kTableEntry))
                for (int i = 1; i <= kTableSize; ++i) s.table[static_cast<std::size_t>(i)] = stream->in().readInt();
        } catch (const std::exception& e) {
            platform::Console::println(std::string("Table 0x60043: ") + e.what());
        }
        GameWorld::initWorld(game);
        Brindle::createFrameSprite(game);
        return 80;
    }
    default:
        // Reached from 80; returning 100 makes the update stop calling dataStep.
        StateMachine::setState(game, STATE_SPLASH);
        return 100;
    }
}

void BootLoader::paintProgress(Game& game, Graphics& g) {
    const int progress = game.machine.loadProgress;
    g.setClip(0, 0, kW, kH);
    g.setColor(0xFFFFFF);
    g.fillRect(0, 0, kW, kH);
    // Above 100, only the white background is drawn.
    if (progress > 100) return;
    g.setColor(0x000000);
    g.drawRect(kW / 2 - 21, kH - 12, 42, 6);
    // The fill grows to at most 39 pixels inside the 42-pixel frame: progress 50 gives 50 * 39 /
    // 100 = 19, and a negative value gives width 0.
    g.fillRect(kW / 2 - 19, kH - 10, std::max(progress, 0) * 39 / 100, 3);
}

Screen BootLoader::bootScreen() {
    Screen screen;
    screen.update = [](Game& game, int) {
        StateMachine::State& m = game.machine;
        if (m.loadProgress > 100) return;
        bootStep(game, m.loadProgress);
        // Stepping stops once progress passes 100, so each case runs at most once per visit.
        m.loadProgress += kProgressStep;
    };
    screen.paint = paintProgress;
    return screen;
}

Screen BootLoader::dataScreen() {
    Screen screen;
    screen.enter = [](Game& game) {
        // Reset so every visit starts again from step 0.
        game.machine.loadProgress = 0;
        MainCanvas::clearSoftkeys(game);
        SoundPlayer::stopMusic(game);
    };
    screen.update = [](Game& game, int) {
        StateMachine::State& m = game.machine;
        if (m.loadProgress < 100) m.loadProgress = dataStep(game, m.loadProgress);
    };
    screen.paint = paintProgress;
    return screen;
}

Screen BootLoader::reloadScreen() {
    Screen screen;
    screen.enter = [](Game& game) {
        SoundPlayer::stopMusic(game);
        game.machine.loadProgress = 0;
        MainCanvas::clearSoftkeys(game);
    };
    screen.update = [](Game& game, int) {
        StateMachine::State& m = game.machine;
        switch (m.loadProgress) {
        case 0: m.loadProgress = 25; break;
        case 25:
            buildCommandTable(game);
            m.loadProgress = 75;
            break;
        case 75:
            MenuPanels::buildMenus(game, true);
            m.loadProgress = 100;
            break;
        case 100:
            // Setting 101 afterwards sends later frames to the default case, which does nothing.
            Menus::returnTo(game, 0, 5);
            m.loadProgress = 101;
            break;
        default: break;
        }
    };
    screen.paint = [](Game& game, Graphics& g) {
        g.setClip(0, 0, kW, kH);
        g.setColor(PanelWindow::kLoadingColour);
        g.fillRect(0, 0, kW, kH);
        LoadingScreen::drawBar(g, game.machine.loadProgress, 100);
    };
    return screen;
}

}  // namespace game::flow
