// The menu screen (STATE_MENU): the panel of the open menu takes the keys
// and the pointer, and what the player chose there happens here: play
// routing, options, the questions, the pause menu. Also STATE_RETURN (go
// somewhere and save the settings) and STATE_MORE_GAMES.
#pragma once

#include <string>
namespace game::format {
struct Progress;
}

namespace game {
struct Game;
}

namespace game::flow {

struct Screen;

class Menus {
public:
    // The page "More games" opens: the game's web page set at build time,
    // or the one kHomepageVariable names in the environment; empty when
    // there is none, and then the main menu has no such row.
    static const std::string& moreGamesUrl();
    static void setMoreGamesUrl(std::string url);  // tests
    static constexpr const char* kHomepageVariable = "TIDEPOOL_HOMEPAGE";
    static constexpr int kVolumePreview = 0x30007;
    static constexpr int kBonusItems = 9;
    // Every bonus item that can be offered, unlocked.
    static constexpr int kMaxUnlocks = 8;

    static Screen menuScreen();
    static Screen returnScreen();
    static Screen moreGamesScreen();

    // Goes to state (or, when 0, to menu) through STATE_RETURN, which saves
    // the settings.
    static void returnTo(Game& game, int state, int menu);
    // Leaves the pause menu's level for state through the loading screen.
    static void leaveTo(Game& game, int state);
    // Play: the intro until it was seen, the reward screen when one is due
    // and something is left to offer, else the level select.
    static void play(Game& game);
    static int starsForNextReward(int unlockCount);
    // Enough stars for the next bonus item, and one is left to offer.
    static bool rewardDue(const format::Progress& p);
    // Whether bonus item k (0..8) would be offered with this unlock mask.
    static bool onOffer(int item, int unlockMask);
    static bool anythingOnOffer(int unlockMask);

    static void onItem(Game& game, int menu, int action);
    static void onCommand(Game& game, int menu, int command);

private:
    static void onMenuFrame(Game& game, int frameMs);
    static void saveSettingsNow(Game& game);
};

}  // namespace game::flow
