// Files on Windows: the wide-character API, FlushFileBuffers for fsync and
// MoveFileExW for rename (the C runtime's rename never replaces a file).
#include "platform/Files.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>

#include "platform/WideText.h"

namespace platform {

namespace {

// Fetches the system message for code, falling back to "error N", then strips trailing newlines,
// carriage returns and periods so the text fits mid-sentence. For example, "Access is denied.\r\n"
// becomes "Access is denied".
std::string systemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return WideText::toUtf8(message);
}

// A missing file and a missing folder on the way both count as missing.
bool isMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// Owns one HANDLE and closes it when leaving scope, so every early return and throw releases the
// file. close reports whether CloseHandle succeeded and marks the handle invalid, so it never
// closes twice.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    bool close() {
        if (!valid()) return true;
        const bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

}  // namespace

Files::Contents Files::readWhole(const std::string& path) {
    Contents result;
    Handle file(CreateFileW(WideText::fromUtf8(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD e = GetLastError();
        result.status = isMissing(e) ? Contents::Status::Missing : Contents::Status::Unreadable;
        result.error = path + ": " + systemText(e);
        return result;
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    std::uint8_t chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
            result.status = Contents::Status::Unreadable;
            result.error = path + ": " + systemText(GetLastError());
            result.bytes.clear();
            return result;
        }
        // ReadFile succeeding with zero bytes means end of file.
        if (got == 0) break;
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    }
    result.status = Contents::Status::Read;
    return result;
}

void Files::replaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string tmp = path + ".tmp";
    const std::wstring wideTmp = WideText::fromUtf8(tmp);
    // Share mode 0 keeps others from opening the temp file while it is written; CREATE_ALWAYS
    // truncates any leftover.
    Handle file(CreateFileW(wideTmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file.valid()) throw Error(tmp + ": " + systemText(GetLastError()));
    auto fail = [&](const char* what) {
        // GetLastError is captured first, since closing and deleting can change it.
        const DWORD e = GetLastError();
        file.close();
        DeleteFileW(wideTmp.c_str());
        throw Error(tmp + ": " + what + ": " + systemText(e));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each write is capped at 1 MiB (1u << 20), so the count always fits a DWORD whatever the
        // buffer size.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD put = 0;
        if (!WriteFile(file.get(), bytes.data() + done, want, &put, nullptr)) fail("write");
        // WriteFile may report fewer bytes than asked for; the loop resumes from done.
        done += put;
    }
    if (!FlushFileBuffers(file.get())) fail("flush");
    // A failed close also goes through fail; the handle is already marked invalid, so fail's own
    // close does nothing.
    if (!file.close()) fail("close");
    // Write-through: the call returns once the move is on the disk.
    if (!MoveFileExW(wideTmp.c_str(), WideText::fromUtf8(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD e = GetLastError();
        // The temp file is removed, and path keeps its old contents.
        DeleteFileW(wideTmp.c_str());
        throw Error("rename " + tmp + " to " + path + ": " + systemText(e));
    }
}

bool Files::moveReplacing(const std::string& from, const std::string& to) {
    if (MoveFileExW(WideText::fromUtf8(from).c_str(), WideText::fromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD e = GetLastError();
    // A missing source gives false; any other failure throws.
    if (isMissing(e)) return false;
    throw Error("rename " + from + " to " + to + ": " + systemText(e));
}

}  // namespace platform

#endif
