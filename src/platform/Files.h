// Whole-file reads and crash-safe replacement of small files (the record
// store's saves). Paths are UTF-8; on Windows they go through the
// wide-character API so any user folder name works.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class Files {
public:
    Files() = delete;

    // Thrown with a message naming the file and the system's reason.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Contents {
        enum class Status { Missing, Unreadable, Read };
        Status status = Status::Missing;
        std::vector<std::uint8_t> bytes;
        std::string error;  // why it is missing or unreadable
    };
    static Contents readWhole(const std::string& path);

    // Writes path + ".tmp", flushes it to the disk and moves it over path,
    // so that a crash or a kill at any moment leaves either the old or the
    // new file whole.
    static void replaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

    // Moves from over to, replacing an older to. Returns false when from
    // does not exist.
    static bool moveReplacing(const std::string& from, const std::string& to);
};

}  // namespace platform
