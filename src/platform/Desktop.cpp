/*
 * Opens URLs through a replaceable handler: the override when one is set, otherwise the platform's
 * own hand-over.
 */
#include "platform/Desktop.h"

#include <mutex>

namespace platform {

namespace {
std::mutex handlerMutex;
std::function<void(const std::string&)> handlerOverride;
}  // namespace

void Desktop::openUrl(const std::string& url) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(handlerMutex);
        // Copied under the lock and called outside it, so a slow handler does not hold the lock
        // and a handler may call setUrlHandler itself.
        handler = handlerOverride;
    }
    if (handler)
        handler(url);
    else
        openWithSystem(url);
}

void Desktop::setUrlHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(handlerMutex);
    handlerOverride = std::move(handler);
}

}  // namespace platform
