// What the game reads from its data files: one pack held at a time (read
// and checked by format::PackFile), the packs that failed, texts, the
// image cache, the property file and the language list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/format/PackFile.h"
#include "game/resources/ResourceStream.h"

namespace javax::microedition::lcdui {
class Image;
}

namespace game::resources {

class GameResources {
public:
    // Records of the property file "p" are numbered 1 to kProperties.
    static constexpr int kProperties = 22;

    // A pack that could not be read: its name ("r5"), where it was looked
    // for, and why.
    struct PackFailure {
        std::string name, path, why;
    };

    // First-frame set-up: reads the property file and the language list and
    // forgets the images read so far.
    void load();

    // Makes name the pack held; false when it is missing or damaged (then
    // it is noted in failedPacks() and never read again in this run).
    bool loadPack(const std::string& name);
    // Entry index of the pack held; ArrayIndexOutOfBoundsException naming
    // the pack when there is no such entry.
    std::vector<std::uint8_t> packEntry(int index) const;
    // Null for id -1. A missing pack or entry raises java::io::IOException
    // naming the pack and the entry.
    std::optional<std::vector<std::uint8_t>> bytes(int id);
    std::unique_ptr<ResourceStream> stream(int id);
    // Null for -1 and on any error; "" for -2.
    std::optional<std::string> text(int id);
    // Read once, then kept (any thread).
    std::shared_ptr<javax::microedition::lcdui::Image> image(int id);
    // Lets the held pack go (its memory with it).
    void dropPackCache();
    // The name of the pack held, if any.
    std::optional<std::string> packName() const;
    // Record i (1 to kProperties) of the property file.
    std::optional<std::string> property(int i) const;

    // Packs that could not be read, in the order they failed.
    const std::vector<PackFailure>& failedPacks() const { return failedPacks_; }
    const std::vector<std::string>& languages() const { return languages_; }

private:
    void loadProperties();
    std::vector<std::uint8_t> entryOf(const std::string& pack, int id);

    std::optional<format::PackFile> pack_;
    std::vector<PackFailure> failedPacks_;
    std::mutex imageCacheMutex_;
    std::map<int, std::shared_ptr<javax::microedition::lcdui::Image>> imageCache_;
    std::vector<std::optional<std::string>> properties_;
    std::vector<std::string> languages_;
};

}  // namespace game::resources
