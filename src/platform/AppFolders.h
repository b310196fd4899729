// The program's own folder (where its data sit) and the player's folder
// for saves, which becomes the working directory.
#pragma once

#include <string>

namespace platform {

class AppFolders {
public:
    AppFolders() = delete;

    // The folder of the running executable; empty when it cannot be told.
    static std::string executableDir();

    // On Windows, makes %APPDATA%\Tidepool Dash if missing and enters it,
    // so that saves never land beside the program (Program Files). On
    // Linux the launcher has done this already and nothing happens.
    // Returns false, saying why on standard error, when it cannot.
    static bool enterSaveFolder();
};

}  // namespace platform
