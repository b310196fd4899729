/*
 * Implements the SDL2 window: it creates a hidden SDL window, OpenGL-capable when asked and a
 * plain one otherwise, and shows ARGB frames through a renderer and a streaming texture scaled
 * into a target rectangle. SDL window, key, mouse and wheel events are turned into calls on the
 * window listener. Title, icon and cursor changes go through onEventThread, which runs them at
 * once on the event thread or posts them there, and drops them once the display is gone.
 * Visibility, minimised and full-screen state are atomics read by canPaint, clientSize and insets.
 * Insets are added to mouse positions and subtracted from outer sizes, so callers work in
 * outer-window coordinates.
 */
#include "platform/SdlWindow.h"

#include <algorithm>
#include <stdexcept>

#include "platform/SdlWindowSystem.h"

namespace platform {

namespace {

// Holds either a ready SDL cursor, such as the system arrow, or the ARGB pixels to build one
// later; it owns the SDL_Cursor and frees it when destroyed.
class SdlCursor final : public Cursor {
public:
    // Takes ownership of an SDL cursor that is already made; w_ and h_ stay 0, so get() never
    // tries to build another.
    explicit SdlCursor(SDL_Cursor* cursor) : cursor_(cursor) {}
    // Made on first use: only the event thread may create SDL cursors.
    SdlCursor(std::vector<std::uint32_t> argb, int w, int h, int hotX, int hotY)
        : argb_(std::move(argb)), w_(w), h_(h), hotX_(hotX), hotY_(hotY) {}
    // Only a cursor that was actually made is freed; a pixel cursor never set on a window has
    // none.
    ~SdlCursor() override {
        if (cursor_) SDL_FreeCursor(cursor_);
    }
    // Builds the cursor from the stored pixels on the first call and returns the cached one after
    // that. The surface wraps argb_ with a pitch of w_*4 bytes, and the hotspot is clamped into
    // the image: hotX 40 on a 32-wide image becomes 31. If creation fails, cursor_ stays null and
    // the next call tries again.
    SDL_Cursor* get() {
        if (!cursor_ && w_ > 0 && h_ > 0) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(argb_.data(), w_, h_, 32, w_ * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                cursor_ = SDL_CreateColorCursor(s, std::clamp(hotX_, 0, w_ - 1), std::clamp(hotY_, 0, h_ - 1));
                SDL_FreeSurface(s);
            }
        }
        return cursor_;
    }

private:
    SDL_Cursor* cursor_ = nullptr;
    std::vector<std::uint32_t> argb_;
    int w_ = 0, h_ = 0, hotX_ = 0, hotY_ = 0;
};

// Bits per pixel from bytes per pixel: ARGB8888's 4 bytes give 32.
int bitDepthOf(Uint32 format) { return SDL_BYTESPERPIXEL(format) * 8; }

}  // namespace

// --- window ---------------------------------------------------------------

SdlWindow::SdlWindow(SdlWindowSystem& system, bool openGl) : system_(system) {
    // The window starts hidden; show() maps it and raises it.
    const Uint32 flags = SDL_WINDOW_HIDDEN;
    // Without OpenGL on this display the window is an ordinary one, and
    // OpenGL's start fails later with its own message.
    if (openGl)
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                   flags | SDL_WINDOW_OPENGL);
    // Reached when no OpenGL was asked for or the OpenGL window could not be made.
    if (!window_) window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, flags);
    if (!window_) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
    // Only a plain window needs a renderer up front; an OpenGL window makes one in present, and
    // only if a picture is presented.
    if (!openGl && !makeRenderer())
        throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    // arrow_ is what defaultCursor returns, and what createCursor returns for bad pixel data.
    arrow_ = std::make_shared<SdlCursor>(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

// Tries a vsync renderer, then SDL's default, then a software one, and keeps the first that works.
bool SdlWindow::makeRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr;
}

// The window unregisters first so pump stops routing events to it. The texture is destroyed before
// its renderer, and the renderer before its window.
SdlWindow::~SdlWindow() {
    system_.forget(this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// Runs the task inline on the event thread and posts it otherwise; after the display is lost,
// tasks are dropped without running.
void SdlWindow::onEventThread(std::function<void()> task) {
    if (system_.displayGone()) return;
    if (system_.events().isEventThread())
        task();
    else
        system_.events().post(std::move(task));
}

// title_ changes at once under the lock, so title() returns the new text before the queued SDL
// call runs; the task holds its own copy of the string.
void SdlWindow::setTitle(const std::string& title) {
    {
        std::lock_guard lock(titleMutex_);
        title_ = title;
    }
    onEventThread([this, title] { SDL_SetWindowTitle(window_, title.c_str()); });
}

std::string SdlWindow::title() const {
    std::lock_guard lock(titleMutex_);
    return title_;
}

// Rejects non-positive sizes and buffers shorter than width*height; a 16x16 icon needs 256
// entries. The task copies the pixels because it may run later, and the surface only wraps them.
void SdlWindow::setIcon(const std::vector<std::uint32_t>& argb, int width, int height) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * height) return;
    onEventThread([this, pixels = std::vector<std::uint32_t>(argb), width, height]() mutable {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    });
}

// Bad sizes or short data give the arrow instead of failing. The SDL cursor itself is built later,
// by setCursor on the event thread.
std::shared_ptr<Cursor> SdlWindow::createCursor(const std::vector<std::uint32_t>& argb, int width, int height,
                                                int hotX, int hotY) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * height) return arrow_;
    return std::make_shared<SdlCursor>(argb, width, height, hotX, hotY);
}

std::shared_ptr<Cursor> SdlWindow::defaultCursor() { return arrow_; }

// cursor_ keeps the chosen cursor alive while SDL uses it. A cursor of another type is stored but
// not applied, and one that cannot be built leaves SDL's current cursor in place.
void SdlWindow::setCursor(std::shared_ptr<Cursor> cursor) {
    onEventThread([this, cursor] {
        cursor_ = cursor;
        if (auto* c = dynamic_cast<SdlCursor*>(cursor.get()))
            if (SDL_Cursor* sc = c->get()) SDL_SetCursor(sc);
    });
}

// decorated_ is what insets() checks; an undecorated window reports no borders.
void SdlWindow::setDecorated(bool decorated) {
    decorated_ = decorated;
    SDL_SetWindowBordered(window_, decorated ? SDL_TRUE : SDL_FALSE);
}

// Zero insets when the window is undecorated, full screen, or when SDL cannot report its border
// sizes.
Insets SdlWindow::insets() {
    if (!decorated_ || fullScreen_) return {};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return {};
    return {left, top, right, bottom};
}

// Turns an outer size into the client size SDL takes, never below 1. Outer 820x640 with borders
// left 10, top 30, right 10 and bottom 10 gives 800x600.
void SdlWindow::setOuterSize(int width, int height) {
    Insets in = insets();
    SDL_SetWindowSize(window_, std::max(1, width - in.left - in.right), std::max(1, height - in.top - in.bottom));
}

Size SdlWindow::clientSize() {
    if (fullScreen_) {
        // The window's size follows the mode change asynchronously; the
        // display's mode is what it will be.
        DisplayMode m = currentDisplayMode();
        return {m.width, m.height};
    }
    Size s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

// The client origin sits inside the left and top borders, so an outer position of (100,100) with
// left 10 and top 30 puts the client at (110,130).
void SdlWindow::setLocation(int x, int y) {
    Insets in = insets();
    SDL_SetWindowPosition(window_, x + in.left, y + in.top);
}

// A failed query returns a negative index, which falls back to display 0 so the mode queries still
// get a valid index.
int SdlWindow::displayIndex() const {
    int index = SDL_GetWindowDisplayIndex(window_);
    return index < 0 ? 0 : index;
}

Size SdlWindow::screenSize() {
    SDL_DisplayMode m;
    // 800x600 is returned when the desktop mode cannot be read.
    if (SDL_GetDesktopDisplayMode(displayIndex(), &m) != 0) return {800, 600};
    return {m.w, m.h};
}

// visible_ is set at once rather than waiting for the SHOWN event, so canPaint is true straight
// away.
void SdlWindow::show() {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    visible_ = true;
}

void SdlWindow::hide() {
    SDL_HideWindow(window_);
    visible_ = false;
}

// Only hides the window; the SDL objects are released by the destructor.
void SdlWindow::dispose() { hide(); }

// Modes SDL cannot read are skipped, and a negative count gives an empty list.
std::vector<DisplayMode> SdlWindow::displayModes() {
    std::vector<DisplayMode> modes;
    int display = displayIndex();
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0)
            modes.push_back({m.w, m.h, bitDepthOf(m.format), m.refresh_rate});
    }
    return modes;
}

DisplayMode SdlWindow::currentDisplayMode() {
    SDL_DisplayMode m;
    if (SDL_GetCurrentDisplayMode(displayIndex(), &m) != 0) return {800, 600, 32, 0};
    return {m.w, m.h, bitDepthOf(m.format), m.refresh_rate};
}

// With a mode, the first listed mode whose width, height and bit depth match, and that SDL
// accepts, gives exclusive full screen; the refresh rate is not compared. Without a mode or a
// match, the window goes desktop full screen.
void SdlWindow::enterFullScreen(const DisplayMode* mode) {
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (mode) {
        int display = displayIndex();
        int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w == mode->width && m.h == mode->height &&
                bitDepthOf(m.format) == mode->bitDepth && SDL_SetWindowDisplayMode(window_, &m) == 0) {
                flags = SDL_WINDOW_FULLSCREEN;
                break;
            }
        }
    }
    if (flags == SDL_WINDOW_FULLSCREEN_DESKTOP) {
        // Without a window manager the desktop full-screen request changes
        // nothing, so cover the display by hand as well.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(displayIndex(), &bounds) == 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
    }
    // A refused exclusive switch falls back to desktop full screen. fullScreen_ is set in every
    // case, so clientSize then reports the display's mode.
    if (SDL_SetWindowFullscreen(window_, flags) != 0 && flags == SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullScreen_ = true;
    visible_ = true;
}

void SdlWindow::leaveFullScreen() {
    // SDL puts the desktop's display mode back when the window leaves.
    SDL_SetWindowFullscreen(window_, 0);
    fullScreen_ = false;
}

// Painting is skipped while hidden, minimised, or after the display is lost.
bool SdlWindow::canPaint() { return visible_ && !minimised_ && !system_.displayGone(); }

void SdlWindow::requestRepaint() {
    // One queued repaint is enough however many frames asked for it.
    if (system_.displayGone() || repaintQueued_.exchange(true)) return;
    system_.events().post([this] {
        // The flag is cleared before painting, so a repaint requested during paintView queues
        // another one.
        repaintQueued_ = false;
        if (listener_) listener_->paintView();
    });
}

// Uploads width*height ARGB pixels with a pitch of width*4 bytes, then shows them at target. The
// texture is remade only when the frame size changes. A new texture starts with nearest scaling,
// so smooth_ is reset to match and representAt switches the mode if the target wants smoothing.
void SdlWindow::present(const std::uint32_t* argb, int width, int height, const PresentTarget& target) {
    if (width <= 0 || height <= 0 || system_.displayGone()) return;
    if (!renderer_ && !makeRenderer()) return;
    if (!texture_ || textureW_ != width || textureH_ != height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureW_ = width;
        textureH_ = height;
        smooth_ = false;
        // The new size is already recorded, but the null texture makes the next present try to
        // create it again.
        if (!texture_) return;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    SDL_UpdateTexture(texture_, nullptr, argb, width * 4);
    representAt(target);
}

void SdlWindow::representAt(const PresentTarget& target) {
    // The renderer scales the picture: one upload of the phone screen
    // whatever the window's size.
    if (texture_ && target.smooth != smooth_) {
        SDL_SetTextureScaleMode(texture_, target.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        smooth_ = target.smooth;
    }
    // The target is kept so that redraw, on an EXPOSED event, can show the last frame without a
    // new upload.
    lastTarget_ = SDL_Rect{target.x, target.y, target.width, target.height};
    redraw();
}

void SdlWindow::setResizable(bool resizable) { SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE); }

void SdlWindow::redraw() {
    if (!renderer_) return;  // OpenGL draws this window
    // Clears to black, so any area outside the target rectangle shows as black borders; then
    // copies the whole texture into lastTarget_.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &lastTarget_);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::handleEvent(const SDL_Event& e) {
    // Events are dropped until a listener is set. SDL gives client-relative mouse positions;
    // adding insets makes a click at (5,5) with left 10 and top 30 report as (15,35).
    if (!listener_) return;
    Insets in = insets();
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            listener_->windowClosing();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            listener_->windowEvent(WindowIconified);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Deiconified is sent only if the window was minimised; a restore from maximised sends
            // nothing.
            if (minimised_.exchange(false)) listener_->windowEvent(WindowDeiconified);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            listener_->windowEvent(WindowActivated);
            listener_->windowEvent(WindowGainedFocus);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            listener_->windowEvent(WindowDeactivated);
            listener_->windowEvent(WindowLostFocus);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            visible_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The last picture is shown at once, and then the listener may paint a fresh one.
            redraw();
            listener_->paintView();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            listener_->windowResized();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        listener_->keyEvent(keyEventFromSdl(e.key));
        break;
    case SDL_MOUSEMOTION: {
        MouseEvent m;
        // Motion counts as a drag while any button is held.
        m.type = buttonsDown_ ? MouseEvent::Type::Dragged : MouseEvent::Type::Moved;
        m.x = e.motion.x + in.left;
        m.y = e.motion.y + in.top;
        listener_->mouseEvent(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseEvent m;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        m.type = down ? MouseEvent::Type::Pressed : MouseEvent::Type::Released;
        m.x = e.button.x + in.left;
        m.y = e.button.y + in.top;
        // Buttons other than left, middle and right map to 0.
        m.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2
                 : e.button.button == SDL_BUTTON_RIGHT ? 3 : 0;
        // Counts held buttons, kept from going below 0 when a release arrives whose press was
        // never seen.
        buttonsDown_ = std::max(0, buttonsDown_ + (down ? 1 : -1));
        listener_->mouseEvent(m);
        break;
    }
    case SDL_MOUSEWHEEL: {
        MouseEvent m;
        m.type = MouseEvent::Type::Wheel;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        m.x = mx + in.left;
        m.y = my + in.top;
        // A flipped wheel reports y reversed, so it is negated back.
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // SDL counts away from the user as positive; the wheel rotation of
        // the desktop toolkits counts it negative.
        m.wheelRotation = dy > 0 ? -1 : dy < 0 ? 1 : 0;
        // Only the sign is kept, so each SDL wheel event gives a rotation of ±1; horizontal-only
        // scrolls have dy 0 and are not reported.
        if (m.wheelRotation != 0) listener_->mouseEvent(m);
        break;
    }
    default:
        break;
    }
}

}  // namespace platform
