/*
 * Turns ARGB pixel sources into GL textures sized up to powers of two. textureOf keeps a texture
 * in the caller's slot and uploads it again when the generation, the size or the GL context
 * changes; make builds a one-off texture. Both go through upload, which lays the pixels out as
 * bytes and sends them. Each texture records the context serial it was made in, and its destructor
 * hands its name to GLMaster to be deleted later.
 */
#include "TarvokinEmu/gl/TextureLoader.h"

#include "TarvokinEmu/gl/GLMaster.h"
#include "platform/GlRenderer.h"

namespace TarvokinEmu::gl {

int TextureLoader::textureSize(int size) {
    int s = 2;
    while (s < size && s < (1 << 30)) s <<= 1;
    return s;
}

std::vector<std::uint8_t> TextureLoader::layout(const platform::PixelSource& src, int textureWidth,
                                                int textureHeight) {
    // The buffer starts zeroed, so the padding around the picture is transparent black.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(textureWidth) * textureHeight * 4, 0);
    const int w = std::min(src.width, textureWidth), h = std::min(src.height, textureHeight);
    // A null pixel pointer leaves the whole buffer transparent.
    for (int y = 0; y < h && src.pixels; ++y) {
        // Source rows are stride ints apart, which may be more than the width.
        const std::uint32_t* in = src.pixels + static_cast<std::size_t>(y) * src.stride;
        std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * textureWidth * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            const std::uint32_t p = in[x];
            // Bytes are taken by shifting, not by reading memory, so the order is R, G, B, A on
            // any byte order.
            out[0] = static_cast<std::uint8_t>(p >> 16);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p);
            out[3] = static_cast<std::uint8_t>(p >> 24);
        }
    }
    return bytes;
}

void TextureLoader::upload(Texture& t, const platform::PixelSource& src) {
    // A name from an earlier context is not reused; a new name is made in the current one.
    if (t.id == 0 || t.context != GLMaster::contextSerial()) {
        t.id = platform::GlRenderer::createTexture();
        t.context = GLMaster::contextSerial();
    }
    t.width = src.width;
    t.height = src.height;
    t.textureWidth = textureSize(src.width);
    t.textureHeight = textureSize(src.height);
    // E.g. a 100 x 60 picture in a 128 x 64 texture gives ratios 0.78125 and 0.9375.
    t.widthRatio = static_cast<float>(t.width) / static_cast<float>(t.textureWidth);
    t.heightRatio = static_cast<float>(t.height) / static_cast<float>(t.textureHeight);
    const auto bytes = layout(src, t.textureWidth, t.textureHeight);
    platform::GlRenderer::uploadTexture(t.id, t.textureWidth, t.textureHeight, bytes.data());
}

Texture* TextureLoader::textureOf(std::shared_ptr<Texture>& slot, const platform::PixelSource& src,
                                  std::uint64_t generation) {
    if (!GLMaster::initialised()) return nullptr;
    if (!src.pixels || src.width <= 0 || src.height <= 0) return nullptr;
    if (!slot) slot = std::make_shared<Texture>();
    Texture& t = *slot;
    // A changed picture, a texture never filled, or one of a context that
    // is gone: (re)upload.
    if (t.id == 0 || t.generation != generation || t.context != GLMaster::contextSerial() ||
        t.width != src.width || t.height != src.height) {
        upload(t, src);
        // The generation is recorded here rather than in upload, because make has none.
        t.generation = generation;
    }
    return &t;
}

std::unique_ptr<Texture> TextureLoader::make(const platform::PixelSource& src) {
    if (!GLMaster::initialised() || !src.pixels || src.width <= 0 || src.height <= 0) return nullptr;
    auto t = std::make_unique<Texture>();
    upload(*t, src);
    return t;
}

Texture::~Texture() {
    // The name is queued with GLMaster rather than deleted here; it is deleted at GLMaster's next
    // upkeep if its context is still current. An id of 0 was never uploaded.
    if (id != 0) GLMaster::discardTexture(id, context);
}

}  // namespace TarvokinEmu::gl
