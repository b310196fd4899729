/*
 * Chooses one process-wide audio driver and opens output lines on it. A driver passed to install
 * takes precedence. Otherwise the first request opens the SDL driver, falling back to a silent
 * driver, and keeps it until shutdown. Formats are checked against the supported ranges before any
 * line opens. All driver state sits behind one mutex.
 */
#include "platform/AudioOutput.h"

#include <mutex>

#include "platform/Console.h"
#include "platform/NoneAudio.h"
#include "platform/SdlAudio.h"

namespace platform {

std::string PcmFormat::describe() const {
    // One and two channels are named; any other count is spelled out, for example "6 channels".
    std::string layout = channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
    return "PCM_SIGNED " + std::to_string(sampleRate) + " Hz, 16 bit, " + layout + ", " +
           std::to_string(frameBytes()) + " bytes/frame, little-endian";
}

namespace {

struct OutputState {
    std::mutex mutex;
    std::shared_ptr<AudioDriver> installed;
    std::shared_ptr<AudioDriver> active;  // the SDL driver, or none when it failed
};

// Never destroyed: play threads may still write while the process exits.
OutputState& state() {
    static auto* s = new OutputState;
    return *s;
}

std::shared_ptr<AudioDriver> currentDriver() {
    OutputState& s = state();
    std::lock_guard lock(s.mutex);
    // An installed driver wins outright, and the SDL device is not opened for it.
    if (s.installed) return s.installed;
    // Opened once on first use. A failure is reported and replaced by the silent driver, so later
    // calls do not retry the device until shutdown clears it.
    if (!s.active) {
        try {
            s.active = SdlAudioDriver::open();
        } catch (const AudioError& e) {
            Console::println(std::string("No sound device, so the game runs silent (") + e.what() + ").");
            s.active = std::make_shared<NoneAudioDriver>();
        }
    }
    return s.active;
}

}  // namespace

bool AudioOutput::supports(const PcmFormat& f) {
    // Both bounds are inclusive, and at least one channel is required.
    return f.sampleRate >= kMinSampleRate && f.sampleRate <= kMaxSampleRate && f.channels >= 1 &&
           f.channels <= kMaxChannels;
}

void AudioOutput::requireSupported(const PcmFormat& f) {
    if (!supports(f))
        throw LineUnavailable("No line matching interface SourceDataLine supporting format " + f.describe() +
                              " is supported.");
}

std::shared_ptr<AudioLine> AudioOutput::openLine(const PcmFormat& format) {
    requireSupported(format);
    return currentDriver()->openLine(format);
}

std::string AudioOutput::driverName() {
    auto driver = currentDriver();
    // The SDL driver is named "sdl:" followed by its backend; any other driver gives its own name.
    if (auto* sdl = dynamic_cast<SdlAudioDriver*>(driver.get())) return std::string("sdl:") + sdl->backendName();
    return driver->name();
}

void AudioOutput::install(std::shared_ptr<AudioDriver> driver) {
    OutputState& s = state();
    std::lock_guard lock(s.mutex);
    // An empty pointer removes the override, and currentDriver goes back to the SDL or silent
    // driver.
    s.installed = std::move(driver);
}

void AudioOutput::shutdown() {
    std::shared_ptr<AudioDriver> closing;
    {
        OutputState& s = state();
        std::lock_guard lock(s.mutex);
        // Only the lazily opened driver is dropped, and an installed one stays. The next
        // currentDriver call opens a fresh device.
        closing = std::move(s.active);
    }
    closing.reset();  // outside the lock: closing the device waits for its callback
}

}  // namespace platform
