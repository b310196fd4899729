/*
 * Carries out drawing calls through OpenGL. The colour, translation and clip are kept here, and
 * the colour and clip are also passed to GLMaster. Lines, rectangles and whole images go straight
 * to GLMaster with translated coordinates. Shapes without a GL call here (triangles, polygons,
 * arcs, round rectangles), quarter-turned regions, RGB blocks and fallback text are first drawn in
 * software into a clear picture the size of their clipped box, then drawn once through a throwaway
 * texture. Translated coordinates wrap as 32-bit values, while boxes are worked out in 64 bits so
 * that they cannot overflow.
 */
#include "javax/microedition/lcdui/OpenGlGraphicsBackend.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TarvokinEmu/Trace.h"
#include "TarvokinEmu/gl/GLMaster.h"
#include "TarvokinEmu/gl/TextureLoader.h"
#include "javax/microedition/lcdui/FallbackFont.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "javax/microedition/lcdui/SoftwareGraphicsBackend.h"

namespace javax::microedition::lcdui {

using TarvokinEmu::gl::GLMaster;
using TarvokinEmu::gl::TextureLoader;

namespace {

// The addition is done as unsigned, so it wraps modulo 2^32 instead of overflowing a signed int;
// for example INT_MAX + 1 gives INT_MIN.
int wrapAdd(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }

// Intersects a with a box in 64 bits, treating a negative size as 0. For example, a = {0, 0, 240,
// 320} with (-10, 5, 30, 10) gives {0, 5, 20, 10}.
platform::Rect intersect(const platform::Rect& a, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    const std::int64_t x0 = std::max<std::int64_t>(a.x, x), y0 = std::max<std::int64_t>(a.y, y);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{a.x} + a.width, x + std::max<std::int64_t>(0, w));
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{a.y} + a.height, y + std::max<std::int64_t>(0, h));
    // An empty result has zero size, with its x clamped into a's range so that it is still a
    // usable position.
    if (x1 <= x0 || y1 <= y0) return {static_cast<int>(std::clamp<std::int64_t>(x0, 0, a.x + a.width)), 0, 0, 0};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// A passing picture drawn once through a texture of its own.
void drawPixels(const platform::PixelSource& src, int x, int y) {
    // The texture comes from make and is not kept, so every call uploads the pixels again.
    if (auto texture = TextureLoader::make(src)) GLMaster::drawTexture(*texture, 0, 0, src.width, src.height, x, y);
}

// The image's texture, kept with the image.
const TarvokinEmu::gl::Texture* textureOf(const Image& image) {
    // The texture is cached in the image and passed its generation, which changes whenever the
    // pixels may have changed.
    return TextureLoader::textureOf(image.texture(), image.pixelSource(), image.generation());
}

// A clear picture the size of box.
std::shared_ptr<platform::Picture> clearPicture(const platform::Rect& box) {
    auto picture = std::make_shared<platform::Picture>();
    picture->width = box.width;
    picture->height = box.height;
    // Every pixel is 0, which is fully transparent ARGB, so rasterise can tell covered pixels by
    // their being non-zero.
    picture->pixels.assign(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height), 0u);
    return picture;
}

}  // namespace

// The box of a shape drawn over (x, y, w, h), outline pixels one beyond
// included; a negative size spans the other way.
OpenGlGraphicsBackend::Box OpenGlGraphicsBackend::boxOf(int x, int y, int width, int height) {
    // x1 and y1 are exclusive and one pixel past the far edge, because outlines reach x + width.
    // For example, x = 10 and width = -4 give x0 = 6 and x1 = 11.
    const std::int64_t bx = std::int64_t{x} + width, by = std::int64_t{y} + height;
    return {std::min<std::int64_t>(x, bx), std::min<std::int64_t>(y, by), std::max<std::int64_t>(x, bx) + 1,
            std::max<std::int64_t>(y, by) + 1};
}

OpenGlGraphicsBackend::Box OpenGlGraphicsBackend::boxOf(const int* xs, const int* ys, int count) {
    // No points, or missing arrays, give an empty box, which intersect then cuts to nothing.
    if (count <= 0 || !xs || !ys) return {0, 0, 0, 0};
    Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int i = 0; i < count; ++i) {
        b.x0 = std::min(b.x0, std::int64_t{xs[i]});
        b.y0 = std::min(b.y0, std::int64_t{ys[i]});
        // Each vertex adds its own pixel, [x, x + 1), to the box.
        b.x1 = std::max(b.x1, std::int64_t{xs[i]} + 1);
        b.y1 = std::max(b.y1, std::int64_t{ys[i]} + 1);
    }
    return b;
}

// The clip starts as the whole device, with no translation.
OpenGlGraphicsBackend::OpenGlGraphicsBackend(int width, int height)
    : width_(width), height_(height), clip_{0, 0, width, height} {}

int OpenGlGraphicsBackend::tx(int x) const { return wrapAdd(x, translateX_); }
int OpenGlGraphicsBackend::ty(int y) const { return wrapAdd(y, translateY_); }

void OpenGlGraphicsBackend::setColor(int argb) {
    // colour_ keeps only the RGB with full alpha, while GLMaster receives the argument's bits
    // unchanged.
    colour_ = 0xFF000000u | (static_cast<std::uint32_t>(argb) & 0xFFFFFFu);
    GLMaster::setColour(static_cast<std::uint32_t>(argb));
}

void OpenGlGraphicsBackend::setARGBColor(std::uint32_t argb) {
    colour_ = argb;
    GLMaster::setColour(argb);
}

void OpenGlGraphicsBackend::translate(int dx, int dy) {
    translateX_ = wrapAdd(translateX_, dx);
    translateY_ = wrapAdd(translateY_, dy);
}

void OpenGlGraphicsBackend::applyClip(const platform::Rect& clip) {
    clip_ = clip;
    GLMaster::setClip(clip_);
}

void OpenGlGraphicsBackend::setClip(int x, int y, int width, int height) {
    // setClip is relative to the whole device, so it replaces the clip; clipRect instead narrows
    // the current one.
    applyClip(intersect({0, 0, width_, height_}, std::int64_t{x} + translateX_, std::int64_t{y} + translateY_, width,
                        height));
}

void OpenGlGraphicsBackend::clipRect(int x, int y, int width, int height) {
    applyClip(intersect(clip_, std::int64_t{x} + translateX_, std::int64_t{y} + translateY_, width, height));
}

void OpenGlGraphicsBackend::restoreClip(const platform::Rect& clip) { applyClip(clip); }

void OpenGlGraphicsBackend::fillRect(int x, int y, int width, int height) { GLMaster::fillRect(tx(x), ty(y), width, height); }

void OpenGlGraphicsBackend::drawRect(int x, int y, int width, int height) {
    // A negative size draws nothing. Otherwise the outline spans width + 1 by height + 1 pixels,
    // since x1 = x0 + width.
    if (width < 0 || height < 0) return;
    const int x0 = tx(x), y0 = ty(y), x1 = wrapAdd(x0, width), y1 = wrapAdd(y0, height);
    GLMaster::drawLine(x0, y0, x1, y0);
    GLMaster::drawLine(x0, y0, x0, y1);
    GLMaster::drawLine(x0, y1, x1, y1);
    GLMaster::drawLine(x1, y0, x1, y1);
}

void OpenGlGraphicsBackend::drawLine(int x1, int y1, int x2, int y2) { GLMaster::drawLine(tx(x1), ty(y1), tx(x2), ty(y2)); }

template <typename Paint>
void OpenGlGraphicsBackend::rasterise(const Box& shape, std::uint32_t argb, Paint paint) {
    // The shape's box in device pixels, cut to the clip: only that much is
    // rasterised and uploaded.
    const platform::Rect box = intersect(clip_, shape.x0 + translateX_, shape.y0 + translateY_, shape.x1 - shape.x0,
                                         shape.y1 - shape.y0);
    // Nothing is uploaded for a box cut away entirely by the clip, or for a colour whose alpha is
    // 0.
    if (box.empty() || (argb >> 24) == 0) return;
    auto picture = clearPicture(box);
    platform::RasterSurface surface(picture);
    // The callback draws in untranslated game coordinates. This offset moves them to device space
    // and then into the picture, whose origin is at (box.x, box.y).
    surface.translate(wrapAdd(translateX_, -box.x), wrapAdd(translateY_, -box.y));
    // Coverage in the opaque colour; the colour's own alpha then goes on the
    // covered pixels so GL blends them as the software raster would.
    surface.setColor(argb);
    paint(surface);
    const std::uint32_t alpha = argb & 0xFF000000u;
    for (std::uint32_t& p : picture->pixels)
        if (p != 0) p = (p & 0xFFFFFFu) | alpha;
    drawPixels(platform::PixelSource::of(*picture), box.x, box.y);
}

void OpenGlGraphicsBackend::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    const int xs[] = {x1, x2, x3}, ys[] = {y1, y2, y3};
    rasterise(boxOf(xs, ys, 3), colour_, [&](platform::RasterSurface& s) { s.fillTriangle(x1, y1, x2, y2, x3, y3); });
}

void OpenGlGraphicsBackend::fillPolygon(const int* xs, const int* ys, int count, std::uint32_t argb) {
    // The polygon calls receive the colour as s.color(), which is the argb passed in, not colour_.
    rasterise(boxOf(xs, ys, count), argb, [&](platform::RasterSurface& s) { s.fillPolygon(xs, ys, count, s.color()); });
}

void OpenGlGraphicsBackend::drawPolygon(const int* xs, const int* ys, int count, std::uint32_t argb) {
    rasterise(boxOf(xs, ys, count), argb, [&](platform::RasterSurface& s) { s.drawPolygon(xs, ys, count, s.color()); });
}

void OpenGlGraphicsBackend::drawArc(int x, int y, int width, int height, int startAngle, int arcAngle) {
    rasterise(boxOf(x, y, width, height), colour_,
              [&](platform::RasterSurface& s) { s.drawArc(x, y, width, height, startAngle, arcAngle); });
}

void OpenGlGraphicsBackend::fillArc(int x, int y, int width, int height, int startAngle, int arcAngle) {
    rasterise(boxOf(x, y, width, height), colour_,
              [&](platform::RasterSurface& s) { s.fillArc(x, y, width, height, startAngle, arcAngle); });
}

void OpenGlGraphicsBackend::drawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    rasterise(boxOf(x, y, width, height), colour_,
              [&](platform::RasterSurface& s) { s.drawRoundRect(x, y, width, height, arcWidth, arcHeight); });
}

void OpenGlGraphicsBackend::fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    rasterise(boxOf(x, y, width, height), colour_,
              [&](platform::RasterSurface& s) { s.fillRoundRect(x, y, width, height, arcWidth, arcHeight); });
}

void OpenGlGraphicsBackend::drawImage(const Image& image, int x, int y) {
    if (const auto* texture = textureOf(image))
        GLMaster::drawTexture(*texture, 0, 0, texture->width, texture->height, tx(x), ty(y));
}

void OpenGlGraphicsBackend::drawRegion(const Image& image, int xSrc, int ySrc, int width, int height, int transform,
                                       int x, int y) {
    bool mirrorX = false, mirrorY = false;
    // Flips are made by mirroring the texture: MIRROR mirrors x, MIRROR_ROT180 mirrors y, and
    // ROT180 mirrors both.
    switch (transform) {
    case Graphics::TRANS_NONE: break;
    case Graphics::TRANS_MIRROR: mirrorX = true; break;
    case Graphics::TRANS_MIRROR_ROT180: mirrorY = true; break;
    case Graphics::TRANS_ROT180: mirrorX = mirrorY = true; break;
    case Graphics::TRANS_ROT270: {
        // The software back end turns the region on a clear picture of the
        // turned box (height wide, width high); its pixels are opaque or
        // clear, so the texture shows exactly them.
        const std::int64_t left = std::int64_t{x} + translateX_, top = std::int64_t{y} + translateY_;
        // The turned region is height wide and width high at the translated point, cut to the
        // clip.
        const platform::Rect box = intersect(clip_, left, top, height, width);
        if (box.empty()) return;
        auto picture = clearPicture(box);
        SoftwareGraphicsBackend turned(picture);
        // The software back end has no translation of its own, so the position is given relative
        // to the picture's corner.
        turned.drawRegion(image, xSrc, ySrc, width, height, transform, static_cast<int>(left - box.x),
                          static_cast<int>(top - box.y));
        drawPixels(platform::PixelSource::of(*picture), box.x, box.y);
        return;
    }
    default:
        // Not turned: drawn as it is inside a red frame, and red stays the
        // drawing colour, as in software.
        if (const auto* texture = textureOf(image))
            GLMaster::drawTexture(*texture, xSrc, ySrc, width, height, tx(x), ty(y));
        // setColor changes colour_, so later drawing stays red until the game sets a colour again.
        setColor(0xFF0000);
        // Shrinking the size by one makes the frame cover exactly the region's pixels, since
        // drawRect spans width + 1.
        if (width > 0 && height > 0) drawRect(x, y, width - 1, height - 1);
        TarvokinEmu::trace("Graphics.drawRegion(transformation not emulated: " + std::to_string(transform) + ")");
        return;
    }
    if (const auto* texture = textureOf(image))
        GLMaster::drawTexture(*texture, xSrc, ySrc, width, height, tx(x), ty(y), mirrorX, mirrorY);
}

void OpenGlGraphicsBackend::drawRGB(std::span<const std::int32_t> rgb, int offset, int scanlength, int x, int y,
                                    int width, int height, bool processAlpha) {
    TarvokinEmu::trace("Image.createRGBImage(" + std::to_string(width) + "x" + std::to_string(height) + ")");
    if (width <= 0 || height <= 0) return;
    // Only the rows inside the clip are copied.
    const std::int64_t top = std::int64_t{y} + translateY_;
    // Only whole rows are clipped here. r0 is the first row at or below the clip's top and r1 the
    // row after the last one above its bottom. For example, a clip of y 0 to 320, top = -5 and
    // height = 20 give rows 5 to 19, drawn from device y 0.
    const std::int64_t r0 = std::clamp<std::int64_t>(clip_.y - top, 0, height);
    const std::int64_t r1 = std::clamp<std::int64_t>(std::int64_t{clip_.y} + clip_.height - top, r0, height);
    // A block larger than an image may be is skipped.
    if (r0 >= r1 || std::int64_t{width} * (r1 - r0) > Image::kMaxPixels) return;
    std::vector<std::uint32_t> block(static_cast<std::size_t>(width) * static_cast<std::size_t>(r1 - r0));
    // With processAlpha false, every copied pixel is ORed with 0xFF000000, so it becomes opaque.
    const std::uint32_t forced = processAlpha ? 0u : 0xFF000000u;
    for (std::int64_t r = r0; r < r1; ++r) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rgb.data() + offset + r * scanlength);
        std::uint32_t* out = block.data() + static_cast<std::size_t>(r - r0) * width;
        for (int i = 0; i < width; ++i) out[i] = row[i] | forced;
    }
    // The block's stride is its own width; the last field is true exactly when alpha was forced.
    drawPixels({block.data(), width, static_cast<int>(r1 - r0), width, !processAlpha}, tx(x),
               static_cast<int>(top + r0));
}

void OpenGlGraphicsBackend::drawFallbackString(std::string_view s, int x, int baselineY) {
    // Drawn in software into a clear picture, then through a texture.
    constexpr int kAscent = 14, kHeight = 20;
    auto picture = std::make_shared<platform::Picture>();
    // The width allows 14 pixels per byte plus 16, up to 4096; for example, "abc" gives 58.
    picture->width = static_cast<int>(std::min<std::size_t>(s.size() * 14 + 16, 4096));
    picture->height = kHeight;
    picture->pixels.assign(static_cast<std::size_t>(picture->width) * kHeight, 0u);
    platform::RasterSurface surface(picture);
    surface.setColor(colour_);
    fallback::drawString(surface, s, 0, kAscent);
    // The baseline lies kAscent rows down in the picture, so the picture's top is placed at
    // baselineY - 14 after translation.
    drawPixels(platform::PixelSource::of(*picture), tx(x), wrapAdd(ty(baselineY), -kAscent));
}

}  // namespace javax::microedition::lcdui
