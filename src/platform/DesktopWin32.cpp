// The desktop hand-over on Windows: the shell opens the page with the
// user's browser.
#include "platform/Desktop.h"

#ifdef _WIN32

#include <windows.h>
#include <shellapi.h>

#include "platform/WideText.h"

namespace platform {

void Desktop::openWithSystem(const std::string& url) {
    ShellExecuteW(nullptr, L"open", WideText::fromUtf8(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform

#endif
