/*
 * Finds the running executable's folder and, on Windows, enters the per-user save folder so that
 * it becomes the working directory. Windows uses the module file name and APPDATA, falling back to
 * the shell's roaming folder. Elsewhere the executable comes from /proc/self/exe, and the save
 * step does nothing.
 */
#include "platform/AppFolders.h"

#include <filesystem>
#include <system_error>

#include "platform/Console.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include "platform/WideText.h"
#endif

namespace platform {

#ifdef _WIN32

namespace {
constexpr const wchar_t* kSaveFolderName = L"Tidepool Dash";
}  // namespace

std::string AppFolders::executableDir() {
    // Starts at MAX_PATH and doubles until the path fits. GetModuleFileNameW returns the buffer
    // size when it truncates, so n < size means the whole path arrived. For example, a
    // 300-character path returns 260 first, then 300 once the buffer is 520.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return WideText::toUtf8(std::filesystem::path(path).parent_path().native());
}

bool AppFolders::enterSaveFolder() {
    // The environment first, as Windows sets it per user (and as tests
    // point it elsewhere); the shell's answer when it is not set.
    std::wstring base;
    if (const wchar_t* env = _wgetenv(L"APPDATA"); env && *env) {
        base = env;
    } else {
        wchar_t* known = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK) base = known;
        // Freed whether or not the call succeeded; freeing a null pointer does nothing.
        CoTaskMemFree(known);
    }
    if (base.empty()) {
        Console::errln("No application data folder (APPDATA): saving in the working directory");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(base) / kSaveFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Entered only when creation succeeded, so ec holds whichever step failed first.
    if (!ec) std::filesystem::current_path(folder, ec);
    if (ec) {
        Console::errln("Cannot use " + WideText::toUtf8(folder.native()) + " for saves: " + ec.message());
        return false;
    }
    return true;
}

#else

std::string AppFolders::executableDir() {
    std::error_code ec;
    // /proc/self/exe links to the running binary; any error gives an empty string.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

bool AppFolders::enterSaveFolder() {
    return true;
}

#endif

}  // namespace platform
