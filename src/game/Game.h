// The game's state in one value: progress, the state machine and its
// screens, the world and the two stages, the widgets, sound bookkeeping
// and the canvas's input state.
// A copy is a snapshot (the solver's look-ahead); loaded data that never
// changes with play (the pack reader, the sprite cache) is shared between
// copies. Frame thread only; the canvas's event queue is not in here.
#pragma once

#include <array>
#include <memory>

#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/Assets.h"
#include "game/flow/BootLoader.h"
#include "game/flow/IntroStory.h"
#include "game/flow/LevelBrowser.h"
#include "game/flow/LevelFacts.h"
#include "game/flow/LevelSelect.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/MenuPanels.h"
#include "game/flow/Notices.h"
#include "game/flow/RewardScreen.h"
#include "game/flow/Splash.h"
#include "game/flow/StateMachine.h"
#include "game/format/ProgressRecord.h"
#include "game/resources/GameResources.h"
#include "game/stage/CrashStage.h"
#include "game/stage/LaunchBank.h"
#include "game/stage/SwingStage.h"
#include "game/ui/Popup.h"
#include "game/ui/ScreenBuffer.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"

namespace game {

class BitmapFont;

struct Game {
    static constexpr int kFontCount = 6;
    using Fonts = std::array<std::shared_ptr<BitmapFont>, kFontCount>;
    // Slots of fonts: softkeys and items, texts, highlighted softkeys,
    // titles, the medium system font; slot 2 stays empty.
    enum FontSlot : int { FONT_ITEMS = 0, FONT_TEXT = 1, FONT_HIGHLIGHT = 3, FONT_TITLE = 4, FONT_SYSTEM = 5 };

    // By FontSlot.
    Fonts fonts;
    format::Progress progress;
    flow::StateMachine::State machine;
    flow::LoadingScreen::State loading;
    flow::BootLoader::State boot;
    flow::MenuPanels::State menus;
    flow::Splash::State splash;
    flow::IntroStory::State intro;
    flow::Assets::State assets;
    flow::LevelBrowser::State browser;
    flow::LevelFacts::State levelFacts;
    flow::LevelSelect::State levelSelect;
    flow::Notices::State notices;
    flow::RewardScreen::State reward;
    // The level's simulation, refilled for every stage.
    world::GameWorld::State world;
    stage::SwingStage::State swing;
    stage::CrashStage::State crash;
    // The swing stage's launches, spent by the crash stage.
    stage::LaunchBank launchBank;
    // The edges of panel windows and of the pop-up band.
    SpriteSheet panelFrame;
    ScreenBuffer screenBuffer;

    TextPanel::Shared panels;
    Popup::State popup;
    ScreenEffects::State effects;
    SoundPlayer::State sound;
    MainCanvas::State canvas;
    // The packs, texts and properties; shared by copies (a snapshot
    // leaves the pack alone).
    std::shared_ptr<resources::GameResources> resources = std::make_shared<resources::GameResources>();
    std::shared_ptr<SpriteSheet::Shared> sprites = std::make_shared<SpriteSheet::Shared>();

    // A fresh world whose generator is seeded from the runtime's clock
    // (the stand-alone views; a new game's generator starts at 0).
    void newWorld();
};

}  // namespace game
