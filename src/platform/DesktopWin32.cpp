// The desktop hand-over on Windows: the shell opens the page with the
// user's browser.
#include "platform/Desktop.h"

#ifdef _WIN32

#include <windows.h>
#include <shellapi.h>

#include <mutex>

#include "platform/WideText.h"

namespace platform {

namespace {
std::mutex handlerMutex;
std::function<void(const std::string&)> handlerOverride;
}  // namespace

void Desktop::openUrl(const std::string& url) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = handlerOverride;
    }
    if (handler)
        handler(url);
    else
        ShellExecuteW(nullptr, L"open", WideText::fromUtf8(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Desktop::setUrlHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(handlerMutex);
    handlerOverride = std::move(handler);
}

}  // namespace platform

#endif
