/*
 * Implements the OpenGL drawing path on process-wide state. The game draws through a framebuffer
 * into an offscreen texture the size of the phone screen. Each shown frame draws that texture onto
 * the window's back buffer at the placed target and swaps buffers. initialise builds the context,
 * the texture and the framebuffer. Drawing calls turn phone coordinates (y down) into GL rows (y
 * up). frameDrawn and place mark that a show is due, and upkeep performs it. Texture names
 * released on other threads are queued with their context serial and deleted at upkeep only if
 * that context is still current.
 */
#include "TarvokinEmu/gl/GLMaster.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "TarvokinEmu/gl/Texture.h"
#include "TarvokinEmu/gl/TextureLoader.h"
#include "platform/Console.h"
#include "platform/GlContext.h"
#include "platform/Window.h"

namespace TarvokinEmu::gl {

using platform::GlColour;
using platform::GlRenderer;
using platform::Rect;

namespace {

constexpr GlColour kWhite{1, 1, 1, 1};
constexpr GlColour kBlack{0, 0, 0, 1};

struct State {
    std::unique_ptr<platform::GlContext> context;
    bool initialised = false;
    // Raised by each initialise; textures record it, so names from an older context are neither
    // reused nor deleted in the new one.
    std::uint64_t serial = 0;
    // The screen size given to initialise; the screen texture, its viewport and read-back all use
    // it.
    int dw = 0, dh = 0;
    // The game draws into this texture at one pixel per screen pixel; it
    // keeps its picture from frame to frame, as the software raster's
    // screen does, and each shown frame is the texture scaled to target.
    unsigned screen = 0, framebuffer = 0;
    // Where show puts the screen texture in the drawable, measured from its top-left corner; it is
    // the whole screen at 1:1 until place is called.
    platform::PresentTarget target;
    // Set by the first place, so a later initialise keeps the shell's placement instead of
    // resetting it.
    bool placed = false;
    GlColour colour;
    Rect clip;
    // Set by frameDrawn and cleared by upkeep once the frame has been shown.
    bool frameDrawn = false;
    // The window needs the picture again (a new placement) though no frame
    // was drawn.
    bool showAgain = false;
    // When set, frameDrawn copies the screen texture's pixels into the caller's buffer.
    bool readBack = false;
};

State& state() {
    static State s;
    return s;
}

// Texture names freed by images that went away on any thread.
struct Discarded {
    std::mutex mutex;
    std::vector<std::pair<unsigned, std::uint64_t>> names;
};

Discarded& discarded() {
    static Discarded d;
    return d;
}

void freeDiscarded() {
    std::vector<std::pair<unsigned, std::uint64_t>> names;
    {
        std::lock_guard lock(discarded().mutex);
        // Swapping the list out keeps the lock short, and the GL deletes then run without holding
        // it.
        names.swap(discarded().names);
    }
    for (auto [id, context] : names)
        if (context == state().serial) GlRenderer::deleteTexture(id);
}

void applyScissor() {
    const State& s = state();
    // The target here is the screen texture itself: offset 0, scale 1, dh high. E.g. clip (10, 20,
    // 30, 40) with dh 320 gives glY 320 - 20 - 40 = 260, so the box is (10, 260, 30, 40).
    const Rect box = GLMaster::scissorFor(s.clip, s.dh, 0, 0, 1, s.dh);
    GlRenderer::scissor(true, box.x, box.y, box.width, box.height);
}

// Drawing goes to the screen texture, whole.
void drawToScreen() {
    State& s = state();
    GlRenderer::bindFramebuffer(s.framebuffer);
    GlRenderer::viewport(0, 0, s.dw, s.dh);
    applyScissor();
}

// The screen texture on the back buffer where the shell puts it, black
// around it, and shown.
void show() {
    State& s = state();
    const platform::Size drawable = s.context->drawableSize();
    GlRenderer::bindFramebuffer(0);
    // The scissor is off so that the whole back buffer is cleared black. The viewport is then
    // narrowed to the target with y flipped: target y 40 and height 320 in a 480-high drawable
    // give viewport y 120.
    GlRenderer::scissor(false, 0, 0, 0, 0);
    GlRenderer::viewport(0, 0, drawable.width, drawable.height);
    GlRenderer::clear(kBlack);
    const platform::PresentTarget& t = s.target;
    GlRenderer::viewport(t.x, drawable.height - t.y - t.height, t.width, t.height);
    GlRenderer::textureFilter(s.screen, t.smooth);
    // The texture's first row is the screen's bottom row.
    GlRenderer::drawTexture(s.screen, 0, 1, 1, 0, 0, 0, s.dw, s.dh, false);
    s.context->swap();
    // Rebinds the screen framebuffer, viewport and scissor, so drawing calls after a show go to
    // the texture again.
    drawToScreen();
}

}  // namespace

GlColour GLMaster::colourOf(std::uint32_t argb) {
    GlColour c;
    // E.g. 0x80FF0000 gives r = 255/256 ≈ 0.996 and a = 128/256 = 0.5, while 0x00FF0000 gets a =
    // 1.
    c.r = static_cast<float>((argb >> 16) & 255) / 256.0f;
    c.g = static_cast<float>((argb >> 8) & 255) / 256.0f;
    c.b = static_cast<float>(argb & 255) / 256.0f;
    c.a = static_cast<float>((argb >> 24) & 255) / 256.0f;
    if (c.a == 0.0f) c.a = 1.0f;
    return c;
}

Rect GLMaster::scissorFor(const Rect& phone, int dh, int offsetX, int offsetY, int scale, int drawableHeight) {
    const std::int64_t w = std::max(0, phone.width), h = std::max(0, phone.height);
    // The rectangle's bottom row is scaled and then raised by the height of the screen's bottom
    // edge in the drawable. E.g. phone (10, 20, 30, 40), dh 320, offset (0, 80), scale 2 and
    // drawable 800 give glY 260 and bottom 80, so the box is (20, 600, 60, 80).
    const std::int64_t glY = std::int64_t{dh} - phone.y - h;  // bottom row in screen GL coordinates
    const std::int64_t bottom = std::int64_t{drawableHeight} - offsetY - std::int64_t{dh} * scale;
    // Results are clamped to half the int range so that later sums of position and size cannot
    // overflow.
    auto fit = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    return {fit(offsetX + std::int64_t{phone.x} * scale), fit(bottom + glY * scale), fit(w * scale), fit(h * scale)};
}

void GLMaster::initialise(platform::Window& window, int width, int height) {
    State& s = state();
    if (s.initialised) return;
    // Checked before any context is made, so a forced failure leaves nothing to undo.
    if (const char* force = std::getenv(kForceFailureVariable); force && *force)
        throw std::runtime_error(std::string("OpenGL switched off by ") + kForceFailureVariable);
    s.context = window.createGlContext();
    ++s.serial;
    s.dw = width;
    s.dh = height;
    if (!s.placed) s.target = {0, 0, width, height, false};
    GlRenderer::setup2D(width, height);
    s.screen = GlRenderer::createTexture();
    GlRenderer::allocateTexture(s.screen, width, height);
    s.framebuffer = GlRenderer::createFramebuffer(s.screen);
    // Without a framebuffer object there is no offscreen screen; the context is dropped and
    // initialised stays false.
    if (s.framebuffer == 0) {
        s.context.reset();
        throw std::runtime_error("OpenGL cannot draw into a texture (no framebuffer objects)");
    }
    s.colour = kWhite;
    s.clip = {0, 0, width, height};
    drawToScreen();
    // drawToScreen has bound the screen framebuffer, so this clear whitens the texture, not the
    // window.
    GlRenderer::clear(kWhite);
    // Both buffers start with the white screen.
    show();
    show();
    // A GL error after the first draws counts as failure; the context is dropped and initialised
    // is not set.
    if (const std::string e = GlRenderer::error(); !e.empty()) {
        s.context.reset();
        throw std::runtime_error("OpenGL does not draw: " + e);
    }
    s.initialised = true;
    // The white screen has already been shown, so no frame is pending.
    s.frameDrawn = false;
    platform::Console::println("**************** OPEN GL INITIALIZED");
}

bool GLMaster::initialised() { return state().initialised; }

void GLMaster::close() {
    State& s = state();
    if (!s.initialised) return;
    s.initialised = false;
    // The queued names are cleared without being deleted because they go with the context; the
    // serial is kept, and the next initialise moves it on.
    s.context.reset();
    s.screen = s.framebuffer = 0;
    std::lock_guard lock(discarded().mutex);
    discarded().names.clear();
}

std::uint64_t GLMaster::contextSerial() { return state().serial; }

void GLMaster::place(const platform::PresentTarget& target) {
    State& s = state();
    const platform::PresentTarget& t = s.target;
    // An unchanged placement returns early, so it does not cause an extra show.
    if (s.placed && target.x == t.x && target.y == t.y && target.width == t.width && target.height == t.height &&
        target.smooth == t.smooth)
        return;
    s.target = target;
    s.placed = true;
    s.showAgain = true;
}

void GLMaster::setClip(const Rect& clip) {
    State& s = state();
    s.clip = clip;
    // Before initialise only the rectangle is stored, and initialise then resets it to the whole
    // screen.
    if (s.initialised) applyScissor();
}

const Rect& GLMaster::clip() { return state().clip; }

void GLMaster::setColour(std::uint32_t argb) { state().colour = colourOf(argb); }

const GlColour& GLMaster::colour() { return state().colour; }

void GLMaster::fillRect(int x, int y, int width, int height) {
    State& s = state();
    if (!s.initialised || width <= 0 || height <= 0) return;
    // GL rows grow upwards, so the phone rectangle spans rows dh - y - height to dh - y; e.g. y 10
    // and height 20 on dh 320 give rows 290 to 310. The last argument asks for blending when alpha
    // is below 1.
    const std::int64_t top = std::int64_t{s.dh} - y;
    GlRenderer::fillRect(s.colour, x, static_cast<int>(std::max<std::int64_t>(top - height, INT32_MIN / 2)),
                         static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + width, INT32_MAX / 2)),
                         static_cast<int>(std::clamp<std::int64_t>(top, INT32_MIN / 2, INT32_MAX / 2)),
                         s.colour.a != 1.0f);
    s.colour.a = 1.0f;
}

void GLMaster::drawLine(int x1, int y1, int x2, int y2) {
    State& s = state();
    if (!s.initialised) return;
    // Pixel rows counted from the bottom.
    GlRenderer::drawLine(s.colour, x1, s.dh - 1 - y1, x2, s.dh - 1 - y2);
}

void GLMaster::drawTexture(const Texture& t, int sx, int sy, int width, int height, int x, int y, bool mirrorX,
                           bool mirrorY) {
    State& s = state();
    if (!s.initialised || t.id == 0) return;
    // The part of the region inside the picture, and where it lands.
    const std::int64_t c0 = std::max<std::int64_t>(sx, 0), c1 = std::min<std::int64_t>(std::int64_t{sx} + width, t.width);
    const std::int64_t r0 = std::max<std::int64_t>(sy, 0), r1 = std::min<std::int64_t>(std::int64_t{sy} + height, t.height);
    if (c0 >= c1 || r0 >= r1) return;
    // When mirrored, the cut-off part moves to the other side. E.g. sx -2 and width 10 on an
    // 8-wide picture give c0 0 and c1 8: unmirrored the quad starts at x + 2, mirrored at x + 0.
    const std::int64_t left = x + (mirrorX ? std::int64_t{sx} + width - c1 : c0 - sx);
    const std::int64_t top = y + (mirrorY ? std::int64_t{sy} + height - r1 : r0 - sy);
    // Texture coordinates divide by the power-of-two texture size, because the picture sits in the
    // top-left corner of a larger texture.
    const float tw = static_cast<float>(t.textureWidth), th = static_cast<float>(t.textureHeight);
    float u0 = static_cast<float>(c0) / tw, u1 = static_cast<float>(c1) / tw;
    float v0 = static_cast<float>(r0) / th, v1 = static_cast<float>(r1) / th;
    // Swapping a coordinate pair flips the picture while the quad stays in place.
    if (mirrorX) std::swap(u0, u1);
    if (mirrorY) std::swap(v0, v1);
    auto fit = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    const std::int64_t glTop = std::int64_t{s.dh} - top;
    // The quad's corners are in GL rows: its bottom is glTop minus the rows drawn, its top is
    // glTop.
    GlRenderer::drawTexture(t.id, u0, v0, u1, v1, fit(left), fit(glTop - (r1 - r0)), fit(left + (c1 - c0)), fit(glTop));
}

void GLMaster::frameDrawn(std::uint32_t* target) {
    State& s = state();
    if (!s.initialised) return;
    s.frameDrawn = true;
    // The frame is marked as drawn even without read-back; pixels are copied only when read-back
    // is on and a target is given.
    if (!s.readBack || !target) return;
    const auto pixels = GlRenderer::readPixels(0, 0, s.dw, s.dh);
    // A read of the wrong size leaves target untouched rather than copying part of a frame.
    if (pixels.size() == static_cast<std::size_t>(s.dw) * static_cast<std::size_t>(s.dh))
        std::copy(pixels.begin(), pixels.end(), target);
}

void GLMaster::setReadBack(bool on) { state().readBack = on; }

bool GLMaster::upkeep() {
    State& s = state();
    if (!s.initialised) return false;
    freeDiscarded();
    // Discarded names are freed even while the drawable is hidden; a show waits until it is
    // visible, and frameDrawn and showAgain stay set until then.
    if (!s.context->visible()) return false;
    if (s.frameDrawn || s.showAgain) {
        s.frameDrawn = s.showAgain = false;
        show();
    }
    return true;
}

void GLMaster::discardTexture(unsigned id, std::uint64_t context) {
    std::lock_guard lock(discarded().mutex);
    // Only this queue is touched, under its own mutex; deletion happens at a later upkeep on the
    // drawing thread.
    discarded().names.emplace_back(id, context);
}

}  // namespace TarvokinEmu::gl
