/*
 * Wraps the resource and sprite loaders so that a screen gets an empty text, a null picture or an
 * empty animation slot instead of an error. Every miss goes through reportOnce, which prints one
 * line per key for the whole run, using the set of reported keys in the game's asset state.
 */
#include "game/flow/Assets.h"

#include <cstdio>

#include "game/Brindle.h"
#include "game/MainCanvas.h"
#include "javax/microedition/lcdui/Image.h"
#include "platform/Console.h"

namespace game::flow {

namespace {
// The id is masked to its low 32 bits, so -1 prints as 0xFFFFFFFF.
std::string hex(std::int64_t id) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(id & 0xFFFFFFFF));
    return buffer;
}
}  // namespace

void Assets::reportOnce(Game& game, const char* kind, std::int64_t id, const std::string& why) {
    // Texts and data ids never collide: texts are kept apart by a high bit.
    const std::int64_t key = (std::string(kind) == "text" ? (std::int64_t{1} << 40) : 0) + id;
    if (!game.assets.reported.insert(key).second) return;
    const std::string name = std::string(kind) == "text" ? std::to_string(id) : hex(id);
    platform::Console::println("Missing " + std::string(kind) + " " + name + (why.empty() ? "" : ": " + why));
}

std::string Assets::text(Game& game, int id) {
    if (auto t = game.resources->text(id)) return *t;
    reportOnce(game, "text", id, "");
    return {};
}

std::shared_ptr<Assets::Image> Assets::image(Game& game, int id) {
    try {
        if (auto img = game.resources->image(id)) return img;
        reportOnce(game, "picture", id, "does not decode");
    } catch (const std::exception& e) {
        reportOnce(game, "picture", id, e.what());
    }
    return nullptr;
}

std::shared_ptr<Assets::Image> Assets::descriptorImage(Game& game, int id) {
    try {
        // The palette table is read before any descriptor is resolved. initImages runs here only
        // while palettesLoaded is still false, for example after the boot step failed.
        if (!game.sprites->palettesLoaded) SpriteSheet::initImages(game);
        return SpriteSheet::loadImageDescriptor(game, id, 0, 1);
    } catch (const std::exception& e) {
        reportOnce(game, "picture", id, e.what());
    }
    return nullptr;
}

std::shared_ptr<SpriteSheet> Assets::sprite(Game& game, std::int32_t id, bool forever) {
    return sprite(game, std::vector<std::int32_t>{id}, forever);
}

std::shared_ptr<SpriteSheet> Assets::sprite(Game& game, const std::vector<std::int32_t>& ids, bool forever) {
    std::vector<SpriteSheet::Animation> animations;
    for (std::int32_t id : ids) {
        // Stays null when loading throws, and the null is still pushed, so each animation keeps
        // the index of its id.
        SpriteSheet::Animation a;
        try {
            a = SpriteSheet::loadAnimation(game, id);
        } catch (const std::exception& e) {
            reportOnce(game, "animation", id, e.what());
        }
        animations.push_back(std::move(a));
    }
    auto s = std::make_shared<SpriteSheet>();
    s->init(game, std::move(animations), forever);
    return s;
}

}  // namespace game::flow
