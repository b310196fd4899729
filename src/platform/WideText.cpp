/*
 * Converts UTF-8 to and from the UTF-16 of the Windows API in two passes: a call with no buffer
 * measures the result, and a second call fills a string of exactly that size.
 */
#include "platform/WideText.h"

#ifdef _WIN32

#include <windows.h>

namespace platform {

std::wstring WideText::fromUtf8(std::string_view text) {
    // Empty input returns at once, so the API is never called with a length of zero.
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string WideText::toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

}  // namespace platform

#endif
