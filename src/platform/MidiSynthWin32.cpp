// The General MIDI synthesizer on Windows: the system's own, through
// winmm's MIDI mapper. It plays in real time, so the receiver lets time
// pass on the runtime's clock. A machine without a MIDI device (no sound
// hardware, or Wine without one) plays on silently: the music's timing and
// end still run, as with no audio device.
#include "platform/MidiSynth.h"

#ifdef _WIN32

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace platform {

struct MidiSynth::Impl {
    std::mutex mutex;
    bool open = false;
    HMIDIOUT out = nullptr;  // null: no device, events are dropped

    void free() {
        if (out) {
            midiOutReset(out);
            midiOutClose(out);
        }
        out = nullptr;
        open = false;
    }
};

namespace {

constexpr std::int64_t kLongestSleepMillis = 20;
// Further behind than this (the machine stalled) the tune goes on from now
// rather than rushing to catch up.
constexpr std::int64_t kLongestLagMicros = 500000;

class SystemReceiver final : public MidiReceiver {
public:
    explicit SystemReceiver(std::shared_ptr<MidiSynth::Impl> impl) : impl_(std::move(impl)) {}

    void send(const MidiEvent& e) override {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->out) return;
        if (e.status == 0xF0) {
            sendSysex(e);
        } else if (e.status < 0xF0) {
            const DWORD message = static_cast<DWORD>(e.status) | static_cast<DWORD>(e.data1) << 8 |
                                  static_cast<DWORD>(e.data2) << 16;
            midiOutShortMsg(impl_->out, message);
        }
    }

    // Waits until the sequence's own time catches up with the clock. The
    // schedule is kept from the first event on, so sleeping late on one
    // wait shortens the next instead of slowing the tune.
    bool advance(std::int64_t micros, const std::atomic<bool>& running) override {
        const std::int64_t now = Clock::current().nowMillis() * 1000;
        if (dueMicros_ < 0 || now - dueMicros_ > kLongestLagMicros) dueMicros_ = now;
        dueMicros_ += std::max<std::int64_t>(micros, 0);
        for (;;) {
            if (!running) return false;
            {
                std::lock_guard lock(impl_->mutex);
                if (!impl_->open) return false;
            }
            const std::int64_t left = (dueMicros_ - Clock::current().nowMillis() * 1000) / 1000;
            if (left <= 0) return true;
            Clock::current().sleepMillis(std::min(left, kLongestSleepMillis));
        }
    }

private:
    // The mapper wants the whole message, F0 to F7, in a prepared header.
    void sendSysex(const MidiEvent& e) {
        std::vector<char> bytes;
        bytes.reserve(e.payload.size() + 2);
        bytes.push_back(static_cast<char>(0xF0));
        bytes.insert(bytes.end(), e.payload.begin(), e.payload.end());
        if (e.payload.empty() || e.payload.back() != 0xF7) bytes.push_back(static_cast<char>(0xF7));
        MIDIHDR header{};
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<DWORD>(bytes.size());
        if (midiOutPrepareHeader(impl_->out, &header, sizeof header) != MMSYSERR_NOERROR) return;
        if (midiOutLongMsg(impl_->out, &header, sizeof header) == MMSYSERR_NOERROR) {
            while (midiOutUnprepareHeader(impl_->out, &header, sizeof header) == MIDIERR_STILLPLAYING) Sleep(1);
        } else {
            midiOutUnprepareHeader(impl_->out, &header, sizeof header);
        }
    }

    std::shared_ptr<MidiSynth::Impl> impl_;
    std::int64_t dueMicros_ = -1;  // on the clock, when the sequence's time is due
};

}  // namespace

MidiSynth::Config& MidiSynth::config() {
    static Config c;
    return c;
}

void MidiSynth::resetConfig() { config() = Config{}; }

// The system synthesizer brings its own instruments.
std::optional<std::string> MidiSynth::findSoundFont() { return std::nullopt; }

std::shared_ptr<MidiSynth> MidiSynth::getDefault() { return std::make_shared<MidiSynth>(); }

MidiSynth::MidiSynth() : impl_(std::make_shared<Impl>()) {}

MidiSynth::~MidiSynth() { close(); }

void MidiSynth::open() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->open) return;
    HMIDIOUT out = nullptr;
    if (midiOutGetNumDevs() > 0 && midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        out = nullptr;
    impl_->out = out;
    impl_->open = true;
    // Waits of a few milliseconds keep the notes on time.
    timeBeginPeriod(1);
}

void MidiSynth::close() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->open) timeEndPeriod(1);
    impl_->free();
}

bool MidiSynth::isOpen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->open;
}

std::shared_ptr<MidiReceiver> MidiSynth::getReceiver() { return std::make_shared<SystemReceiver>(impl_); }

}  // namespace platform

#endif
