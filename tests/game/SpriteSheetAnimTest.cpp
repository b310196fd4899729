// Sprites: decoding against packs written into a scratch directory,
// playback timing, drawing into a picture, and the picture variants and
// descriptors they rest on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/TestGame.h"
#include "TarvokinEmu/Emulator.h"
#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/format/AnimationData.h"
#include "game/format/PackFile.h"
#include "java/lang/Exceptions.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game {
namespace {

using format::AnimationData;
using format::AnimElement;
using format::AnimFrame;
using format::PackFile;
using java::lang::ArrayIndexOutOfBoundsException;
using javax::microedition::lcdui::Image;

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kRed = static_cast<std::int32_t>(0xFF0000FFu);
constexpr std::int32_t kGreen = 0x00FF00FF;

// Pack r6 layout used by every test.
constexpr std::int32_t kPaletteA = 0x60000, kPaletteB = 0x60001, kTwoByOne = 0x60002, kDirect = 0x60003,
                       kDescriptor = 0x60004, kBadSelector = 0x60005, kShortDescriptor = 0x60006,
                       kTruncatedPixels = 0x60007, kFirstAnim = 0x60010;

// Builds an image element whose flip and scale default to 0 and 1. The decoding test shows that a
// flip of 1 or a scale of 5 on the same picture gives a separate picture slot.
AnimElement imagePiece(std::int32_t id, int palette, int dx, int dy, int flip = 0, int scale = 1) {
    AnimElement e;
    e.type = AnimElement::Image;
    e.imageId = id;
    e.palette = palette;
    e.dx = dx;
    e.dy = dy;
    e.flip = flip;
    e.scale = scale;
    return e;
}

// The type number selects how coords are read. In the drawing tests, 1 fills a rectangle (x, y, w,
// h), 2 outlines one, 3 draws a line between two points, and 4 is an ellipse given as cx, cy, rx,
// ry.
AnimElement shape(int type, int rgb, std::array<int, 6> coords) {
    AnimElement e;
    e.type = type;
    e.setRgb(rgb);
    e.coords = coords;
    return e;
}

// When ref is not -1, the elements are dropped and the frame reuses frame ref's data while keeping
// its own duration. The default duration of 32767 is what the untimed test reads back.
AnimFrame frame(std::vector<AnimElement> elements, int duration = 32767, int ref = -1) {
    AnimFrame f;
    f.ref = ref;
    f.duration = duration;
    if (ref == -1) f.elements = std::move(elements);
    return f;
}

// The extents are fixed at 7 and 9 so that the drawing test can check they come through from the
// animation.
format::Animation anim(std::vector<AnimFrame> frames, int refX = 0, int refY = 0) {
    format::Animation a;
    a.refX = refX;
    a.refY = refY;
    a.extentX = 7;
    a.extentY = 9;
    a.frames = std::move(frames);
    return a;
}

class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        TarvokinEmu::Emulator::resetClassState();
        gametest::freshGame();
        oldDir_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("sprites-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        gametest::freshGame();
        TarvokinEmu::Emulator::resetClassState();
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
    }

    // Writes r6: pictures, descriptors, the given animations from entry
    // 0x10 on, and the palette table at 0x42 naming entries 0 and 1.
    void writePacks(const std::vector<format::Animation>& anims, bool paletteTable = true) {
        // Sixteen fixed entries come first, so the animations appended below start at entry 0x10.
        // The first of them is therefore id 0x60010, pack 6 entry 0x10, which is kFirstAnim.
        std::vector<Bytes> r6(0x10);
        r6[0] = {0, 0, 0, 0xFF, 0, 0};                                     // black, red
        r6[1] = {0, 0, 0, 0, 0xFF, 0, 1};                                  // black, green, a stray byte
        r6[2] = SpriteSheet::makeIndexedEntry(Bytes{1, 0}, 2, 1);          // red, clear
        // Three bytes per pixel here, with the first pixel 0,0,0xFF read as blue 0xFF0000FF.
        // PALETTE_RGBA would need 4 × 2 = 8 bytes and finds only 6, which the error test expects
        // to fail.
        r6[3] = SpriteSheet::makeDirectEntry(Bytes{0, 0, 0xFF, 0, 0, 0xFF}, 2, 1);
        // Bytes 1 to 4 read big-endian give 0x00060002, which is kTwoByOne, and byte 5 selects
        // palette 1. The loaded picture is green, so the trailing 0xAA is never used.
        r6[4] = {0, 0x00, 0x06, 0x00, 0x02, 1, 0xAA};                     // 2x1 with palette 1
        // This names the same picture with palette 7, but the table holds only two palettes, so
        // loading it must fail with an index error.
        r6[5] = {0, 0x00, 0x06, 0x00, 0x02, 7};                           // palette 7 of 2
        r6[6] = {0, 0x00, 0x06, 0x00};
        // The indexed picture with its last byte cut off, for the truncated-pixels error.
        r6[7] = Bytes(r6[2].begin(), r6[2].end() - 1);
        for (const auto& a : anims) r6.push_back(AnimationData::encode(a));
        // The pack is grown to at least 0x43 entries so that slot 0x42 exists even when few
        // animations are given.
        r6.resize(std::max<std::size_t>(r6.size(), 0x43));
        // Palette index 0 maps to entry 0, which is black and red, and index 1 maps to entry 1,
        // which is black and green.
        r6[0x42] = SpriteSheet::makePaletteTable(std::vector<std::int32_t>{kPaletteA, kPaletteB});
        write("r6", r6);
        // Tests that write a broken table of their own pass false so they can call initImages
        // themselves and expect it to fail.
        if (paletteTable) SpriteSheet::initImages(gametest::testGame());
    }
    void writeRaw(std::int32_t id, const Bytes& entry) {
        // Every entry before the target is left empty and the pack file is rewritten as a whole.
        // For 0x60042 this means r6 ends up with 0x43 entries, of which only the last holds bytes.
        std::vector<Bytes> entries(static_cast<std::size_t>(PackFile::entryOf(id)) + 1);
        entries.back() = entry;
        write(PackFile::dataPackName(PackFile::packOf(id)), entries);
    }
    static void write(const std::string& name, const std::vector<Bytes>& entries) {
        const auto bytes = PackFile::write(entries);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Without this, a later load could be served from a pack that was read before this write.
        gametest::testGame().resources->dropPackCache();
    }

    // A fresh transparent canvas and the sprite drawn into it.
    std::vector<std::int32_t> drawn(const SpriteSheet& s, int x, int y, int w = 16, int h = 16) {
        auto img = Image::createImage(w, h, 0);
        auto g = img->getGraphics();
        // Starting from all zeros means any pixel the sprite leaves untouched reads back as 0.
        g->setColor(0);
        g->fillRect(0, 0, w, h);
        s.draw(*g, x, y);
        std::vector<std::int32_t> px(static_cast<std::size_t>(w * h));
        img->getRGB(px, 0, w, 0, 0, w, h);
        // The alpha byte is masked off, so the checks compare only RGB.
        for (auto& p : px) p &= 0xFFFFFF;
        return px;
    }
    static int at(const std::vector<std::int32_t>& px, int x, int y, int w = 16) { return px[static_cast<std::size_t>(y * w + x)]; }

    std::filesystem::path oldDir_, dir_;
};

std::int32_t pixel(const std::shared_ptr<Image>& img, int x, int y) {
    std::int32_t p[1];
    img->getRGB(p, 0, 1, x, y, 1, 1);
    return p[0];
}

TEST_F(Sprites, PicturesFromRawEntriesAndDescriptors) {
    writePacks({});
    // Key 0 selects palette 0, so index 1 is red and index 0 is clear.
    const auto indexed = SpriteSheet::loadImageVariant(gametest::testGame(), kTwoByOne, 0, 0, 1);
    ASSERT_EQ(indexed->getWidth(), 2);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(indexed, 0, 0)), 0xFFFF0000u);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(indexed, 1, 0)) >> 24, 0u);  // index 0 is clear
    // The key's palette bits choose the colours; flip and scale come apart.
    const auto mirrored = SpriteSheet::loadImageVariant(gametest::testGame(), kTwoByOne, (3 << 11) | 1, 1, 3);
    ASSERT_EQ(mirrored->getWidth(), 6);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(mirrored, 5, 2)), 0xFF00FF00u);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(mirrored, 2, 0)) >> 24, 0u);
    const auto direct = SpriteSheet::loadImageVariant(gametest::testGame(), kDirect, SpriteSheet::PALETTE_RGB, 0, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(direct, 0, 0)), 0xFF0000FFu);
    // The descriptor names the raw entry and palette 1; bytes after 5 are ignored.
    const auto pointer = SpriteSheet::loadImageDescriptor(gametest::testGame(), kDescriptor, 0, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(pointer, 0, 0)), 0xFF00FF00u);
}

TEST_F(Sprites, BadSelectorsDescriptorsAndEntriesAreIndexErrors) {
    writePacks({});
    // Selectors 2, 253 and 0x300 all fall outside the two-entry palette table.
    EXPECT_THROW(SpriteSheet::loadImageVariant(gametest::testGame(), kTwoByOne, 2, 0, 1), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(SpriteSheet::loadImageVariant(gametest::testGame(), kTwoByOne, 253, 0, 1), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(SpriteSheet::loadImageVariant(gametest::testGame(), kTwoByOne, 0x300, 0, 1), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(SpriteSheet::loadImageDescriptor(gametest::testGame(), kBadSelector, 0, 1), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(SpriteSheet::loadImageDescriptor(gametest::testGame(), kShortDescriptor, 0, 1), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(SpriteSheet::loadImageVariant(gametest::testGame(), kTruncatedPixels, 0, 0, 1), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(SpriteSheet::loadImageVariant(gametest::testGame(), kDirect, SpriteSheet::PALETTE_RGBA, 0, 1),  // 6 bytes, 8 needed
                 ArrayIndexOutOfBoundsException);
    // Entry 0xFFF0 lies past the end of r6, and any exception is accepted here.
    EXPECT_THROW(SpriteSheet::loadImageDescriptor(gametest::testGame(), 0x6FFF0, 0, 1), std::exception);  // beyond the pack
}

TEST_F(Sprites, PlaceholderNeedsNoResources) {
    // Id -1 yields a 1×1 transparent picture without opening a pack, so r6 is never created.
    const auto p = SpriteSheet::loadImageDescriptor(gametest::testGame(), -1, 0, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getWidth(), 1);
    EXPECT_EQ(p->getHeight(), 1);
    EXPECT_EQ(static_cast<std::uint32_t>(pixel(p, 0, 0)) >> 24, 0u);
    EXPECT_FALSE(std::filesystem::exists("r6"));
}

TEST_F(Sprites, PaletteTableEndingEarlyFailsTheBoot) {
    writePacks({}, false);
    // This table entry ends before the data it announces, so initImages runs into end of data.
    writeRaw(0x60042, Bytes{0, 0, 0, 3, 0, 6, 0, 0});
    EXPECT_THROW(SpriteSheet::initImages(gametest::testGame()), java::io::EOFException);
}

TEST_F(Sprites, DecodingSharesArraysAndPictureSlots) {
    const auto piece = imagePiece(kTwoByOne, 0, 0, 0);
    writePacks({anim({frame({piece, imagePiece(kTwoByOne, 1, 2, 0)})}),
                anim({frame({piece, imagePiece(kTwoByOne, 0, 0, 0, 1, 1), imagePiece(kTwoByOne, 0, 0, 0, 0, 5)})})});
    const auto a = SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim);
    // Loading the same id again returns the same shared animation, and id -1 gives null.
    EXPECT_EQ(SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim), a);
    EXPECT_EQ(SpriteSheet::loadAnimation(gametest::testGame(), -1), nullptr);
    const auto b = SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim + 1);
    // Same variant, same slot; flip 1 and scale 5 are different pictures.
    const auto& s = (*gametest::testGame().sprites);
    // The four slots come from palette 0, palette 1, flip 1 and scale 5; b's first piece repeats
    // a's and reuses its slot. Slot 3 is 2 × 5 = 10 pixels wide.
    ASSERT_EQ(s.images.size(), 4u);
    EXPECT_EQ(s.images[2]->getWidth(), 2);
    EXPECT_EQ(s.images[3]->getWidth(), 10);
    const auto both = SpriteSheet::loadAnimations(gametest::testGame(), std::vector<std::int32_t>{kFirstAnim, -1, kFirstAnim + 1});
    EXPECT_EQ(both, (std::vector<SpriteSheet::Animation>{a, nullptr, b}));
    // indexOf returns the first matching position and -1 when there is none.
    EXPECT_EQ(SpriteSheet::indexOf(std::vector<std::int32_t>{4, 9, 9}, 9), 1);
    EXPECT_EQ(SpriteSheet::indexOf(std::vector<std::int32_t>{4}, 9), -1);
}

TEST_F(Sprites, MalformedAnimationsAreRefused) {
    writePacks({});
    // Timed, 1 frame with a zero duration; then one cut short.
    const Bytes zeroDuration = {0x40, 0x0A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00, 0x00, 0, 0};
    const Bytes cut = {0x80, 0x20, 0, 0};
    writeRaw(0x70000, zeroDuration);
    EXPECT_THROW(SpriteSheet::loadAnimation(gametest::testGame(), 0x70000), java::lang::IllegalArgumentException);
    writeRaw(0x70000, cut);
    // A cut-short entry fails with an index error, while the zero duration above fails as an
    // illegal argument.
    EXPECT_THROW(SpriteSheet::loadAnimation(gametest::testGame(), 0x70000), ArrayIndexOutOfBoundsException);
}

TEST_F(Sprites, SpriteWithoutAnimation) {
    SpriteSheet s;
    // With a null animation, every query answers with a neutral value: done, frame data -1, and
    // reference point and extents of 0.
    s.create(gametest::testGame(), nullptr, true);
    s.update(100);
    EXPECT_TRUE(s.isDone());
    EXPECT_EQ(s.getFrameData(), -1);
    EXPECT_EQ(s.getRefX() + s.getRefY() + s.getExtentX() + s.getExtentY(), 0);
    auto img = Image::createImage(4, 4);
    s.draw(*img->getGraphics(), 0, 0);  // nothing to draw, nothing thrown
}

// Playback: durations 10, 20, 30, 40 ms.
class Playback : public Sprites {
protected:
    void SetUp() override {
        Sprites::SetUp();
        // The first animation is timed at 10, 20, 30 and 40 ms. The second, at kFirstAnim + 1, has
        // a single untimed frame.
        writePacks({anim({frame({}, 10), frame({}, 20), frame({}, 30), frame({}, 40)}), anim({frame({})})});
        sprite.create(gametest::testGame(), SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim), true);
    }
    SpriteSheet sprite;
};

TEST_F(Playback, OvershootCarriesAcrossFramesUnlessTimeRestarts) {
    sprite.update(65);  // 10 + 20 + 30 spent, 5 into the fourth frame
    EXPECT_EQ(sprite.getFrame(), 3);
    EXPECT_EQ(sprite.getFrameTime(), 5);
    // 5 + 35 = 40 uses up the fourth frame exactly, and with looping forever the sprite wraps to
    // frame 0 and is not done.
    sprite.update(35);  // wraps when forever
    EXPECT_EQ(sprite.getFrame(), 0);
    EXPECT_FALSE(sprite.isDone());
    // After this call, the 65 ms update moves only one frame and keeps no leftover time, unlike
    // the first update, which carried it.
    sprite.setAnimation(0, -1, true);
    sprite.update(65);
    EXPECT_EQ(sprite.getFrame(), 1);
    EXPECT_EQ(sprite.getFrameTime(), 0);
}

TEST_F(Playback, TwoLoopsEndOnTheLastFrame) {
    sprite.setAnimation(0, 2, false);
    // These steps add up to 160 ms, which ends the second pass on the last frame while its 40 ms
    // is still unspent.
    const int steps[] = {10, 20, 30, 40, 10, 20, 30};
    for (int dt : steps) sprite.update(dt);
    EXPECT_EQ(sprite.getFrame(), 3);
    EXPECT_FALSE(sprite.isDone());
    sprite.update(40);
    EXPECT_EQ(sprite.getFrame(), 3);
    EXPECT_TRUE(sprite.isDone());
    // Once done, the sprite stays on the last frame however much time passes.
    sprite.update(1000);
    EXPECT_EQ(sprite.getFrame(), 3);
    sprite.setFrame(1);  // back in play with the full loop count
    EXPECT_FALSE(sprite.isDone());
    EXPECT_THROW(sprite.setFrame(4), ArrayIndexOutOfBoundsException);
    sprite.restart();
    EXPECT_EQ(sprite.getFrame(), 0);
    // After restart, the sprite is on frame 0 and the expected value of getLoopsLeft is 1.
    EXPECT_EQ(sprite.getLoopsLeft(), 1);
}

TEST_F(Playback, UntimedNeverAdvances) {
    sprite.init(gametest::testGame(), SpriteSheet::loadAnimations(gametest::testGame(), std::vector<std::int32_t>{kFirstAnim, kFirstAnim + 1}), false);
    sprite.setAnimation(1, 1, false);
    EXPECT_EQ(sprite.getFrameDuration(), 32767);
    // 32766 ms leaves the one frame 1 ms short; the next millisecond ends the single loop.
    sprite.update(32766);
    EXPECT_FALSE(sprite.isDone());
    sprite.update(1);
    EXPECT_TRUE(sprite.isDone());
    // Index 2 lies outside a list of two animations.
    EXPECT_THROW(sprite.setAnimation(2, 1, false), ArrayIndexOutOfBoundsException);
    sprite.kind = sprite.vx = 3;
    // release sets kind and vx back to 0 and leaves the sprite done.
    sprite.release();
    EXPECT_EQ(sprite.kind + sprite.vx, 0);
    EXPECT_TRUE(sprite.isDone());
}

TEST_F(Sprites, DrawsEveryElementKindAtTheReferencePoint) {
    const int white = 0xFFFFFF, blue = 0x0000FF, yellow = 0xFFFF00, grey = 0x808080;
    writePacks({anim(
                    {frame({imagePiece(kTwoByOne, 0, 0, 0), shape(1, blue, {2, 1, 3, 2}), shape(5, grey, {0, 0, 1, 1, 2, 2}),
                            shape(2, white, {0, 4, 4, 3}), shape(6, grey, {0, 0, 9, 9}), shape(3, yellow, {6, 0, 6, 5})},
                           50),
                     frame({}, 70, 0)},
                    1, 1)});
    SpriteSheet s;
    s.create(gametest::testGame(), SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim), true);
    // Drawing at (5, 5) with reference point (1, 1) puts the frame origin at (4, 4). The blue
    // rectangle at (2, 1), 3 × 2, covers x 6 to 8 and y 5 to 6. The outline at (0, 4) with w 4 and
    // h 3 has corners (4, 8) and (8, 11).
    const auto px = drawn(s, 5, 5);  // reference (1, 1): origin at (4, 4)
    EXPECT_EQ(at(px, 4, 4), 0xFF0000);                                         // picture pixel 0
    EXPECT_EQ(at(px, 5, 4), 0);                                                // its clear pixel
    EXPECT_EQ(at(px, 6, 5), blue);
    EXPECT_EQ(at(px, 8, 6), blue);
    EXPECT_EQ(at(px, 9, 5), 0);
    EXPECT_EQ(at(px, 4, 8), white);                                            // outline corners
    EXPECT_EQ(at(px, 8, 11), white);
    EXPECT_EQ(at(px, 6, 10), 0);                                               // hollow inside
    EXPECT_EQ(at(px, 10, 4), yellow);
    EXPECT_EQ(at(px, 10, 9), yellow);
    // Frame 1 reuses frame 0's data but keeps its own duration.
    s.update(50);
    ASSERT_EQ(s.getFrame(), 1);
    EXPECT_EQ(s.getFrameDuration(), 70);
    EXPECT_EQ(s.getFrameData(), s.getFirstFrameData());
    EXPECT_EQ(drawn(s, 5, 5), px);
    EXPECT_EQ(s.getExtentX(), 7);
    EXPECT_EQ(s.getExtentY(), 9);
}

TEST_F(Sprites, EllipseRows) {
    struct Case {
        int rx, ry;
        std::vector<int> widths;  // filled run per row, top to bottom
    };
    const Case cases[] = {
        {3, 3, {1, 5, 5, 7, 5, 5, 1}},
        {1, 0, {3}},
        {0, 2, {1, 1, 1, 1, 1}},
        {4, 2, {3, 7, 9, 7, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rx) + "x" + std::to_string(c.ry));
        // Each case starts from fresh shared sprite state. Otherwise loadAnimation would return
        // the cached animation from the previous case for the same id.
        gametest::testGame().sprites = std::make_shared<SpriteSheet::Shared>();
        writePacks({anim({frame({shape(4, 0xFFFFFF, {8, 8, c.rx, c.ry})})})});
        SpriteSheet s;
        s.create(gametest::testGame(), SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim), true);
        const auto px = drawn(s, 0, 0);
        std::vector<int> widths;
        for (int y = 0; y < 16; ++y) {
            int run = 0, first = -1;
            for (int x = 0; x < 16; ++x) {
                if (at(px, x, y) != 0) {
                    if (first < 0) first = x;
                    ++run;
                }
            }
            if (run == 0) continue;
            widths.push_back(run);
            // For example, with rx = 3 the widest row is 7, starting at x 4, and 4 + 3 = 7 rather
            // than the centre x of 8.
            EXPECT_EQ(first + run / 2, 7) << "centred one left of cx";
        }
        EXPECT_EQ(widths, c.widths);
    }
    // Huge radii finish quickly and stay inside the clip.
    gametest::testGame().sprites = std::make_shared<SpriteSheet::Shared>();
    // Radii of 30000 cover the whole 16×16 canvas, so even the corner at (0, 0) is painted.
    writePacks({anim({frame({shape(4, 0xFFFFFF, {8, 8, 30000, 30000})})})});
    SpriteSheet s;
    s.create(gametest::testGame(), SpriteSheet::loadAnimation(gametest::testGame(), kFirstAnim), true);
    EXPECT_EQ(at(drawn(s, 0, 0), 0, 0), 0xFFFFFF);
}

}  // namespace
}  // namespace game
