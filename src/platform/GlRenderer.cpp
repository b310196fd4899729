/*
 * Draws 2D graphics with fixed-function OpenGL. setup2D sets a one-unit-per-pixel projection with
 * y pointing up, plus the blending, alpha-test and pixel-packing defaults. Fills, lines and
 * textured quads are then drawn in immediate mode. Enable switches and the bound texture are
 * cached per thread, so repeated calls skip redundant GL state changes; the cache stays right only
 * while those states change through these helpers, and setup2D resets it. Framebuffer entry points
 * are looked up at run time through SDL.
 */
#include "platform/GlRenderer.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#ifndef APIENTRY
#define APIENTRY
#endif

namespace platform {

namespace {

void colour(const GlColour& c) { glColor4f(c.r, c.g, c.b, c.a); }

// The switches as last set, so a run of similar drawings (tiles, glyphs)
// does not toggle them on every call: software renderers revalidate their
// whole state on each change.
struct Switches {
    // -1 and ~0u mean "unknown", so the first request after a reset always reaches GL.
    int texturing = -1, blending = -1, alphaTest = -1;
    unsigned bound = ~0u;
};

Switches& switches() {
    static thread_local Switches s;
    return s;
}

void set(int& cached, GLenum cap, bool on) {
    // int{on} is 0 or 1 and never -1, so an unknown cached state always goes through to GL.
    if (cached == int{on}) return;
    cached = on;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void texturing(bool on) { set(switches().texturing, GL_TEXTURE_2D, on); }
void blending(bool on) { set(switches().blending, GL_BLEND, on); }
void alphaTest(bool on) { set(switches().alphaTest, GL_ALPHA_TEST, on); }
void bind(unsigned id) {
    if (switches().bound == id) return;
    switches().bound = id;
    glBindTexture(GL_TEXTURE_2D, id);
}

// Framebuffer objects: core since OpenGL 3.0, an extension before; the
// system's library exports only OpenGL 1.1 on Windows, so they are looked
// up on the context.
constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kColourAttachment0 = 0x8CE0;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLint kClampToEdge = 0x812F;

struct FramebufferCalls {
    void(APIENTRY* gen)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* bind)(GLenum, GLuint) = nullptr;
    void(APIENTRY* attach)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum(APIENTRY* status)(GLenum) = nullptr;
};

FramebufferCalls& framebufferCalls() {
    static thread_local FramebufferCalls calls;
    return calls;
}

// Tries the core name first, then the same name with EXT appended (glGenFramebuffers, then
// glGenFramebuffersEXT); the pointer is null when neither exists.
template <typename Call>
void lookUp(Call& call, const char* name) {
    std::string extension = std::string(name) + "EXT";
    void* at = SDL_GL_GetProcAddress(name);
    if (!at) at = SDL_GL_GetProcAddress(extension.c_str());
    call = reinterpret_cast<Call>(at);
}

}  // namespace

void GlRenderer::setup2D(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel, with (0, 0) at the bottom-left corner.
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    // Resets the cache to unknown, so the switches set below are always issued to GL.
    switches() = Switches{};
    glDisable(GL_DEPTH_TEST);
    blending(true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    alphaTest(true);
    // With the alpha test on, fragments with alpha 0 are discarded.
    glAlphaFunc(GL_GREATER, 0.0f);
    // Textured drawing uses the texel colour as is and ignores glColor.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glShadeModel(GL_FLAT);
    // Rows of any width, uploaded and read back tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void GlRenderer::viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

void GlRenderer::clear(const GlColour& c) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::flush() { glFlush(); }

void GlRenderer::scissor(bool on, int x, int y, int width, int height) {
    if (!on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Negative sizes become 0, which GL would otherwise reject; a zero-sized box clips everything.
    glScissor(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void GlRenderer::fillRect(const GlColour& c, int x0, int y0, int x1, int y1, bool blend) {
    // The alpha test stays on, so a colour with alpha 0 draws nothing even when blending is off.
    texturing(false);
    alphaTest(true);
    blending(blend);
    colour(c);
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

void GlRenderer::drawLine(const GlColour& c, int x1, int y1, int x2, int y2) {
    texturing(false);
    alphaTest(true);
    blending(false);
    colour(c);
    // The half-pixel offset puts the ends on pixel centres, so integer coordinates land on exact
    // pixels.
    const float ax = x1 + 0.5f, ay = y1 + 0.5f, bx = x2 + 0.5f, by = y2 + 0.5f;
    glBegin(GL_LINES);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glEnd();
    // GL leaves a line's last pixel out; both ends belong to the line.
    glBegin(GL_POINTS);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glEnd();
}

unsigned GlRenderer::createTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
}

void GlRenderer::uploadTexture(unsigned id, int width, int height, const std::uint8_t* rgba) {
    bind(id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlRenderer::deleteTexture(unsigned id) {
    const GLuint name = id;
    if (switches().bound == id) switches().bound = ~0u;
    glDeleteTextures(1, &name);
}

void GlRenderer::drawTexture(unsigned id, float u0, float v0, float u1, float v1, int x0, int y0, int x1, int y1,
                             bool blend) {
    texturing(true);
    // Opaque drawing also turns off the alpha test, so every texel is written, including
    // transparent ones.
    alphaTest(blend);
    blending(blend);
    bind(id);
    glBegin(GL_QUADS);
    // The y0 edge takes v1 and the y1 edge takes v0, flipping the texture vertically to match the
    // upward y axis.
    glTexCoord2f(u0, v1);
    glVertex2i(x0, y0);
    glTexCoord2f(u1, v1);
    glVertex2i(x1, y0);
    glTexCoord2f(u1, v0);
    glVertex2i(x1, y1);
    glTexCoord2f(u0, v0);
    glVertex2i(x0, y1);
    glEnd();
}

void GlRenderer::allocateTexture(unsigned id, int width, int height) {
    bind(id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Null data allocates storage only; the contents stay undefined until something draws into the
    // texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void GlRenderer::textureFilter(unsigned id, bool smooth) {
    bind(id);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping stops linear filtering from mixing in texels from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kClampToEdge);
}

unsigned GlRenderer::createFramebuffer(unsigned texture) {
    FramebufferCalls& f = framebufferCalls();
    lookUp(f.gen, "glGenFramebuffers");
    lookUp(f.bind, "glBindFramebuffer");
    lookUp(f.attach, "glFramebufferTexture2D");
    lookUp(f.status, "glCheckFramebufferStatus");
    // Entry points are looked up again on each call and kept per thread. If any is missing, 0
    // means no framebuffer.
    if (!f.gen || !f.bind || !f.attach || !f.status) return 0;
    GLuint id = 0;
    f.gen(1, &id);
    f.bind(kFramebuffer, id);
    f.attach(kFramebuffer, kColourAttachment0, GL_TEXTURE_2D, texture, 0);
    // The default framebuffer is bound again before returning; an incomplete framebuffer is
    // reported as 0.
    const bool complete = f.status(kFramebuffer) == kFramebufferComplete;
    f.bind(kFramebuffer, 0);
    return complete ? id : 0;
}

void GlRenderer::bindFramebuffer(unsigned id) {
    // Does nothing until createFramebuffer has found the bind call on this thread.
    if (auto bindCall = framebufferCalls().bind) bindCall(kFramebuffer, id);
}

std::vector<std::uint32_t> GlRenderer::readPixels(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
    // GL's rows run from the bottom.
    for (int row = 0; row < height; ++row) {
        // Output row 0 is read from the last GL row; with height 3, output row 0 comes from GL row
        // 2.
        const std::uint8_t* in = bytes.data() + static_cast<std::size_t>(height - 1 - row) * width * 4;
        std::uint32_t* out = argb.data() + static_cast<std::size_t>(row) * width;
        for (int i = 0; i < width; ++i, in += 4)
            out[i] = 0xFF000000u | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
    }
    return argb;
}

void GlRenderer::finish() { glFinish(); }

std::string GlRenderer::rendererName() {
    const auto* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::string GlRenderer::error() {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return "";
    const auto* text = gluErrorString(e);
    // When GLU has no text for the code, the number itself is reported.
    return text ? reinterpret_cast<const char*>(text) : "GL error " + std::to_string(e);
}

}  // namespace platform
