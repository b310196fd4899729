/*
 * Sends console text to standard or redirected streams and writes each line whole. Line gathers
 * text in a buffer and, in its destructor, writes it under one shared mutex and flushes. out and
 * err read the redirect targets atomically, so redirect can swap them while other threads write.
 */
#include "platform/Console.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {
std::mutex& writeMutex() {
    // A function-local static, so the mutex exists whenever it is first used.
    static std::mutex m;
    return m;
}
std::atomic<std::ostream*> outTarget{nullptr};
std::atomic<std::ostream*> errTarget{nullptr};
}  // namespace

std::ostream& Console::out() {
    std::ostream* o = outTarget.load();
    return o ? *o : std::cout;
}

std::ostream& Console::err() {
    std::ostream* e = errTarget.load();
    return e ? *e : std::cerr;
}

void Console::attachParentConsole() {
#ifdef _WIN32
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A handle that is already a file, pipe or console carries output; attaching would take it
    // over.
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Reopened only after attaching, so stdout and stderr point at the parent's console.
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
#endif
}

void Console::println(std::string_view line) { Line(out()) << line << '\n'; }

void Console::errln(std::string_view line) { Line(err()) << line << '\n'; }

Console::Line::~Line() {
    std::lock_guard lock(writeMutex());
    // The lock keeps lines from different threads from interleaving; the flush makes each line
    // appear at once.
    target_ << buffer_.str();
    target_.flush();
}

void Console::redirect(std::ostream* out, std::ostream* err) {
    std::lock_guard lock(writeMutex());
    outTarget = out;
    errTarget = err;
}

}  // namespace platform
