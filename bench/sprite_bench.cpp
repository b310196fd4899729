// Sprite decoding and drawing. Run from the build directory (or its bench/
// folder) so that the packs are found; TIDEPOOL_DATA overrides the folder.
//
// BM_Draw200Sprites draws 200 animated sprites through their display
// lists; BM_Draw200PlainImages draws the very same pictures at the same
// places with plain drawImage calls, the floor the display lists add to.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/format/AnimationData.h"
#include "game/format/PackFile.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

// The one game this program runs on.
game::Game& theGame() {
    // Built on the first call and kept for the whole run, so every benchmark, the animation list
    // and each Screen work on the same resources and sprite tables.
    static game::Game g;
    return g;
}

using game::SpriteSheet;
using game::format::AnimationData;
using game::format::PackFile;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

// Tries TIDEPOOL_DATA, then the current folder, then its parent; an unset variable is a null
// pointer and is skipped. The first folder holding r6 is the only one changed into, and a failing
// chdir returns false without trying the rest.
bool enterDataDir() {
    const char* env = std::getenv("TIDEPOOL_DATA");
    for (const char* dir : {env, ".", ".."}) {
        if (dir && std::filesystem::exists(std::filesystem::path(dir) / "r6")) return chdir(dir) == 0;
    }
    return false;
}

// Entries that read back as animations exactly as they were written.
const std::vector<std::int32_t>& animationIds() {
    // Built once on first use; later calls get the same list, which stays empty for the rest of
    // the run when no data folder was found.
    static const std::vector<std::int32_t> ids = [] {
        std::vector<std::int32_t> out;
        if (!enterDataDir()) return out;
        for (int pack = 1; pack <= 6; ++pack) {
            theGame().resources->loadPack(PackFile::dataPackName(pack));
            // A pack's entries are read from index 0 until packEntry throws, which ends that pack.
            for (int i = 0;; ++i) {
                std::vector<std::uint8_t> e;
                try {
                    e = theGame().resources->packEntry(i);
                } catch (const std::exception&) {
                    break;
                }
                try {
                    // An entry counts only when parsing it and encoding the result gives back the
                    // very same bytes; an entry that fails to parse is skipped.
                    if (AnimationData::encode(AnimationData::parse(e)) == e) out.push_back(PackFile::idOf(pack, i));
                } catch (const std::exception&) {
                }
            }
        }
        return out;
    }();
    return ids;
}

void BM_DecodeAllAnimationsWithPictures(benchmark::State& state) {
    const auto& ids = animationIds();
    if (ids.empty()) return state.SkipWithError("no packs found");
    for (auto _ : state) {
        // A new Shared on each pass, so nothing decoded by the previous pass is reused and the
        // pictures are built again.
        theGame().sprites = std::make_shared<SpriteSheet::Shared>();
        SpriteSheet::initImages(theGame());
        for (std::int32_t id : ids) benchmark::DoNotOptimize(SpriteSheet::loadAnimation(theGame(), id));
    }
    state.counters["animations"] = static_cast<double>(ids.size());
    // Counts the picture table as the last pass left it.
    state.counters["pictures"] = static_cast<double>(theGame().sprites->images.size());
}
BENCHMARK(BM_DecodeAllAnimationsWithPictures)->Unit(benchmark::kMillisecond);

void BM_DecodeAllAnimations(benchmark::State& state) {
    const auto& ids = animationIds();
    if (ids.empty()) return state.SkipWithError("no packs found");
    // Pictures are built once before timing; each pass below clears only the animation cache, so
    // the time covers decoding the animations alone.
    theGame().sprites = std::make_shared<SpriteSheet::Shared>();
    SpriteSheet::initImages(theGame());
    for (std::int32_t id : ids) SpriteSheet::loadAnimation(theGame(), id);  // pictures built once
    for (auto _ : state) {
        theGame().sprites->animationCache.clear();
        for (std::int32_t id : ids) benchmark::DoNotOptimize(SpriteSheet::loadAnimation(theGame(), id));
    }
    state.counters["animations"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_DecodeAllAnimations)->Unit(benchmark::kMicrosecond);

// 200 sprites on an 800 x 600 screen, from animations whose frames hold
// pictures only, and the same pictures as a plain list.
struct Screen {
    std::shared_ptr<Image> image = Image::createImage(800, 600);
    std::shared_ptr<Graphics> g = image->getGraphics();
    std::vector<SpriteSheet> sprites;
    struct Piece {
        std::shared_ptr<Image> image;
        int x, y;
    };
    std::vector<Piece> plain;

    // Reads the frame count from a[4] and frame f's offset from a[6 + 2f] with its top bit masked
    // off. At that offset, a count of five-short records is skipped, then e four-short elements
    // follow, and the animation qualifies only if every element's first short is 0. Example:
    // offset 40 with a[40] = 2 puts the element count at a[51].
    bool picturesOnly(const std::vector<std::int16_t>& a) {
        for (int f = 0; f < a[4]; ++f) {
            std::size_t p = static_cast<std::size_t>(a[static_cast<std::size_t>(6 + 2 * f)] & 0x7FFF);
            p += 1 + static_cast<std::size_t>(a[p]) * 5;
            const int e = a[p++];
            for (int i = 0; i < e; ++i, p += 4) {
                if (a[p] != 0) return false;
            }
        }
        return true;
    }

    Screen() {
        theGame().sprites = std::make_shared<SpriteSheet::Shared>();
        SpriteSheet::initImages(theGame());
        std::vector<SpriteSheet::Animation> usable;
        for (std::int32_t id : animationIds()) {
            auto a = SpriteSheet::loadAnimation(theGame(), id);
            if (a && picturesOnly(*a)) usable.push_back(a);
        }
        // With no usable animation, sprites and plain stay empty and the draw benchmarks time
        // empty loops.
        if (usable.empty()) return;
        sprites.resize(200);
        for (int i = 0; i < 200; ++i) {
            auto& s = sprites[static_cast<std::size_t>(i)];
            // Every seventh usable animation, wrapping round; sprites sit in 20 columns 38 pixels
            // apart and 10 rows 55 apart from (40, 40), so the last is at (762, 535). update(i *
            // 13) sets each one at a different time.
            s.create(theGame(), usable[static_cast<std::size_t>(i * 7) % usable.size()], true);
            s.x = 40 + (i % 20) * 38;
            s.y = 40 + (i / 20) * 55;
            s.update(i * 13);
            // The same pictures at the same places.
            const auto& a = *s.getCurrentAnimation();
            // The same element walk as picturesOnly, on the current frame: a[p + 3] indexes the
            // picture table, and the place is the sprite position less the animation's a[0], a[1]
            // plus the element's a[p + 1], a[p + 2].
            std::size_t p = static_cast<std::size_t>(s.getFrameData());
            p += 1 + static_cast<std::size_t>(a[p]) * 5;
            const int e = a[p++];
            for (int k = 0; k < e; ++k, p += 4) {
                plain.push_back({theGame().sprites->images[static_cast<std::size_t>(a[p + 3])],
                                 s.x - a[0] + a[p + 1], s.y - a[1] + a[p + 2]});
            }
        }
    }
};

void BM_Draw200Sprites(benchmark::State& state) {
    if (animationIds().empty()) return state.SkipWithError("no packs found");
    Screen screen;
    for (auto _ : state) {
        // No update, so every pass draws the same frames.
        for (const auto& s : screen.sprites) s.draw(*screen.g, s.x, s.y);
    }
    state.counters["pieces"] = static_cast<double>(screen.plain.size());
}
BENCHMARK(BM_Draw200Sprites)->Unit(benchmark::kMicrosecond);

void BM_Draw200PlainImages(benchmark::State& state) {
    if (animationIds().empty()) return state.SkipWithError("no packs found");
    Screen screen;
    for (auto _ : state) {
        for (const auto& p : screen.plain) screen.g->drawImage(p.image, p.x, p.y, Graphics::TOP | Graphics::LEFT);
    }
    state.counters["pieces"] = static_cast<double>(screen.plain.size());
}
BENCHMARK(BM_Draw200PlainImages)->Unit(benchmark::kMicrosecond);

void BM_Draw200SpritesAnimated(benchmark::State& state) {
    if (animationIds().empty()) return state.SkipWithError("no packs found");
    Screen screen;
    for (auto _ : state) {
        for (auto& s : screen.sprites) {
            // Each sprite advances by 20 before it is drawn, so frames change between passes and
            // the time includes that stepping.
            s.update(20);
            s.draw(*screen.g, s.x, s.y);
        }
    }
}
BENCHMARK(BM_Draw200SpritesAnimated)->Unit(benchmark::kMicrosecond);

}  // namespace
