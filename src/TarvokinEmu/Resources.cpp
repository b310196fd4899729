/*
 * Finds and reads the program's resource files. A name that is a regular file relative to the
 * working directory is read from there; otherwise it is looked up under the resource directory.
 * That directory is worked out once, on first use, from the executable's folder, or set by
 * setResourceDir, and is kept in a process-wide record guarded by its mutex. resourcePath follows
 * the same lookup order as readResource, so messages name the file that would be read.
 */
#include "TarvokinEmu/Resources.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "java/lang/Exceptions.h"
#include "platform/AppFolders.h"
#include "platform/Console.h"

namespace TarvokinEmu {

namespace {

struct ResourceSpace {
    std::mutex mutex;
    std::string dir;
};

ResourceSpace& space() {
    static ResourceSpace s;
    return s;
}

// The whole stream; false when reading failed before its end.
bool readAll(std::ifstream& in, std::vector<std::uint8_t>& bytes) {
    char chunk[1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    // A clean end of stream sets eof; a bad stream, or stopping before eof, counts as a failed
    // read.
    return in.eof() && !in.bad();
}

}  // namespace

const std::string& resourceDir() {
    std::lock_guard lock(space().mutex);
    std::string& dir = space().dir;
    // An empty dir means it has not been worked out yet.
    if (dir.empty()) {
        std::error_code ec;
        dir = platform::AppFolders::executableDir();
        if (dir.empty()) dir = ".";
#ifdef INSTALLED_DATA_DIR
        // An installed program keeps its data apart from the executable
        // (share/ beside libexec/ under one prefix, wherever that is); a
        // build tree keeps it beside.
        const std::filesystem::path installed = std::filesystem::path(dir) / INSTALLED_DATA_DIR;
        // The installed data folder is used only when the executable's folder has no
        // META-INF/MANIFEST.MF and the installed folder has one; an error from exists is reported
        // through ec and counts as absent.
        if (!std::filesystem::exists(std::filesystem::path(dir) / "META-INF/MANIFEST.MF", ec) &&
            std::filesystem::exists(installed / "META-INF/MANIFEST.MF", ec))
            dir = installed.lexically_normal().string();
#endif
    }
    return dir;
}

void setResourceDir(std::string dir) {
    std::lock_guard lock(space().mutex);
    space().dir = std::move(dir);
}

std::optional<std::vector<std::uint8_t>> readFileFromWorkingDir(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!readAll(in, bytes)) return std::nullopt;
    return bytes;
}

std::string resourcePath(const std::string& name) {
    std::error_code ec;
    // A working-directory file wins and is given as an absolute, normalised path; otherwise the
    // path is built under resourceDir whether or not a file exists there.
    if (std::filesystem::is_regular_file(name, ec)) return std::filesystem::absolute(name, ec).lexically_normal().string();
    return (std::filesystem::path(resourceDir()) / name).lexically_normal().string();
}

std::optional<std::vector<std::uint8_t>> readResource(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec)) {
        auto bytes = readFileFromWorkingDir(name);
        if (!bytes) platform::Console::println("Error leyendo: " + name);
        return bytes;
    }
    std::filesystem::path inSpace = std::filesystem::path(resourceDir()) / name;
    // An empty name skips this lookup and goes straight to the IOException.
    if (!name.empty() && std::filesystem::is_regular_file(inSpace, ec)) {
        std::ifstream in(inSpace, std::ios::binary);
        std::vector<std::uint8_t> bytes;
        if (!readAll(in, bytes)) platform::Console::errln("Error getting resource " + name + " from jar.");
        return bytes;
    }
    // Reached when the name is neither a working-directory file nor a regular file in the resource
    // directory.
    throw java::io::IOException("Couldn't find file " + name + " from filesystem or classpath.");
}

}  // namespace TarvokinEmu
