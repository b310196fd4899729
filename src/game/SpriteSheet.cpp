/*
 * Turns raw picture entries from the game's packs into PNG bytes, decodes them into images, and
 * plays animations built from those images. buildPng writes an uncompressed PNG (stored deflate
 * blocks) into a buffer sized exactly in advance, computing CRC-32 and Adler-32 as it goes; the
 * make* functions write entries and palette tables in the layouts the readers expect. Per-game
 * shared state holds the palettes, the placeholder, a growing table of image slots keyed by id
 * plus flip, scale and palette, and an animation cache guarded by a mutex. Indexed pictures need
 * initImages to have filled the palettes first, or the selector check throws. A SpriteSheet
 * instance then steps through its animation's frames by elapsed time and draws each frame's
 * pictures and shapes.
 */
#include "game/SpriteSheet.h"

#include <array>
#include <cstdio>
#include <string>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/format/AnimationData.h"
#include "java/io/DataReader.h"
#include "java/lang/Exceptions.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace game {

namespace {

using java::lang::ArrayIndexOutOfBoundsException;
using java::lang::IllegalArgumentException;

// Built once, on the first call, as a function-local static; it is the byte-wise table for the
// reflected CRC-32 that PNG chunks use.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// No inversion happens here: callers start from 0xFFFFFFFF and XOR the result with 0xFFFFFFFF, so
// crcFrom and crc32 can share this loop.
std::uint32_t crcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    const auto& t = crcTable();
    for (std::size_t i = 0; i < n; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Writes into a buffer sized up front; running past it is a size
// computation fault, so it asserts through an exception rather than growing.
class Out {
public:
    // The buffer is zero-filled to exactly size bytes, and writing starts at offset 0.
    explicit Out(std::size_t size) : bytes_(size) {}
    void u8(int v) { at(1)[0] = static_cast<std::uint8_t>(v); }
    // Big-endian, the byte order of PNG lengths, sizes and checksums.
    void u32(std::uint32_t v) {
        std::uint8_t* p = at(4);
        p[0] = static_cast<std::uint8_t>(v >> 24);
        p[1] = static_cast<std::uint8_t>(v >> 16);
        p[2] = static_cast<std::uint8_t>(v >> 8);
        p[3] = static_cast<std::uint8_t>(v);
    }
    // Little-endian, as the LEN and NLEN fields of a stored deflate block need.
    void le16(int v) {
        std::uint8_t* p = at(2);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
    void bytes(const std::uint8_t* src, std::size_t n) {
        std::uint8_t* p = at(n);
        for (std::size_t i = 0; i < n; ++i) p[i] = src[i];
    }
    std::size_t pos() const { return pos_; }
    std::uint8_t* data() { return bytes_.data(); }
    // Moves the buffer out and leaves this Out empty, so it must be the last call.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

    // Chunk CRC over type and data, from start (the type's offset) to here.
    void crcFrom(std::size_t start) { u32(crcUpdate(0xFFFFFFFFu, bytes_.data() + start, pos_ - start) ^ 0xFFFFFFFFu); }

private:
    // Written as n > size - pos rather than pos + n > size, which cannot overflow because pos
    // never passes size.
    std::uint8_t* at(std::size_t n) {
        if (n > bytes_.size() - pos_) throw std::logic_error("buildPng: size computed too small");
        std::uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Afterwards the type starts at pos() - 4. Callers record that offset as the CRC start, because a
// chunk CRC covers the type and data but not the length.
void chunkHeader(Out& out, std::uint32_t length, const char* type) {
    out.u32(length);
    out.bytes(reinterpret_cast<const std::uint8_t*>(type), 4);
}

}  // namespace

// An empty span yields 0, since the untouched 0xFFFFFFFF is XORed with itself.
std::uint32_t SpriteSheet::crc32(std::span<const std::uint8_t> bytes) {
    return crcUpdate(0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

// The sum is formed in size_t, so a large offset + length cannot wrap as an int would. For
// example, offset 8 and length 4 on a 10-byte buffer throw.
std::uint32_t SpriteSheet::crc32(std::span<const std::uint8_t> buf, int offset, int length) {
    if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > buf.size()) {
        throw ArrayIndexOutOfBoundsException("crc32 range " + std::to_string(offset) + "+" + std::to_string(length) +
                                             " outside " + std::to_string(buf.size()) + " bytes");
    }
    return crc32(buf.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
}

// Reducing after every byte keeps s2 below 2·65521, so it cannot overflow. An empty span yields 1.
std::uint32_t SpriteSheet::adler32(std::span<const std::uint8_t> bytes) {
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t b : bytes) {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    return (s2 << 16) | s1;
}

// Reads the first two bytes as a signed big-endian 16-bit value: 0x01 0x40 gives 320, and a set
// top bit gives a negative width that buildPng rejects. Four bytes are required because the height
// shares the header.
int SpriteSheet::rawWidth(std::span<const std::uint8_t> entry) {
    if (entry.size() < 4) throw ArrayIndexOutOfBoundsException("raw image entry of " + std::to_string(entry.size()) + " bytes has no size header");
    return static_cast<std::int16_t>((entry[0] << 8) | entry[1]);
}

int SpriteSheet::rawHeight(std::span<const std::uint8_t> entry) {
    if (entry.size() < 4) throw ArrayIndexOutOfBoundsException("raw image entry of " + std::to_string(entry.size()) + " bytes has no size header");
    return static_cast<std::int16_t>((entry[2] << 8) | entry[3]);
}

// Validates first, then sizes the whole file exactly, then streams signature, IHDR, an optional
// PLTE and tRNS, one IDAT and IEND into it. flip bit 1 mirrors horizontally, bit 2 vertically, and
// scale repeats each pixel scale × scale times.
std::vector<std::uint8_t> SpriteSheet::buildPng(std::span<const std::int32_t> palette,
                                                std::span<const std::uint8_t> entry, int width, int height,
                                                int format, int headerSize, int flip, int scale) {
    const bool indexed = format == FORMAT_INDEXED;
    if (!indexed && format != PALETTE_RGB && format != PALETTE_RGBA) {
        throw IllegalArgumentException("picture format " + std::to_string(format));
    }
    if (width < 1 || height < 1) {
        throw IllegalArgumentException("picture size " + std::to_string(width) + " x " + std::to_string(height));
    }
    if (scale < 1 || scale > 8) throw IllegalArgumentException("picture scale " + std::to_string(scale));
    if (flip < 0 || flip > 3) throw IllegalArgumentException("picture flip " + std::to_string(flip));
    if (headerSize < 0) throw IllegalArgumentException("header size " + std::to_string(headerSize));
    // Indexed pixels are single bytes, so at most 256 colours can be addressed.
    if (indexed && palette.size() > 256) throw IllegalArgumentException("palette of " + std::to_string(palette.size()) + " colours");

    // 64-bit so that width × scale × height × scale cannot overflow before the kMaxOutputPixels
    // check.
    const std::int64_t outW = std::int64_t{width} * scale;
    const std::int64_t outH = std::int64_t{height} * scale;
    if (outW * outH > kMaxOutputPixels) {
        throw IllegalArgumentException("picture " + std::to_string(outW) + " x " + std::to_string(outH) + " too large");
    }
    // Source bytes per pixel. RGB input is widened to RGBA on output, so output bpp is only 1 or
    // 4.
    const int sbpp = indexed ? 1 : (format == PALETTE_RGB ? 3 : 4);
    // For example, a 10 × 4 RGB picture with a 4-byte header needs 4 + 120 = 124 bytes.
    const std::int64_t sourceEnd = headerSize + std::int64_t{width} * height * sbpp;
    if (sourceEnd > static_cast<std::int64_t>(entry.size())) {
        throw ArrayIndexOutOfBoundsException("raw image " + std::to_string(width) + " x " + std::to_string(height) +
                                             " needs " + std::to_string(sourceEnd) + " bytes, entry has " +
                                             std::to_string(entry.size()));
    }

    const std::int64_t bpp = indexed ? 1 : 4;
    // Each output row begins with one filter-type byte.
    const std::int64_t rowBytes = 1 + bpp * outW;
    const std::int64_t rawSize = outH * rowBytes;
    // Blocks hold whole rows; a row longer than one block has to be split,
    // and then blocks are simply filled to the brim.
    std::int64_t blockMax = 65531 - (65531 % rowBytes);
    // A row longer than 65531 bytes makes the modulo equal 65531 and blockMax 0. For a 400-pixel
    // RGBA row (1601 bytes), 65531 % 1601 = 1491, so blockMax is 64040, or 40 rows per block.
    if (blockMax == 0) blockMax = 65531;
    // Ceiling division. At 400 × 300 RGBA, rawSize is 480300, giving 480299 / 64040 + 1 = 8
    // blocks.
    const std::int64_t blocks = (rawSize - 1) / blockMax + 1;
    // Two zlib header bytes, 5 bytes per block header (final flag, LEN, NLEN), the raw bytes and
    // the 4-byte Adler-32.
    const std::int64_t zlibSize = 2 + 5 * blocks + rawSize + 4;
    const std::int64_t n = static_cast<std::int64_t>(palette.size());
    // Signature 8, IHDR 12+13, PLTE 12+3n and tRNS 12+1 when indexed, IDAT 12+zlib, IEND 12. This
    // must match the writes exactly, because Out throws when short and indexedChecksums reads from
    // the file's end.
    const std::int64_t fileSize = 8 + 25 + (indexed ? 12 + 3 * n + 13 : 0) + 12 + zlibSize + 12;

    Out out(static_cast<std::size_t>(fileSize));
    static constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    out.bytes(kSignature, 8);

    chunkHeader(out, 13, "IHDR");
    std::size_t start = out.pos() - 4;
    out.u32(static_cast<std::uint32_t>(outW));
    out.u32(static_cast<std::uint32_t>(outH));
    // Bit depth 8; colour type 3 (palette) or 6 (RGBA); compression, filter and interlace methods
    // 0.
    out.u8(8);
    out.u8(indexed ? 3 : 6);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.crcFrom(start);

    if (indexed) {
        // Takes the top three bytes of each colour as R, G and B, so palette values are laid out
        // 0xRRGGBBAA and their low byte is unused here.
        chunkHeader(out, static_cast<std::uint32_t>(3 * n), "PLTE");
        start = out.pos() - 4;
        for (std::int32_t c : palette) {
            const auto u = static_cast<std::uint32_t>(c);
            out.u8(static_cast<int>(u >> 24));
            out.u8(static_cast<int>(u >> 16));
            out.u8(static_cast<int>(u >> 8));
        }
        out.crcFrom(start);
        // A single tRNS entry makes index 0 fully transparent and leaves every other index opaque;
        // the placeholder depends on this.
        chunkHeader(out, 1, "tRNS");
        start = out.pos() - 4;
        out.u8(0);
        out.crcFrom(start);
    }

    chunkHeader(out, static_cast<std::uint32_t>(zlibSize), "IDAT");
    const std::size_t idatType = out.pos() - 4;
    // A zlib header for deflate with no preset dictionary; as a big-endian number it is a multiple
    // of 31, as zlib requires.
    out.u8(0x78);
    out.u8(0x01);

    const std::uint8_t* src = entry.data() + headerSize;
    // Adler-32 runs alongside the writes, with a subtraction instead of % because each addition
    // stays below 2·65521.
    std::uint32_t s1 = 1, s2 = 0;
    std::int64_t left = rawSize;        // raw bytes still to write
    std::int64_t blockLeft = 0;         // bytes left in the open block
    // Opens a new stored block whenever the previous one is full. The final flag is 1 only when
    // this block holds every remaining byte.
    auto emit = [&](std::uint8_t b) {
        if (blockLeft == 0) {
            const std::int64_t len = left < blockMax ? left : blockMax;
            out.u8(len == left ? 1 : 0);
            out.le16(static_cast<int>(len));
            out.le16(static_cast<int>(len ^ 0xFFFF));
            blockLeft = len;
        }
        out.u8(b);
        s1 += b;
        if (s1 >= 65521) s1 -= 65521;
        s2 += s1;
        if (s2 >= 65521) s2 -= 65521;
        --blockLeft;
        --left;
    };
    for (std::int64_t y = 0; y < outH; ++y) {
        emit(0);
        // Nearest-neighbour scaling by integer division. For height 3, scale 2 and flip 2, output
        // rows 0–1 read source row 2 and rows 4–5 read row 0.
        const std::int64_t sy = (flip & 2) ? height - 1 - y / scale : y / scale;
        for (std::int64_t x = 0; x < outW; ++x) {
            const std::int64_t sx = (flip & 1) ? width - 1 - x / scale : x / scale;
            const std::uint8_t* p = src + (sy * width + sx) * sbpp;
            if (indexed) {
                emit(p[0]);
            } else {
                emit(p[0]);
                emit(p[1]);
                emit(p[2]);
                // RGB sources gain an opaque alpha byte.
                emit(sbpp == 4 ? p[3] : 0xFF);
            }
        }
    }
    // The Adler-32 trailer goes after the last block, inside IDAT.
    out.u32((s2 << 16) | s1);

    // The palette is outside IDAT, so checksums stored for unscaled, unflipped pixels hold for any
    // palette. Bytes 4–7 of the entry are the Adler-32 and bytes 8–11 the IDAT CRC, as
    // makeIndexedEntry lays them out. The Adler just written is overwritten with the stored one.
    if (indexed && headerSize != 0 && scale == 1 && flip == 0) {
        // The entry carries both checksums for this exact output.
        if (entry.size() < 12) throw ArrayIndexOutOfBoundsException("indexed raw entry shorter than its header");
        std::uint8_t* file = out.data();
        const std::size_t adlerAt = out.pos() - 4;
        for (int i = 0; i < 4; ++i) file[adlerAt + i] = entry[4 + i];
        out.bytes(entry.data() + 8, 4);
    } else {
        // Otherwise the CRC is computed over the IDAT type and everything written after it.
        out.crcFrom(idatType);
    }

    // IEND has no data, so its CRC covers only the type.
    chunkHeader(out, 0, "IEND");
    out.crcFrom(out.pos() - 4);
    return out.take();
}

// The palette values are irrelevant because PLTE is outside IDAT; 256 entries simply pass
// validation. The result is 8 bytes: Adler-32 followed by the IDAT CRC.
std::vector<std::uint8_t> SpriteSheet::indexedChecksums(std::span<const std::uint8_t> pixels, int width, int height) {
    // Build with a zero-size header (always computes) and lift the two
    // checksums out of the IDAT chunk's tail.
    const std::vector<std::int32_t> palette(256, 0xFF);
    const std::vector<std::uint8_t> png = buildPng(palette, pixels, width, height, FORMAT_INDEXED, 0, 0, 1);
    // IEND is the last 12 bytes; before it the IDAT CRC, before that Adler-32.
    const std::size_t crcAt = png.size() - 12 - 4;
    std::vector<std::uint8_t> sums(png.begin() + static_cast<std::ptrdiff_t>(crcAt - 4),
                                   png.begin() + static_cast<std::ptrdiff_t>(crcAt + 4));
    return sums;
}

// Writes the layout the indexed path of buildPng reads: width and height as big-endian 16-bit
// values, Adler-32, IDAT CRC, then one byte per pixel. A 2 × 1 picture gives 4 + 8 + 2 = 14 bytes.
// The 32767 cap keeps the sizes positive when rawWidth and rawHeight read them back as signed.
std::vector<std::uint8_t> SpriteSheet::makeIndexedEntry(std::span<const std::uint8_t> pixels, int width, int height) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw IllegalArgumentException("indexed picture " + std::to_string(width) + " x " + std::to_string(height) +
                                       " with " + std::to_string(pixels.size()) + " pixels");
    }
    std::vector<std::uint8_t> entry = {static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
                                       static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height)};
    const std::vector<std::uint8_t> sums = indexedChecksums(pixels, width, height);
    entry.insert(entry.end(), sums.begin(), sums.end());
    entry.insert(entry.end(), pixels.begin(), pixels.end());
    return entry;
}

// Only the size is stored. Whether the pixels are RGB or RGBA is decided later by the selector
// passed to loadImageVariant.
std::vector<std::uint8_t> SpriteSheet::makeDirectEntry(std::span<const std::uint8_t> pixels, int width, int height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width < 1 || height < 1 || width > 32767 || height > 32767 ||
        (pixels.size() != count * 3 && pixels.size() != count * 4)) {
        throw IllegalArgumentException("direct picture " + std::to_string(width) + " x " + std::to_string(height) +
                                       " with " + std::to_string(pixels.size()) + " bytes");
    }
    std::vector<std::uint8_t> entry = {static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
                                       static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height)};
    entry.insert(entry.end(), pixels.begin(), pixels.end());
    return entry;
}

// Each 3 bytes become 0xRRGGBBFF, and 1 or 2 trailing bytes are dropped. An entry shorter than 3
// bytes yields an empty palette.
std::vector<std::int32_t> SpriteSheet::paletteFromEntry(std::span<const std::uint8_t> entry) {
    std::vector<std::int32_t> colours(entry.size() / 3);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t c = (std::uint32_t{entry[3 * i]} << 24) | (std::uint32_t{entry[3 * i + 1]} << 16) |
                                (std::uint32_t{entry[3 * i + 2]} << 8) | 0xFF;
        colours[i] = static_cast<std::int32_t>(c);
    }
    return colours;
}

// Reads the layout makePaletteTable writes: a count, then that many 4-byte ids. Bytes after the
// last id are ignored.
std::vector<std::int32_t> SpriteSheet::paletteTableIds(std::span<const std::uint8_t> entry) {
    java::io::DataReader in(entry);
    const std::int32_t count = in.readInt();
    if (count < 0) throw IllegalArgumentException("palette table count " + std::to_string(count));
    // Every id takes 4 bytes, so the count can be checked before allocating.
    if (static_cast<std::size_t>(count) > in.remaining() / 4) {
        throw java::io::EOFException("palette table of " + std::to_string(count) + " ids ends after " +
                                     std::to_string(in.remaining() / 4));
    }
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    for (auto& id : ids) id = in.readInt();
    return ids;
}

// Writes the count and each id as 4 big-endian bytes.
std::vector<std::uint8_t> SpriteSheet::makePaletteTable(std::span<const std::int32_t> ids) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    put(static_cast<std::uint32_t>(ids.size()));
    for (std::int32_t id : ids) put(static_cast<std::uint32_t>(id));
    return out;
}

// ---- pictures from packs ----

namespace {

// The unsigned cast makes negative ids print in full, so -1 prints as 0xFFFFFFFF; 16 bytes hold
// "0x", 8 digits and the terminator.
std::string hexId(std::int32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(id));
    return buf;
}

// A null result from createImage becomes an IOException that names the picture.
std::shared_ptr<SpriteSheet::Image> decodePng(const std::vector<std::uint8_t>& png, const std::string& what) {
    auto image = SpriteSheet::Image::createImage(png, 0, static_cast<int>(png.size()));
    if (!image) throw java::io::IOException("picture " + what + " could not be decoded");
    return image;
}

}  // namespace

// Built on the first call and kept in the game's shared state. It stands in for missing picture
// entries and for descriptor -1.
std::shared_ptr<SpriteSheet::Image> SpriteSheet::placeholderImage(Game& game) {
    Shared& s = *game.sprites;
    if (!s.placeholderImage) {
        // One transparent pixel: index 0 of a two-colour black palette.
        static const std::int32_t black[] = {0x000000FF, 0x000000FF};
        static const std::uint8_t pixel[] = {0};
        s.placeholderImage = decodePng(buildPng(black, pixel, 1, 1, FORMAT_INDEXED, 0, 0, 1), "placeholder");
    }
    return s.placeholderImage;
}

// An id whose entry is missing gets an empty palette, so each palette's position still matches the
// selector that indexes it. The palettes are swapped in all at once.
void SpriteSheet::initImages(Game& game) {
    placeholderImage(game);
    Shared& s = *game.sprites;
    const auto table = game.resources->bytes(kPaletteTable);
    if (!table) throw java::io::IOException("palette table " + hexId(kPaletteTable) + " missing");
    std::vector<std::vector<std::int32_t>> palettes;
    for (std::int32_t id : paletteTableIds(*table)) {
        const auto entry = game.resources->bytes(id);
        palettes.push_back(entry ? paletteFromEntry(*entry) : std::vector<std::int32_t>{});
    }
    s.palettes = std::move(palettes);
    s.palettesLoaded = true;
}

// Only the low 11 bits of variantKey select the palette. Values below PALETTE_RGB index the loaded
// palettes, PALETTE_RGB and PALETTE_RGBA read direct pixels, and anything higher throws. A missing
// entry yields the placeholder instead of an error.
std::shared_ptr<SpriteSheet::Image> SpriteSheet::loadImageVariant(Game& game, std::int32_t imageId, int variantKey, int flip,
                                                                  int scale) {
    const int selector = variantKey & 0x7FF;
    const auto entry = game.resources->bytes(imageId);
    if (!entry) return placeholderImage(game);
    const int width = rawWidth(*entry);
    const int height = rawHeight(*entry);
    const std::string what = hexId(imageId) + " with palette " + std::to_string(selector);
    if (selector < PALETTE_RGB) {
        const auto& palettes = game.sprites->palettes;
        if (static_cast<std::size_t>(selector) >= palettes.size()) {
            throw ArrayIndexOutOfBoundsException("palette selector " + std::to_string(selector) + " of picture " +
                                                 hexId(imageId) + " beyond the " + std::to_string(palettes.size()) +
                                                 " palettes");
        }
        return decodePng(buildPng(palettes[static_cast<std::size_t>(selector)], *entry, width, height, FORMAT_INDEXED,
                                  INDEXED_HEADER, flip, scale),
                         what);
    }
    if (selector > PALETTE_RGBA) {
        throw ArrayIndexOutOfBoundsException("palette selector " + std::to_string(selector) + " of picture " +
                                             hexId(imageId) + " is not a byte");
    }
    // The selector itself is passed as the format here.
    return decodePng(buildPng({}, *entry, width, height, selector, DIRECT_HEADER, flip, scale), what);
}

// The descriptor holds a big-endian image id in bytes 1–4 and the variant key in byte 5; byte 0 is
// not read. A missing or short descriptor throws, whereas a missing image falls back to the
// placeholder.
std::shared_ptr<SpriteSheet::Image> SpriteSheet::loadImageDescriptor(Game& game, std::int32_t descriptorId, int flip, int scale) {
    if (descriptorId == -1) return placeholderImage(game);
    const auto d = game.resources->bytes(descriptorId);
    if (!d || d->size() < 6) {
        throw ArrayIndexOutOfBoundsException("picture descriptor " + hexId(descriptorId) + " of " +
                                             std::to_string(d ? d->size() : 0) + " bytes, 6 needed");
    }
    const auto& b = *d;
    const std::int32_t imageId = static_cast<std::int32_t>((std::uint32_t{b[1]} << 24) | (std::uint32_t{b[2]} << 16) |
                                                           (std::uint32_t{b[3]} << 8) | b[4]);
    return loadImageVariant(game, imageId, b[5], flip, scale);
}

// ---- animations ----

namespace {

// Walks a decoded animation once so that playback can trust its frame
// table: every offset inside the array and every duration positive.
void checkFrames(const std::vector<std::int16_t>& a, std::int32_t id) {
    // Layout relied on here and in playback: a[4] is the frame count, and from index 6 each frame
    // has two values, a data offset (low 15 bits) and a duration. Three frames therefore need at
    // least 12 values.
    const int n = static_cast<int>(a.size());
    if (n < 6) throw ArrayIndexOutOfBoundsException("animation " + hexId(id) + " of " + std::to_string(n) + " values");
    const int count = a[4];
    if (count < 1 || 6 + 2 * count > n) {
        throw ArrayIndexOutOfBoundsException("animation " + hexId(id) + " with " + std::to_string(count) +
                                             " frames in " + std::to_string(n) + " values");
    }
    for (int f = 0; f < count; ++f) {
        const int offset = a[static_cast<std::size_t>(6 + 2 * f)] & 0x7FFF;
        if (offset >= n) {
            throw ArrayIndexOutOfBoundsException("animation " + hexId(id) + " frame " + std::to_string(f) +
                                                 " data at " + std::to_string(offset) + " beyond its length");
        }
        if (a[static_cast<std::size_t>(7 + 2 * f)] <= 0) {
            throw IllegalArgumentException("animation " + hexId(id) + " frame " + std::to_string(f) +
                                           " without a positive duration");
        }
    }
}

}  // namespace

// Returns the slot of an already-loaded variant or loads a new one by linear search. Slots only
// grow, so indices held in decoded animations stay valid.
int SpriteSheet::imageSlot(Game& game, std::int32_t imageId, int selector, int flip, int scale) {
    // The key keeps flip and scale apart so that no two variants share it.
    const int key = ((flip & 3) << 14) | (((scale - 1) & 7) << 11) | (selector & 0x7FF);
    Shared& s = *game.sprites;
    for (std::size_t i = 0; i < s.imageIds.size(); ++i) {
        if (s.imageIds[i] == imageId && s.variantKeys[i] == key) return static_cast<int>(i);
    }
    if (s.images.size() >= 0x7FFF) throw ArrayIndexOutOfBoundsException("picture table full");
    auto image = loadImageVariant(game, imageId, selector, flip, scale);
    s.images.push_back(std::move(image));
    s.imageIds.push_back(imageId);
    s.variantKeys.push_back(key);
    return static_cast<int>(s.images.size() - 1);
}

// Picture references become slot indices through slotFor while decoding. The result is checked
// before being shared as const.
SpriteSheet::Animation SpriteSheet::decodeAnimation(std::span<const std::uint8_t> entry, std::int32_t id,
                                                    const format::AnimationData::SlotResolver& slotFor) {
    auto decoded = format::AnimationData::decode(entry, slotFor);
    checkFrames(decoded, id);
    return std::make_shared<const std::vector<std::int16_t>>(std::move(decoded));
}

// An id of -1 or a missing entry yields null, and such results are not cached.
SpriteSheet::Animation SpriteSheet::loadAnimation(Game& game, std::int32_t id) {
    if (id == -1) return nullptr;
    Shared& s = *game.sprites;
    {
        std::lock_guard lock(s.cacheMutex);
        if (auto it = s.animationCache.find(id); it != s.animationCache.end()) return it->second;
    }
    // The lock is not held while decoding, so two threads may decode the same id. emplace keeps
    // the first inserted entry, and both callers receive that one.
    const auto entry = game.resources->bytes(id);
    if (!entry) return nullptr;
    Animation a = decodeAnimation(*entry, id, [&game](std::int32_t imageId, int variantKey, int flip, int scale) {
        return imageSlot(game, imageId, variantKey & 0x7FF, flip, scale);
    });
    std::lock_guard lock(s.cacheMutex);
    return s.animationCache.emplace(id, std::move(a)).first->second;
}

// Keeps the order of ids, nulls included.
std::vector<SpriteSheet::Animation> SpriteSheet::loadAnimations(Game& game, std::span<const std::int32_t> ids) {
    std::vector<Animation> out;
    out.reserve(ids.size());
    for (std::int32_t id : ids) out.push_back(loadAnimation(game, id));
    return out;
}

int SpriteSheet::indexOf(std::span<const std::int32_t> list, std::int32_t value) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) return static_cast<int>(i);
    }
    return -1;
}

void SpriteSheet::create(const Game& game, Animation animation, bool forever) {
    pictures_ = game.sprites;
    std::vector<Animation> list;
    list.push_back(std::move(animation));
    init(game, std::move(list), forever);
}

// Plays animation 0 once, or forever with loop count -1, which update never counts down.
void SpriteSheet::init(const Game& game, std::vector<Animation> animations, bool forever) {
    pictures_ = game.sprites;
    restartTime_ = true;
    animations_ = std::move(animations);
    setAnimation(0, forever ? -1 : 1, false);
}

// Repeats the frame-table bounds check, so a bad index throws instead of reading past the array.
void SpriteSheet::enterFrame(int f) {
    const auto& a = *animations_[static_cast<std::size_t>(animation_)];
    const int count = a.size() > 4 ? a[4] : 0;
    if (f < 0 || f >= count || static_cast<std::size_t>(7 + 2 * f) >= a.size()) {
        throw ArrayIndexOutOfBoundsException("frame " + std::to_string(f) + " of an animation of " +
                                             std::to_string(count));
    }
    frame_ = f;
    frameData_ = a[static_cast<std::size_t>(6 + 2 * f)] & 0x7FFF;
    frameDuration_ = a[static_cast<std::size_t>(7 + 2 * f)];
}

// An empty list skips the range check. A loops value of n plays n times, and -1 repeats
// indefinitely.
void SpriteSheet::setAnimation(int index, int loops, bool restartTime) {
    if (!animations_.empty() && (index < 0 || index >= getAnimationCount())) {
        throw ArrayIndexOutOfBoundsException("animation " + std::to_string(index) + " of a sprite with " +
                                             std::to_string(animations_.size()));
    }
    animation_ = index;
    if (!current()) return;
    loops_ = loopsLeft_ = loops;
    enterFrame(0);
    frameTime_ = 0;
    restartTime_ = restartTime;
}

// Plays once more from frame 0. Since restartTime_ becomes false, leftover time carries into
// following frames.
void SpriteSheet::restart() {
    loops_ = loopsLeft_ = 1;
    if (current()) {
        enterFrame(0);
        frameTime_ = 0;
    }
    restartTime_ = false;
}

// Rewinds the loop count along with the frame.
void SpriteSheet::setFrame(int f) {
    if (!current()) return;
    enterFrame(f);
    loopsLeft_ = loops_;
    frameTime_ = 0;
}

// Example: durations 100 and 100, one loop, dt 250, restartTime_ false. Time goes 250→150 into
// frame 1, then 150→50. Passing the end drops loopsLeft_ to 0, which keeps the last frame. With
// restartTime_ true, any leftover is discarded, so at most one frame advances per call.
void SpriteSheet::update(int dt) {
    if (!current()) return;
    const int count = (*animations_[static_cast<std::size_t>(animation_)])[4];
    frameTime_ += dt;
    // A duration that is not positive could never be left.
    while (frameDuration_ > 0 && frameTime_ >= frameDuration_) {
        frameTime_ = restartTime_ ? 0 : frameTime_ - frameDuration_;
        int next = frame_ + 1;
        if (next >= count) {
            if (loopsLeft_ > 0) --loopsLeft_;
            next = loopsLeft_ == 0 ? count - 1 : 0;
        }
        enterFrame(next);
    }
}

// With loops -1, loopsLeft_ never reaches 0, so only a missing animation counts as done.
bool SpriteSheet::isDone() const { return !current() || loopsLeft_ == 0; }

// Does nothing when the sprite holds no animations; otherwise it also zeroes the sprite's
// position, motion and timer fields.
void SpriteSheet::release() {
    if (animations_.empty()) return;
    animations_.clear();
    kind = timer = x = y = vx = vy = 0;
}

// The data offset of frame 0 from the frame table, with its top bit masked off as enterFrame does.
int SpriteSheet::getFirstFrameData() const {
    if (!current()) return -1;
    const auto& a = *animations_[static_cast<std::size_t>(animation_)];
    return a.size() > 6 ? a[6] & 0x7FFF : -1;
}

// Returns a reference to a function-static null, so the reference stays valid when nothing is
// playing.
const SpriteSheet::Animation& SpriteSheet::getCurrentAnimation() const {
    static const Animation none;
    return current() ? animations_[static_cast<std::size_t>(animation_)] : none;
}

namespace {

// Spans of a filled ellipse, widest row first so the width search carries
// from one row to the next; the middle row is filled twice.
void fillEllipse(SpriteSheet::Graphics& g, int cx, int cy, int rx, int ry) {
    if (ry < 0 || rx < 0) return;
    using Wide = unsigned __int128;
    // q0 is ry/rx in 8.8 fixed point, so a row keeps half-width w while (w·ry/rx)² ≤ ry² − d².
    // With rx 2 and ry 1, the middle row gets w 2 (5 pixels) and rows ±1 get w 1 (3 pixels). With
    // rx 0, q is 0 and w stays 0, giving a vertical line.
    const std::int64_t q0 = rx > 0 ? (std::int64_t{ry} * 256) / rx : 0;
    const Wide q = static_cast<Wide>(q0 * q0);
    std::int64_t w = rx;
    for (int d = 0; d >= -ry; --d) {
        const std::int64_t limit = std::int64_t{ry} * ry - std::int64_t{d} * d;
        while (w >= 0 && ((static_cast<Wide>(w * w) * q) >> 16) > static_cast<Wide>(limit)) --w;
        if (w < 0) return;  // narrower rows further out have no span either
        const int left = static_cast<int>(cx - w), width = static_cast<int>(2 * w + 1);
        g.fillRect(left, cy + d, width, 1);
        g.fillRect(left, cy - d, width, 1);
    }
}

}  // namespace

// Frame data holds a box count followed by 5 values per box (skipped here), then an element count
// and the elements. Type 0 is dx, dy and an image slot; other types are a colour (red, then
// green-blue) followed by four coordinates. The origin is shifted by a[0] and a[1], and next()
// bounds-checks every read.
void SpriteSheet::draw(Graphics& g, int x0, int y0) const {
    if (!current()) return;
    const auto& a = *animations_[static_cast<std::size_t>(animation_)];
    const std::size_t n = a.size();
    std::size_t p = static_cast<std::size_t>(frameData_);
    auto next = [&]() -> int {
        if (p >= n) throw ArrayIndexOutOfBoundsException("animation frame data beyond its " + std::to_string(n) + " values");
        return a[p++];
    };
    x0 -= a[0];
    y0 -= a[1];
    const int boxes = next();
    p += static_cast<std::size_t>(boxes < 0 ? 0 : boxes) * 5;
    const int elements = next();
    const auto& images = pictures_->images;
    for (int i = 0; i < elements; ++i) {
        const int type = next();
        if (type == 0) {
            const int dx = next(), dy = next();
            const int slot = next() & 0xFFFF;
            if (static_cast<std::size_t>(slot) >= images.size()) {
                throw ArrayIndexOutOfBoundsException("picture slot " + std::to_string(slot) + " beyond the " +
                                                     std::to_string(images.size()) + " pictures");
            }
            g.drawImage(images[static_cast<std::size_t>(slot)], x0 + dx, y0 + dy, Graphics::TOP | Graphics::LEFT);
            continue;
        }
        const int red = next(), greenBlue = next();
        // Red lands in bits 16–23 and green-blue fills the low 16 bits, giving 0xRRGGBB.
        g.setColor((red << 16) | (greenBlue & 0xFFFF));
        const int c0 = next(), c1 = next(), c2 = next(), c3 = next();
        switch (type) {
            case 1: g.fillRect(x0 + c0, y0 + c1, c2, c3); break;
            case 2: g.drawRect(x0 + c0, y0 + c1, c2, c3); break;
            case 3: g.drawLine(x0 + c0, y0 + c1, x0 + c2, y0 + c3); break;
            // c0 and c1 are the centre and c2 and c3 the radii, with the centre moved one pixel
            // left.
            case 4: fillEllipse(g, x0 + c0 - 1, y0 + c1, c2, c3); break;
            case 5: p += 2; break;  // two more coordinates, nothing drawn
            default: break;         // 6 and 7 draw nothing
        }
    }
}

}  // namespace game
