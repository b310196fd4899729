/*
 * Maps each game state number to the Screen that handles it: its load, enter, update, paint and
 * input callbacks. standard() builds the table once and shares it read-only. defaults() builds a
 * new, separate map on each call.
 */
#include "game/flow/ScreenTable.h"

#include "game/audio/SoundPlayer.h"
#include "game/flow/BootLoader.h"
#include "game/flow/DamagedData.h"
#include "game/flow/IntroStory.h"
#include "game/flow/LevelSelect.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/Menus.h"
#include "game/flow/Notices.h"
#include "game/flow/RewardScreen.h"
#include "game/flow/Splash.h"
#include "game/flow/StageScreen.h"
#include "game/flow/StateMachine.h"
#include "game/stage/CrashStage.h"
#include "game/stage/SwingStage.h"
#include "game/ui/TextPanel.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace game::flow {

std::shared_ptr<const std::map<int, Screen>> ScreenTable::standard() {
    // A function-local static: built on the first call, and every later call gets the same table.
    static const auto table = std::make_shared<const std::map<int, Screen>>(defaults());
    return table;
}

std::map<int, Screen> ScreenTable::defaults() {
    std::map<int, Screen> t;
    t[STATE_MENU] = Menus::menuScreen();
    t[STATE_LOAD_DATA] = BootLoader::dataScreen();
    t[STATE_SPLASH] = Splash::screen();
    t[STATE_INTRO] = IntroStory::screen();
    // STATE_WAIT and STATE_LOADING are both served by the loading screen.
    t[STATE_WAIT] = LoadingScreen::screen();
    t[STATE_MORE_GAMES] = Menus::moreGamesScreen();
    t[STATE_RETURN] = Menus::returnScreen();
    // Only paint is set for this state: a gradient over an 800 by 600 area, with no load, update
    // or input handlers.
    t[STATE_GRADIENT].paint = [](Game& game, javax::microedition::lcdui::Graphics& g) {
        TextPanel::gradient(g, 0, 0, 800, 600, 0xFF882A, 0xFFF587, 10);
    };
    t[STATE_RELOAD] = BootLoader::reloadScreen();
    t[STATE_BOOT] = BootLoader::bootScreen();
    t[STATE_LOADING] = LoadingScreen::screen();
    t[STATE_DAMAGED_DATA] = DamagedData::screen();

    t[STATE_LEVEL_SELECT] = LevelSelect::screen();
    t[STATE_LEVEL_SELECT_INTRO] = LevelSelect::introScreen();
    t[STATE_BRIEFING] = Notices::briefing();
    t[STATE_REWARD] = RewardScreen::screen();
    // The loop covers every state from RESET to PERFECT, so those state numbers must be
    // consecutive.
    for (int notice = STATE_NOTICE_RESET; notice <= STATE_NOTICE_PERFECT; ++notice) t[notice] = Notices::notice(notice);
    // Each stage screen is given its own state number along with its stage.
    t[STATE_SWING_STAGE] = StageScreen::screen(stage::SwingStage::stage(), STATE_SWING_STAGE);
    t[STATE_CRASH_STAGE] = StageScreen::screen(stage::CrashStage::stage(), STATE_CRASH_STAGE);
    return t;
}

}  // namespace game::flow
