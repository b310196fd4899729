/*
 * Keeps a window's state in memory instead of on a display. Each setter records into state_ under
 * mutex_, and tests read a copy through snapshot(). Pictures handed to present are kept and scaled
 * into a client-sized frame, which compose redraws whenever the target moves. A repaint request or
 * a simulated user resize posts a task to the shared event loop, where the listener is called.
 */
#include "platform/HeadlessWindow.h"

#include <algorithm>

#include "platform/GlContext.h"

namespace platform {

namespace {
class HeadlessCursor final : public Cursor {};
}  // namespace

// The desktop mode is the configured screen size, and the current mode starts there;
// leaveFullScreen returns to it.
HeadlessWindow::HeadlessWindow(EventLoop& events, Settings settings)
    : events_(events), settings_(std::move(settings)), arrow_(std::make_shared<HeadlessCursor>()) {
    desktopMode_ = {settings_.screen.width, settings_.screen.height, 32, 60};
    state_.displayMode = desktopMode_;
}

void HeadlessWindow::setListener(WindowListener* listener) { listener_ = listener; }

void HeadlessWindow::setTitle(const std::string& title) {
    std::lock_guard lock(mutex_);
    title_ = title;
}

std::string HeadlessWindow::title() const {
    std::lock_guard lock(mutex_);
    return title_;
}

void HeadlessWindow::setIcon(const std::vector<std::uint32_t>& argb, int, int) {
    std::lock_guard lock(mutex_);
    state_.icon = argb;
}

std::shared_ptr<Cursor> HeadlessWindow::createCursor(const std::vector<std::uint32_t>&, int, int, int, int) {
    return std::make_shared<HeadlessCursor>();
}

std::shared_ptr<Cursor> HeadlessWindow::defaultCursor() { return arrow_; }

void HeadlessWindow::setCursor(std::shared_ptr<Cursor> cursor) {
    std::lock_guard lock(mutex_);
    state_.cursor = std::move(cursor);
}

void HeadlessWindow::setDecorated(bool decorated) {
    std::lock_guard lock(mutex_);
    state_.decorated = decorated;
}

Insets HeadlessWindow::insets() {
    std::lock_guard lock(mutex_);
    // Insets apply only to a decorated window that is not full screen; otherwise the client area
    // fills the outer size.
    return state_.decorated && !state_.fullScreen ? settings_.insets : Insets{};
}

void HeadlessWindow::setOuterSize(int width, int height) {
    // insets() takes mutex_ itself, so it is read before locking here; std::mutex is not
    // recursive, and locking first would deadlock. Example: outer 800x600 with insets 4, 4, 20, 4
    // (left, right, top, bottom) gives a 792x576 client.
    Insets in = insets();
    std::lock_guard lock(mutex_);
    state_.outer = {width, height};
    state_.client = {width - in.left - in.right, height - in.top - in.bottom};
}

Size HeadlessWindow::clientSize() {
    std::lock_guard lock(mutex_);
    return state_.client;
}

void HeadlessWindow::setLocation(int x, int y) {
    std::lock_guard lock(mutex_);
    state_.x = x;
    state_.y = y;
}

Size HeadlessWindow::screenSize() {
    std::lock_guard lock(mutex_);
    return {state_.displayMode.width, state_.displayMode.height};
}

void HeadlessWindow::show() {
    std::lock_guard lock(mutex_);
    state_.shown = true;
}

void HeadlessWindow::hide() {
    std::lock_guard lock(mutex_);
    state_.shown = false;
}

void HeadlessWindow::dispose() { hide(); }

bool HeadlessWindow::displayChangeSupported() { return settings_.displayChangeSupported; }

std::vector<DisplayMode> HeadlessWindow::displayModes() { return settings_.modes; }

DisplayMode HeadlessWindow::currentDisplayMode() {
    std::lock_guard lock(mutex_);
    return state_.displayMode;
}

void HeadlessWindow::enterFullScreen(const DisplayMode* mode) {
    std::lock_guard lock(mutex_);
    state_.fullScreen = true;
    // A null mode keeps the current display mode; either way outer and client become that mode's
    // size, at the origin.
    if (mode) state_.displayMode = *mode;
    state_.outer = state_.client = {state_.displayMode.width, state_.displayMode.height};
    state_.x = state_.y = 0;
}

void HeadlessWindow::leaveFullScreen() {
    std::lock_guard lock(mutex_);
    state_.fullScreen = false;
    // Only the display mode goes back; outer size, client size and location stay as full screen
    // left them.
    state_.displayMode = desktopMode_;
}

bool HeadlessWindow::isFullScreen() {
    std::lock_guard lock(mutex_);
    return state_.fullScreen;
}

bool HeadlessWindow::canPaint() {
    std::lock_guard lock(mutex_);
    return state_.shown && !state_.minimised;
}

void HeadlessWindow::setMinimised(bool minimised) {
    std::lock_guard lock(mutex_);
    state_.minimised = minimised;
}

void HeadlessWindow::requestRepaint() {
    // The lambda holds this, so the window must outlive the posted task; the listener runs on the
    // event thread.
    events_.post([this] {
        if (listener_) listener_->paintView();
    });
}

void HeadlessWindow::present(const std::uint32_t* argb, int width, int height, const PresentTarget& target) {
    std::lock_guard lock(mutex_);
    // Negative sizes count as empty. The picture is copied so representAt can redraw it later, and
    // frames counts presents only.
    picture_.assign(argb, argb + static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0));
    pictureW_ = std::max(width, 0);
    pictureH_ = std::max(height, 0);
    state_.target = target;
    compose();
    state_.frames++;
}

void HeadlessWindow::representAt(const PresentTarget& target) {
    std::lock_guard lock(mutex_);
    state_.target = target;
    compose();
}

void HeadlessWindow::compose() {
    const int cw = std::max(state_.client.width, 0), ch = std::max(state_.client.height, 0);
    // Opaque black fills the client area first, so whatever the target leaves uncovered stays
    // black.
    state_.frame.assign(static_cast<std::size_t>(cw) * ch, 0xFF000000u);
    const PresentTarget& t = state_.target;
    if (pictureW_ == 0 || pictureH_ == 0 || t.width <= 0 || t.height <= 0) return;
    // Loops start past negative offsets and stop at the client edge, so a target partly outside
    // the client is clipped. The source index is row * pictureH_ / t.height in 64 bits: a 320x200
    // picture on a 640x400 target takes row 3 from source row 1.
    for (int row = std::max(0, -t.y); row < t.height && t.y + row < ch; ++row) {
        const std::size_t sy = static_cast<std::size_t>(std::int64_t{row} * pictureH_ / t.height);
        for (int col = std::max(0, -t.x); col < t.width && t.x + col < cw; ++col) {
            const std::size_t sx = static_cast<std::size_t>(std::int64_t{col} * pictureW_ / t.width);
            state_.frame[static_cast<std::size_t>(t.y + row) * cw + (t.x + col)] = picture_[sy * pictureW_ + sx];
        }
    }
}

void HeadlessWindow::setResizable(bool resizable) {
    std::lock_guard lock(mutex_);
    state_.resizable = resizable;
}

void HeadlessWindow::resizeClient(int width, int height) {
    {
        std::lock_guard lock(mutex_);
        state_.client = {width, height};
        // Unlike setOuterSize, the outer size adds the configured insets whether or not the window
        // is decorated or full screen.
        const Insets in = settings_.insets;
        state_.outer = {width + in.left + in.right, height + in.top + in.bottom};
    }
    // The listener runs later on the event thread and finds the new size already stored.
    events_.post([this] {
        if (listener_) listener_->windowResized();
    });
}

HeadlessWindow::Snapshot HeadlessWindow::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::unique_ptr<Window> HeadlessWindowSystem::createWindow() {
    auto window = std::make_unique<HeadlessWindow>(events_, settings_);
    // last_ is a raw pointer and stays valid only while the caller keeps the returned window.
    last_ = window.get();
    return window;
}

int HeadlessWindowSystem::runEventLoop() {
    return events_.run([this](int waitMs) { events_.waitForTasks(waitMs); });
}

std::unique_ptr<GlContext> HeadlessWindow::createGlContext() {
    return createOffscreenGlContext(*this);
}

}  // namespace platform
