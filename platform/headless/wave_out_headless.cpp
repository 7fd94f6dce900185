// Wave output on a virtual device whose playback the test drives, with faults
// the test injects (see virtual_audio.h).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/headless/virtual_audio.h"
#include "platform/wave_out.h"
#include "platform/wave_out_queue.h"

namespace plat {

struct WaveDeviceRec {
    WaveQueue queue;
    bool lost = false;
    std::string name;  // empty: the default device
};

namespace {

// The device record is replaced at every open, so a buffer left from an
// earlier run can never be drained. Every device call holds the state's lock
// for its whole body (the queue's own lock nests inside it), so a test thread
// can inject a fault or reset the device between any two calls.
using Observer = std::function<void(virtual_audio::Op, const WaveBuffer*)>;

struct VirtualAudio {
    std::mutex lock;
    std::condition_variable changed;  // stall lifted, reset, buffer written
    std::unique_ptr<WaveDeviceRec> device;
    bool open = false;
    bool openFails = false;
    bool stalled = false;
    bool writesRefused = false;
    bool present = true;
    struct Named {
        std::string name;
        bool present;
    };
    std::vector<Named> named;
    std::uint64_t framesPlayed = 0;
    int blockedCalls = 0;
    std::uint64_t resets = 0;  // lets a call blocked in a stall see a Reset()
    // Counts what the test does to the device (frames taken, faults set), so a
    // wait for done buffers wakes for it too; the last count a wait saw.
    std::uint64_t testActions = 0;
    std::uint64_t testActionsSeen = 0;
    std::vector<std::int16_t> capture;
    std::vector<virtual_audio::Event> events;
    std::shared_ptr<const Observer> observer;
    // Virtual time (see virtual_audio.h).
    // Atomic as well, so that reading the clock takes no lock (the audio
    // thread reads it right after each write, while a test may be waiting).
    std::atomic<bool> virtualTime{false};
    std::atomic<std::uint64_t> clockMs{0};
    int passesAllowed = 0;
    bool pausing = false;  // the audio thread waits for a pass (virtual time)
};

// The device allocates nothing per call while the log has room, so a test can
// count the allocations of the thread that drives it.
constexpr std::size_t kLogCapacity = 1 << 16;

VirtualAudio& State() {
    static VirtualAudio state;
    static const bool reserved = (state.events.reserve(kLogCapacity), true);
    (void)reserved;
    return state;
}

// Blocks while the device is stalled. False when the device was reset
// meanwhile, so the call must give up.
bool PassStall(std::unique_lock<std::mutex>& lock) {
    VirtualAudio& s = State();
    if (!s.stalled) return true;
    const std::uint64_t resets = s.resets;
    ++s.blockedCalls;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return !s.stalled || s.resets != resets; });
    --s.blockedCalls;
    return s.resets == resets;
}

// Under the lock: the call may proceed on d.
bool IsTheDevice(WaveDevice d) {
    VirtualAudio& s = State();
    return d != nullptr && s.open && s.device.get() == d;
}

// Under the lock, in the same step as the call it logs, so that whoever waits
// for the call's effect finds it logged too. Returns the observer to call once
// the lock is released.
std::shared_ptr<const Observer> Record(virtual_audio::Op op, const WaveBuffer* b) {
    VirtualAudio& s = State();
    s.events.push_back({op, b});
    s.changed.notify_all();
    return s.observer;
}

void Notify(const std::shared_ptr<const Observer>& observer, virtual_audio::Op op,
            const WaveBuffer* b) {
    if (observer) (*observer)(op, b);
}

// One call on the open device d: past a stall, on the device still open, the
// body runs under the lock; when it succeeds the call is logged and the
// observer told.
template <typename Body>
WaveResult DeviceCall(WaveDevice d, virtual_audio::Op op, const WaveBuffer* b, Body body) {
    VirtualAudio& s = State();
    std::shared_ptr<const Observer> observer;
    {
        std::unique_lock lock(s.lock);
        if (!PassStall(lock) || !IsTheDevice(d)) return WaveResult::Error;
        const WaveResult r = body(s);
        if (r != WaveResult::Ok) return r;
        observer = Record(op, b);
    }
    Notify(observer, op, b);
    return WaveResult::Ok;
}

// Under the lock: the named device's entry, or null.
VirtualAudio::Named* FindNamed(std::string_view name) {
    for (VirtualAudio::Named& n : State().named)
        if (n.name == name) return &n;
    return nullptr;
}

// Under the lock: whether the device of that name (empty: the default) is there.
bool Present(std::string_view name) {
    VirtualAudio& s = State();
    if (name.empty()) return s.present;
    const VirtualAudio::Named* n = FindNamed(name);
    return n != nullptr && n->present;
}

// In virtual time, under the lock: the audio thread between two passes waits
// until the test lets it run one more.
void PauseForPass(std::unique_lock<std::mutex>& lock) {
    VirtualAudio& s = State();
    s.pausing = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return s.passesAllowed > 0 || !s.virtualTime; });
    if (s.passesAllowed > 0) --s.passesAllowed;
    s.pausing = false;
}

}  // namespace

WaveResult WaveOpen(WaveDevice* out, const WaveFormat& format, std::string_view deviceName) {
    *out = nullptr;
    if (!WaveFormatSupported(format)) {
        return WaveResult::BadFormat;
    }
    VirtualAudio& s = State();
    std::shared_ptr<const Observer> observer;
    {
        std::unique_lock lock(s.lock);
        if (!PassStall(lock)) return WaveResult::NoDevice;
        if (s.openFails || !Present(deviceName) || s.open) return WaveResult::NoDevice;
        s.device = std::make_unique<WaveDeviceRec>();
        s.device->queue.channels = format.channels;
        s.device->name = std::string(deviceName);
        s.open = true;
        *out = s.device.get();
        observer = Record(virtual_audio::Op::Open, nullptr);
    }
    Notify(observer, virtual_audio::Op::Open, nullptr);
    return WaveResult::Ok;
}

WaveResult WavePrepare(WaveDevice d, WaveBuffer* b) {
    return DeviceCall(d, virtual_audio::Op::Prepare, b,
                      [&](VirtualAudio&) { return WaveQueuePrepare(b); });
}

WaveResult WaveWrite(WaveDevice d, WaveBuffer* b) {
    return DeviceCall(d, virtual_audio::Op::Write, b, [&](VirtualAudio& s) {
        if (d->lost) return WaveResult::NoDevice;
        if (s.writesRefused) return WaveResult::Error;
        return WaveQueuePush(d->queue, b);
    });
}

WaveResult WaveReset(WaveDevice d) {
    return DeviceCall(d, virtual_audio::Op::Reset, nullptr, [&](VirtualAudio&) {
        WaveQueueReturnAll(d->queue);
        return WaveResult::Ok;
    });
}

WaveResult WaveUnprepare(WaveDevice d, WaveBuffer* b) {
    return DeviceCall(d, virtual_audio::Op::Unprepare, b,
                      [&](VirtualAudio&) { return WaveQueueUnprepare(d->queue, b); });
}

WaveResult WaveClose(WaveDevice d) {
    return DeviceCall(d, virtual_audio::Op::Close, nullptr, [&](VirtualAudio& s) {
        if (WaveQueueLength(d->queue) != 0) return WaveResult::Error;
        s.open = false;
        return WaveResult::Ok;
    });
}

// Wakes for a buffer handed back, and for anything the test did since the last
// wait returned: the caller then looks at the device again (it may have been
// lost) as promptly as a real one would show it.
bool WaveWaitForDone(WaveDevice d, WaveBuffer* buffers, int count,
                     std::chrono::milliseconds timeout) {
    VirtualAudio& s = State();
    std::unique_lock lock(s.lock);
    if (s.virtualTime) {
        PauseForPass(lock);
        return AnyWaveBufferDone(buffers, count);
    }
    s.changed.wait_for(lock, timeout, [&] {
        return AnyWaveBufferDone(buffers, count) || s.testActions != s.testActionsSeen ||
               (IsTheDevice(d) && d->lost);
    });
    s.testActionsSeen = s.testActions;
    return AnyWaveBufferDone(buffers, count);
}

void WaveListDevices(std::vector<std::string>& names) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    std::size_t n = 0;
    for (const VirtualAudio::Named& named : s.named) {
        if (!named.present) continue;
        if (n == names.size()) names.emplace_back();
        names[n++] = named.name;  // keeps the string's storage
    }
    names.resize(n);
}

bool WaveDeviceLost(WaveDevice d) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return IsTheDevice(d) && d->lost;
}

// A device the test has reset away counts nothing more.
std::uint64_t WaveUnderrunCount(WaveDevice d) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return IsTheDevice(d) ? d->queue.underruns.load() : 0;
}

std::uint64_t WaveClockMs() {
    VirtualAudio& s = State();
    if (s.virtualTime.load()) return s.clockMs.load();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void WaveSleepUntil(std::uint64_t untilMs, const std::function<bool()>& stop) {
    VirtualAudio& s = State();
    std::unique_lock lock(s.lock);
    if (s.virtualTime) {
        // One pass at a time, each looking at the clock the test moves.
        while (s.virtualTime && s.clockMs < untilMs && !stop()) PauseForPass(lock);
        if (s.virtualTime) return;
    }
    const auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(untilMs));
    s.changed.wait_until(lock, until, stop);
}

void WaveWakeSleeper() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.changed.notify_all();
}

void WaveAwaitStream(std::chrono::milliseconds pause) {
    VirtualAudio& s = State();
    bool virtualTime = false;
    {
        std::lock_guard guard(s.lock);
        virtualTime = s.virtualTime;
        if (virtualTime) s.clockMs.fetch_add(std::uint64_t(pause.count()));
    }
    if (!virtualTime) {
        std::this_thread::sleep_for(pause);
        return;
    }
    // A thread that has ended never pauses again: a short real wait tells.
    virtual_audio::StepStream(1, [] { return false; }, 1);
}

namespace virtual_audio {

void Reset() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.device.reset();
    s.open = false;
    s.openFails = false;
    s.stalled = false;
    s.writesRefused = false;
    s.present = true;
    s.named.clear();
    s.framesPlayed = 0;
    ++s.resets;
    s.capture.clear();
    s.events.clear();
    s.observer = nullptr;
    s.virtualTime = false;
    s.clockMs = 0;
    s.passesAllowed = 0;
    ++s.testActions;
    s.changed.notify_all();
}

void SetVirtualTime(bool on) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.virtualTime = on;
    s.passesAllowed = 0;
    s.changed.notify_all();
}

void AdvanceClock(std::uint64_t ms) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.clockMs += ms;
}

bool StepStream(int passes, const std::function<bool()>& ended, int timeoutMs) {
    VirtualAudio& s = State();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(s.lock);
    s.passesAllowed += passes;
    s.changed.notify_all();
    for (;;) {
        if (s.pausing && s.passesAllowed == 0) return true;
        // Passes not taken now must not run later, between two steps of the test.
        if (s.blockedCalls > 0 || ended()) {
            s.passesAllowed = 0;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            s.passesAllowed = 0;
            return false;
        }
        s.changed.wait_for(lock, std::chrono::microseconds(200));
    }
}

void SetOpenFails(bool fails) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.openFails = fails;
    ++s.testActions;
    s.changed.notify_all();
}

void SetStalled(bool stalled) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.stalled = stalled;
    ++s.testActions;
    s.changed.notify_all();
}

int BlockedCalls() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.blockedCalls;
}

void SetWritesRefused(bool refused) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.writesRefused = refused;
    ++s.testActions;
    s.changed.notify_all();
}

void SetDevicePresent(bool present) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.present = present;
    if (!present && s.open && s.device->name.empty()) s.device->lost = true;
    ++s.testActions;
    s.changed.notify_all();
}

void SetNamedDevices(const std::vector<std::string>& names) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    s.named.clear();
    for (const std::string& name : names) s.named.push_back({name, true});
    ++s.testActions;
    s.changed.notify_all();
}

void SetNamedDevicePresent(std::string_view name, bool present) {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    if (VirtualAudio::Named* n = FindNamed(name)) {
        n->present = present;
    } else {
        s.named.push_back({std::string(name), present});
    }
    if (!present && s.open && s.device->name == name) s.device->lost = true;
    ++s.testActions;
    s.changed.notify_all();
}

std::string OpenDeviceName() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.open ? s.device->name : std::string();
}

std::uint64_t FramesPlayed() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.framesPlayed;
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
    ++s.testActions;
    s.changed.notify_all();
    if (!s.open || s.stalled || s.device->lost) return 0;
    const int channels = s.device->queue.channels;
    const std::size_t start = s.capture.size();
    s.capture.resize(start + static_cast<std::size_t>(frames) * channels);
    const int taken = WaveQueueDrain(s.device->queue, s.capture.data() + start, frames);
    s.framesPlayed += std::uint64_t(taken);
    return taken;
}

int QueuedBuffers() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.open ? WaveQueueLength(s.device->queue) : 0;
}

bool WaitForQueued(int buffers, int timeoutMs) {
    VirtualAudio& s = State();
    std::unique_lock lock(s.lock);
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return s.open && WaveQueueLength(s.device->queue) >= buffers;
    });
}

std::uint64_t Underruns() {
    VirtualAudio& s = State();
    std::lock_guard guard(s.lock);
    return s.device != nullptr ? s.device->queue.underruns.load() : 0;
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
    s.observer = observer ? std::make_shared<const Observer>(std::move(observer)) : nullptr;
}

}  // namespace virtual_audio
}  // namespace plat
