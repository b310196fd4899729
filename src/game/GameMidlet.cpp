/*
 * Runs the application's lifecycle and its self-posting frame loop. startApp posts the first
 * frame; each run delivers queued canvas input, finishes a pending resume, then, unless paused or
 * destroyed, ticks the game with an eight-frame average, renders it and posts itself again.
 * Lifecycle calls from other threads become queued canvas events and wakes, so the Game is only
 * touched on the frame thread. A conditional destroy ends after a frame with the exiting hook and
 * notifyDestroyed.
 */
#include "game/GameMidlet.h"

#include <algorithm>
#include <atomic>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "javax/microedition/lcdui/Display.h"
#include "platform/Clock.h"

namespace game {

namespace {
std::atomic<GameMidlet*> currentInstance{nullptr};
}

GameMidlet::GameMidlet() : game_(std::make_unique<Game>()) {
    currentInstance = this;
    MainCanvas::attach(game(), this);
}

GameMidlet::~GameMidlet() {
    GameMidlet* self = this;
    // Clears the pointer only if it still names this object, so a newer instance stays registered.
    currentInstance.compare_exchange_strong(self, nullptr);
}

GameMidlet* GameMidlet::instance() { return currentInstance.load(); }

void GameMidlet::openUrl(const std::string& url) {
    if (GameMidlet* m = instance()) m->platformRequest(url);
}

void GameMidlet::postSelf() {
    // The display is looked up once; the aliasing shared_ptr shares the owner's count while
    // pointing at the Runnable base.
    if (!display_) display_ = javax::microedition::lcdui::Display::getDisplay(this);
    // The runtime holds the call until it runs it; this object outlives it.
    display_->callSerially(std::shared_ptr<java::lang::Runnable>(shared_from_this(), this));
}

bool GameMidlet::onFrameThread() const {
    const std::thread::id frame = frameThread_.load();
    // With no frame thread recorded yet, every thread counts as the frame thread.
    return frame == std::thread::id() || frame == std::this_thread::get_id();
}

void GameMidlet::wake() {
    if (started_ && paused_ && !destroyed_) postSelf();
}

void GameMidlet::startApp() {
    frameThread_ = std::this_thread::get_id();
    if (!started_) {
        // The first Shown event is skipped because this call already posts the first frame; hiding
        // the canvas pauses the game.
        game().canvas.noPauseOnHide = false;
        game().canvas.skipFirstShow = true;
        postSelf();
        started_ = true;
    } else if (paused_) {
        // Restarting the clock keeps the paused time out of the next frame's measurement.
        lastFrameTime_ = platform::Clock::current().nowMillis();
        resumePending_ = true;
        postSelf();
    }
}

void GameMidlet::pauseApp() {
    if (paused_) return;
    MainCanvas::pausePlayers(game());
    onLifecycle(LIFECYCLE_PAUSED);
    MainCanvas::releaseHeldKeys(game(), 0);
    paused_ = true;
}

void GameMidlet::destroyApp(bool unconditional) {
    // From the window's close on the event thread: the frame thread does it.
    if (!onFrameThread()) {
        if (MainCanvas* canvas = game().canvas.canvas.get())
            canvas->input().push({InputQueue::Kind::Destroy, 0, 0, unconditional});
        if (started_ && paused_) postSelf();
        return;
    }
    // Repeats after an unconditional destroy do nothing; a conditional destroy may still be
    // followed by an unconditional one.
    if (destroyed_ && destroyUnconditional_) return;
    MainCanvas::closePlayers(game());
    destroyUnconditional_ = unconditional;
    destroyed_ = true;
    if (unconditional) onLifecycle(LIFECYCLE_EXITING);
}

void GameMidlet::run() {
    // The frame is posted again even when it fails, so the next one runs.
    struct Repost {
        GameMidlet* self;
        // Runs on every exit from the block, exceptions included; a destroyed game is never posted
        // again.
        ~Repost() {
            // A paused game runs again only to take events that arrived
            // while it decided to stop.
            if (!self->destroyed_ && (!self->paused_ || MainCanvas::inputWaiting(self->game()))) self->postSelf();
        }
    };
    frameThread_ = std::this_thread::get_id();
    {
        Repost repost{this};
        if (!initialized_) {
            frameTimes_.fill(0);
            frameTimeSum_ = 0;
            resetFrameClock();
            MainCanvas::init(game());
            onLifecycle(LIFECYCLE_STARTED);
            initialized_ = true;
        }
        MainCanvas::deliverInput(game());
        // A resume set by startApp finishes here, after this frame's input, and draws once before
        // the tick.
        if (resumePending_) {
            onLifecycle(LIFECYCLE_RESUMED);
            MainCanvas::releaseHeldKeys(game(), 1);
            paused_ = false;
            resumePending_ = false;
            MainCanvas::render(game());
        }
        if (!paused_ && !destroyed_) {
            const std::int64_t now = platform::Clock::current().nowMillis();
            const std::int64_t dt64 = now - lastFrameTime_;
            const int dt = static_cast<int>(std::clamp<std::int64_t>(dt64, INT32_MIN, INT32_MAX));
            lastFrameTime_ = now;
            // The sum holds the eight stored times, each capped at kFrameCapMs, so the oldest
            // slot's capped value leaves before the new one enters; a first frame measured from a
            // clock of 0 adds only 500 and ticks with 500 >> 3 = 62.
            frameTimeSum_ -= std::min(frameTimes_[frameIndex_], kFrameCapMs);
            frameTimeSum_ += std::min(dt, kFrameCapMs);
            frameTimes_[frameIndex_] = dt;
            frameIndex_ = (frameIndex_ + 1) & 7;
            tick(frameTimeSum_ >> 3);
            MainCanvas::releaseHeldKeys(game(), 2);
            MainCanvas::render(game());
        }
        platform::Clock::current().sleepMillis(5);
    }
    // Runs once: players close, the exiting hook runs and the runtime is told.
    if (destroyed_ && !destroyUnconditional_ && !exited_) {
        exited_ = true;
        MainCanvas::closePlayers(game());
        onLifecycle(LIFECYCLE_EXITING);
        notifyDestroyed();
    }
}

}  // namespace game
