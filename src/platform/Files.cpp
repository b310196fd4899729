/*
 * File access on POSIX systems. Whole files are read with a read(2) loop. Replacement is
 * crash-safe: the data go to a temp file that is fsynced and then renamed over the target. Moves
 * are plain renames. Errors carry the errno text.
 */
#include "platform/Files.h"

#ifndef _WIN32

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::string errnoText(int e) { return std::error_code(e, std::generic_category()).message(); }
}  // namespace

Files::Contents Files::readWhole(const std::string& path) {
    Contents result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as missing; permission and any other error count as unreadable.
        result.status = errno == ENOENT ? Contents::Status::Missing : Contents::Status::Unreadable;
        result.error = path + ": " + errnoText(errno);
        return result;
    }
    struct stat st {};
    // The size is only a capacity hint; the loop reads to end of file regardless.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read of zero bytes means end of file.
        if (got == 0) break;
        if (got < 0) {
            // Interrupted by a signal before reading anything, so the read is retried.
            if (errno == EINTR) continue;
            result.status = Contents::Status::Unreadable;
            result.error = path + ": " + errnoText(errno);
            // Partial data are dropped, so a failed read never returns half a file.
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    result.status = Contents::Status::Read;
    return result;
}

void Files::replaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string tmp = path + ".tmp";
    // O_TRUNC empties any temp file left behind by an earlier failed save.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw Error(tmp + ": " + errnoText(errno));
    // Saves errno before close and unlink can change it, removes the temp file and throws; the
    // file at path is left untouched.
    auto fail = [&](const char* what) {
        const int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        throw Error(tmp + ": " + what + ": " + errnoText(e));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may store fewer bytes than asked for, so the loop resumes from done.
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail("write");
        }
        done += static_cast<std::size_t>(put);
    }
    // The data reach the disk before the rename, so a crash afterwards cannot leave a renamed but
    // empty file.
    if (::fsync(fd) != 0) fail("fsync");
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        throw Error(tmp + ": close: " + errnoText(e));
    }
    // rename replaces path in one step; readers see either the old file or the new one.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        throw Error("rename " + tmp + " to " + path + ": " + errnoText(e));
    }
    // Makes the rename itself durable; the data are safe either way.
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent, so the working directory is synced instead.
    if (dir.empty()) dir = ".";
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool Files::moveReplacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // A missing source is reported as false rather than thrown; errno is read straight after the
    // rename.
    if (errno == ENOENT) return false;
    throw Error("rename " + from + " to " + to + ": " + errnoText(errno));
}

}  // namespace platform

#endif
