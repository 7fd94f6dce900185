// Wave output on a virtual device whose playback the test drives.
#include <memory>
#include <mutex>

#include "platform/headless/virtual_audio.h"
#include "platform/wave_out.h"
#include "platform/wave_out_queue.h"

namespace plat {

struct WaveDeviceRec {
    WaveQueue queue;
};

namespace {

// The device record is replaced at every open, so a buffer left from an
// earlier run can never be drained; the state's own lock guards the rest.
struct VirtualAudio {
    std::mutex lock;
    std::unique_ptr<WaveDeviceRec> device;
    bool open = false;
    bool openFails = false;
    std::vector<std::int16_t> capture;
    std::vector<virtual_audio::Event> events;
    std::function<void(virtual_audio::Op, const WaveBuffer*)> observer;
};

VirtualAudio& State() {
    static VirtualAudio state;
    return state;
}

void Log(virtual_audio::Op op, const WaveBuffer* b) {
    VirtualAudio& s = State();
    std::function<void(virtual_audio::Op, const WaveBuffer*)> observer;
    {
        std::lock_guard guard(s.lock);
        s.events.push_back({op, b});
        observer = s.observer;
    }
    if (observer) observer(op, b);
}

bool IsTheDevice(WaveDevice d) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return d != nullptr && s.open && s.device.get() == d;
}

}  // namespace

WaveResult WaveOpen(WaveDevice* out, const WaveFormat& format) {
    *out = nullptr;
    if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 ||
        format.sampleRate <= 0) {
        return WaveResult::BadFormat;
    }
    VirtualAudio& s = State();
    {
        std::lock_guard guard(s.lock);
        if (s.openFails || s.open) return WaveResult::NoDevice;
        s.device = std::make_unique<WaveDeviceRec>();
        s.device->queue.channels = format.channels;
        s.open = true;
        *out = s.device.get();
    }
    Log(virtual_audio::Op::Open, nullptr);
    return WaveResult::Ok;
}

WaveResult WavePrepare(WaveDevice d, WaveBuffer* b) {
    if (!IsTheDevice(d)) return WaveResult::Error;
    const WaveResult r = WaveQueuePrepare(b);
    if (r == WaveResult::Ok) Log(virtual_audio::Op::Prepare, b);
    return r;
}

WaveResult WaveWrite(WaveDevice d, WaveBuffer* b) {
    if (!IsTheDevice(d)) return WaveResult::Error;
    const WaveResult r = WaveQueuePush(d->queue, b);
    if (r == WaveResult::Ok) Log(virtual_audio::Op::Write, b);
    return r;
}

WaveResult WaveReset(WaveDevice d) {
    if (!IsTheDevice(d)) return WaveResult::Error;
    WaveQueueReturnAll(d->queue);
    Log(virtual_audio::Op::Reset, nullptr);
    return WaveResult::Ok;
}

WaveResult WaveUnprepare(WaveDevice d, WaveBuffer* b) {
    if (!IsTheDevice(d)) return WaveResult::Error;
    const WaveResult r = WaveQueueUnprepare(d->queue, b);
    if (r == WaveResult::Ok) Log(virtual_audio::Op::Unprepare, b);
    return r;
}

WaveResult WaveClose(WaveDevice d) {
    if (!IsTheDevice(d)) return WaveResult::Error;
    if (WaveQueueLength(d->queue) != 0) return WaveResult::Error;
    {
        VirtualAudio& s = State();
        std::lock_guard guard(s.lock);
        s.open = false;
    }
    Log(virtual_audio::Op::Close, nullptr);
    return WaveResult::Ok;
}

std::uint64_t WaveUnderrunCount(WaveDevice d) {
    return d != nullptr ? d->queue.underruns.load() : 0;
}

namespace virtual_audio {

void Reset() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.device.reset();
    s.open = false;
    s.openFails = false;
    s.capture.clear();
    s.events.clear();
    s.observer = nullptr;
}

void SetOpenFails(bool fails) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.openFails = fails;
}

bool IsOpen() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.open;
}

int TakeFrames(int frames) {
    if (frames <= 0) return 0;
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    if (!s.open) return 0;
    const int channels = s.device->queue.channels;
    const std::size_t start = s.capture.size();
    s.capture.resize(start + static_cast<std::size_t>(frames) * channels);
    return WaveQueueDrain(s.device->queue, s.capture.data() + start, frames);
}

int QueuedBuffers() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.open ? WaveQueueLength(s.device->queue) : 0;
}

std::vector<std::int16_t> Capture() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.capture;
}

void ClearCapture() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.capture.clear();
}

std::vector<Event> Events() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.events;
}

void SetObserver(std::function<void(Op, const WaveBuffer*)> observer) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.observer = std::move(observer);
}

}  // namespace virtual_audio
}  // namespace plat
