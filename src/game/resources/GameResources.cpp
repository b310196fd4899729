/*
 * Reads the game's data through TarvokinEmu::readResource: the numbered records of the property
 * file, one pack at a time, and images kept in a cache under a mutex. PackFile::packOf and entryOf
 * turn an id into a pack name and an entry index, so reading an id from another pack replaces the
 * pack held. Entries are returned as copies. Packs that fail are recorded and refused for the rest
 * of the run.
 */
#include "game/resources/GameResources.h"

#include "TarvokinEmu/Resources.h"
#include "java/lang/Exceptions.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Console.h"

namespace game::resources {

using format::PackFile;
using javax::microedition::lcdui::Image;

void GameResources::load() {
    loadProperties();
    {
        std::lock_guard lock(imageCacheMutex_);
        imageCache_.clear();
    }
    languages_.clear();
    // The language list gets entry 1 of text pack 0 only when that pack loads; a decode failure is
    // printed and leaves the list empty.
    if (loadPack(PackFile::textPackName(0))) {
        try {
            languages_.push_back(format::TextEntry::decode(packEntry(1)));
        } catch (const std::exception& e) {
            java::lang::printStackTrace(e);
        }
    }
}

void GameResources::loadProperties() {
    // Every call starts from kProperties empty slots, so a record the file lacks reads as null.
    properties_.assign(kProperties, std::nullopt);
    std::optional<std::vector<std::uint8_t>> file;
    try {
        file = TarvokinEmu::readResource("p");
    } catch (const std::exception&) {
        return;  // no property file is normal
    }
    if (!file) return;
    java::io::DataReader in(*file);
    try {
        while (in.remaining() > 0) {
            int k = in.readUnsignedByte();
            // Record k goes to slot k - 1. A key outside 1 to kProperties ends reading, and a
            // repeated key keeps the later value.
            if (k < 1 || k > kProperties) break;
            properties_[k - 1] = in.readUTF();
        }
    } catch (const std::exception&) {
        // A damaged record ends the file; what was read stays.
    }
}

bool GameResources::loadPack(const std::string& name) {
    if (pack_ && pack_->name() == name) return true;
    // The held pack is dropped first, so a failed request leaves no pack held and packEntry then
    // throws.
    pack_.reset();
    // A pack that failed fails again at once: rereading a damaged pack for
    // every entry costs a whole file read each time.
    for (const PackFailure& f : failedPacks_)
        if (f.name == name) return false;
    std::string why;
    std::optional<std::vector<std::uint8_t>> file;
    try {
        file = TarvokinEmu::readResource(name);
        if (!file) why = "cannot be read";
    } catch (const std::exception&) {
        why = "missing";
    }
    if (file) {
        // Only an IOException from the reader becomes a failure record; other exceptions leave the
        // function.
        try {
            pack_.emplace(name, std::move(*file));
        } catch (const java::io::IOException& e) {
            // The reader names the pack; the failure record names it apart.
            why = e.getMessage();
            // For pack r5, a message "pack r5: bad header" is kept as "bad header".
            if (const std::string prefix = "pack " + name + ": "; why.starts_with(prefix)) why.erase(0, prefix.size());
        }
    }
    if (!pack_) {
        const std::string path = TarvokinEmu::resourcePath(name);
        platform::Console::println("Pack " + name + " (" + path + ") is damaged or missing: " + why);
        failedPacks_.push_back({name, path, why});
        return false;
    }
    return true;
}

std::vector<std::uint8_t> GameResources::packEntry(int index) const {
    // With no pack held the count is 0, so every index throws.
    const int count = pack_ ? pack_->count() : 0;
    if (index < 0 || index >= count)
        throw java::lang::ArrayIndexOutOfBoundsException("entry " + std::to_string(index) + " is not in pack " +
                                                         packName().value_or("(none)") + " (" +
                                                         std::to_string(count) + " entries)");
    const auto entry = pack_->entry(index);
    return {entry.begin(), entry.end()};
}

std::vector<std::uint8_t> GameResources::entryOf(const std::string& pack, int id) {
    if (!loadPack(pack))
        throw java::io::IOException("pack " + pack + " is missing or damaged (reading " + PackFile::idText(id) + ")");
    return packEntry(PackFile::entryOf(id));
}

std::optional<std::vector<std::uint8_t>> GameResources::bytes(int id) {
    if (id == -1) return std::nullopt;
    return entryOf(PackFile::dataPackName(PackFile::packOf(id)), id);
}

std::unique_ptr<ResourceStream> GameResources::stream(int id) {
    auto entry = bytes(id);
    if (!entry) return nullptr;
    return std::make_unique<ResourceStream>(std::move(*entry));
}

std::optional<std::string> GameResources::text(int id) {
    if (id == -1) return std::nullopt;
    if (id == -2) return std::string();
    try {
        return format::TextEntry::decode(entryOf(PackFile::textPackName(PackFile::packOf(id)), id));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::shared_ptr<Image> GameResources::image(int id) {
    if (id == -1) return nullptr;
    {
        std::lock_guard lock(imageCacheMutex_);
        // The lock is not held while reading and decoding, so two threads may read the same id at
        // once; the later store replaces the earlier image.
        if (auto it = imageCache_.find(id); it != imageCache_.end()) return it->second;
    }
    const auto entry = entryOf(PackFile::dataPackName(PackFile::packOf(id)), id);
    auto image = Image::createImage(std::span<const std::uint8_t>(entry), 0, static_cast<int>(entry.size()));
    // A failed decode is not cached, so the next call reads the entry again.
    if (!image) return nullptr;
    std::lock_guard lock(imageCacheMutex_);
    imageCache_[id] = image;
    return image;
}

// The next entry read loads the pack from its file again.
void GameResources::dropPackCache() { pack_.reset(); }

std::optional<std::string> GameResources::packName() const {
    if (!pack_) return std::nullopt;
    return pack_->name();
}

std::optional<std::string> GameResources::property(int i) const {
    if (i < 1 || i > static_cast<int>(properties_.size())) return std::nullopt;
    return properties_[static_cast<std::size_t>(i) - 1];
}

}  // namespace game::resources
