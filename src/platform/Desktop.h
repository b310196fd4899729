// Hand-offs to the desktop environment.
#pragma once

#include <functional>
#include <string>

namespace platform {

class Desktop {
public:
    // Opens the URL with the desktop's handler, passing it as one argument
    // and never through a command line: xdg-open, waiting for it to
    // return; on Windows the shell's ShellExecuteW.
    static void openUrl(const std::string& url);

    // Tests replace the handler; an empty function restores xdg-open.
    static void setUrlHandler(std::function<void(const std::string&)> handler);

private:
    // The system's own hand-over (DesktopPosix.cpp, DesktopWin32.cpp).
    static void openWithSystem(const std::string& url);
};

}  // namespace platform
