/*
 * Starts a private Xvfb server on a display number that no lock file claims, and stops it again on
 * kill() or when the object is destroyed. The constructor forks, sends the child's stdio to
 * /dev/null and execs the server, then polls for the server's socket. When the socket appears, the
 * constructor records pid_ and display_. When it does not, it kills and reaps the child and tries
 * the next candidate number. kill() ends the server with SIGKILL and deletes the files it leaves
 * behind, while the destructor sends SIGTERM and only reaps.
 */
#include "support/Xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace testsupport {

Xvfb::Xvfb(const std::string& screen, const std::string& frameBufferDir) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    // Candidates step by 7 from a start of 91 plus pid mod 7, so test processes whose pids differ
    // mod 7 try different numbers first. For example, pid 100 starts at 93 and goes on to 100, 107
    // and so on, up to 135.
    for (int n = 91 + static_cast<int>(getpid() % 7); n < 140; n += 7) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (std::filesystem::exists(lock)) continue;
        std::string disp = ":" + std::to_string(n);
        pid_t pid = fork();
        if (pid == 0) {
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            if (frameBufferDir.empty())
                execl("/usr/bin/Xvfb", "Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                      "-noreset", static_cast<char*>(nullptr));
            else
                execl("/usr/bin/Xvfb", "Xvfb", disp.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                      "-noreset", "-fbdir", frameBufferDir.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit ends the child without running the parent's exit
            // handlers or flushing its copied stdio buffers.
            _exit(127);
        }
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // Up to 100 polls about 50 ms apart, roughly five seconds, before this number is given up.
        for (int i = 0; i < 100; ++i) {
            if (std::filesystem::exists(socket)) {
                pid_ = pid;
                display_ = disp;
                // A short pause after the socket appears, before the caller gets the display.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return;
            }
            int status = 0;
            // A child that has already exited ends the polling early instead of waiting out all
            // 100 tries.
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // lost the race for this number
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        // Reaping the killed child leaves no zombie behind before the next number is tried.
        waitpid(pid, nullptr, 0);
    }
}

void Xvfb::kill() {
    // With no running server this returns at once, so a second call does nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // A killed server leaves its lock and socket behind, which would keep
    // the display number taken for every later server.
    const std::string n = display_.substr(1);
    // The error_code overloads keep an already missing file from throwing.
    std::error_code ec;
    std::filesystem::remove("/tmp/.X" + n + "-lock", ec);
    std::filesystem::remove("/tmp/.X11-unix/X" + n, ec);
}

Xvfb::~Xvfb() {
    // After kill() has set pid_ to -1, the destructor signals nothing.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace testsupport
