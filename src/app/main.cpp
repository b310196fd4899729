// tidepool-dash: the handset runtime with the game's classes registered.
#include "TarvokinEmu/Launch.h"
#include "game/GameClasses.h"
#include "platform/AppFolders.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
    platform::Console::attachParentConsole();
    // Saves go to the player's folder whatever the start-up folder was.
    platform::AppFolders::enterSaveFolder();
    game::registerGameClasses();
    return TarvokinEmu::runProgram(argc, argv);
}
