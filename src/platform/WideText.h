// UTF-8 to and from the UTF-16 of the Windows API.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace platform {

class WideText {
public:
    WideText() = delete;
    static std::wstring fromUtf8(std::string_view text);
    static std::string toUtf8(std::wstring_view text);
};

}  // namespace platform

#endif
