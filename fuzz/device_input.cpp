#include "device_input.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "platform/headless/virtual_audio.h"

namespace {

namespace va = plat::virtual_audio;

constexpr double kTwoPi = 6.283185307179586;
// The soft clip ends at full drive, and the mixer scales that to 30000.
constexpr int kSampleBound = 30000;
constexpr double kPeakBound = 0.916;  // 30000 / 32760, rounded up
// Long enough for a loaded machine; a thread this late is stuck.
constexpr auto kAnswerTimeout = std::chrono::seconds(20);

// A head byte at or above this is a setup byte: its low bits are faults the
// device has before the program starts. Input for the steps never begins so.
constexpr std::uint8_t kSetupByte = 0xF0;

struct Faults {
    bool openFails = false;
    bool stalled = false;
    bool writesRefused = false;
    bool absent = false;
};
Faults faults;

// Where the audio thread was when it last answered the device: between two
// poll passes, waiting for a device it cannot open, blocked in a stalled call,
// or ended.
enum class ThreadState { Idle, NoDevice, Blocked, Ended };
ThreadState threadState = ThreadState::Ended;

// What the device played in the last step, for the trace: two runs of one
// input play the same.
std::size_t playedSamples = 0;
std::uint64_t playedHash = 0;

void ApplyFaults() {
    va::SetOpenFails(faults.openFails);
    va::SetWritesRefused(faults.writesRefused);
    va::SetDevicePresent(!faults.absent);
    va::SetStalled(faults.stalled);
}

template <typename Pred>
bool WaitUntil(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// Whether the audio thread, waiting for a device, would open one now: nothing
// keeps the default device from opening. Its retry then comes within the
// retry interval and primes the device from the snapshot of that moment, so
// the input waits for it.
bool ReopenDue() { return !faults.absent && !faults.openFails && !faults.stalled; }

// Waits until the audio thread has answered what the device just did, and
// is where nothing the input does next can race with it: asleep on the device
// again having seen the action (or after a pass begun after it); waiting for
// a device that cannot be opened; blocked in a stalled call; or ended.
void AwaitAnswer(int step) {
    // Calls blocked in a stall that was just lifted still count as blocked
    // until they have woken.
    if (!faults.stalled && !WaitUntil([] { return va::BlockedCalls() == 0; }))
        Violation("device calls stay blocked after the stall was lifted", step);
    const std::uint64_t from = audioStreamPasses.load();
    ThreadState state = ThreadState::Idle;
    const bool answered = WaitUntil([&] {
        if (audioStreamEnded.load()) {
            state = ThreadState::Ended;
        } else if (va::BlockedCalls() > 0) {
            state = ThreadState::Blocked;
        } else {
            switch (audioDeviceState.load()) {
                case AudioDeviceState::Opening: return false;
                case AudioDeviceState::NoDevice:
                    if (ReopenDue()) return false;
                    state = ThreadState::NoDevice;
                    break;
                case AudioDeviceState::Playing:
                    // A lost device is noticed at the next pass, and then
                    // closed: that is not an answer yet. The thread has
                    // answered once it sleeps again having seen the action;
                    // a pass begun after it does too.
                    if (faults.absent) return false;
                    if (!va::CallerAnsweredAndWaiting() && audioStreamPasses.load() < from + 2)
                        return false;
                    state = ThreadState::Idle;
                    break;
            }
        }
        return true;
    });
    if (!answered) Violation("the audio thread did not answer the device", step);
    threadState = state;
}

void TakeAndAwait(int frames, int step) {
    va::TakeFrames(frames);
    AwaitAnswer(step);
}

// Chunk sizes around the block and queue lengths, and any.
int ChunkFrames(Bytes& in) {
    constexpr int kSizes[] = {1, 17, 240, 511, 1023, 1024, 1025, 2048, 3071, 4096, 6000};
    constexpr int kCount = sizeof(kSizes) / sizeof(kSizes[0]);
    const int pick = in.Below(kCount + 1);
    return pick < kCount ? kSizes[pick] : in.Word() % 8192;
}

void CheckSamples(const std::int16_t* samples, std::size_t count, const char* what, int step) {
    for (std::size_t i = 0; i < count; ++i)
        if (samples[i] > kSampleBound || samples[i] < -kSampleBound) Violation(what, step);
}

}  // namespace

void PrepareDevice(Bytes& in) {
    va::Reset();
    faults = Faults{};
    threadState = ThreadState::Ended;
    if (in.Peek() >= kSetupByte) {
        const int setup = in.Byte();
        faults.openFails = (setup & 1) != 0;
        faults.stalled = (setup & 2) != 0;
        faults.absent = (setup & 4) != 0;
    }
    ApplyFaults();
}

void AwaitAudioStart(int step) { AwaitAnswer(step); }

void DeviceStep(Bytes& in, int step) {
    switch (in.Below(7)) {
        case 0: case 1: {  // the device pulls a few chunks of uneven size
            const int chunks = 1 + in.Below(4);
            for (int i = 0; i < chunks; ++i) TakeAndAwait(ChunkFrames(in), step);
            return;
        }
        case 6: {
            // The device hangs just as buffers come back: the refills mix and
            // then block in the write. Holding audioLock keeps the thread's
            // mix waiting until the stall is in place.
            const int frames = ChunkFrames(in);
            {
                std::lock_guard hold(audioLock);
                va::TakeFrames(frames);
                faults.stalled = true;
                va::SetStalled(true);
            }
            AwaitAnswer(step);
            return;
        }
        case 2: faults.openFails = !faults.openFails; break;
        case 3: faults.stalled = !faults.stalled; break;
        case 4: faults.writesRefused = !faults.writesRefused; break;
        default: faults.absent = !faults.absent; break;
    }
    ApplyFaults();
    AwaitAnswer(step);
}

void PlayAlong(std::uint64_t ms, int step) {
    constexpr int kChunk = 2 * kAudioBlockFrames;  // half the queue: no underrun
    for (int left = static_cast<int>(ms) * kAudioSampleRate / 1000; left > 0; left -= kChunk)
        TakeAndAwait(std::min(left, kChunk), step);
}

void PrepareTeardown() {
    // Spares the half second a close waits for a thread blocked in a stalled
    // call; the input's own closes go through that wait.
    if (!faults.stalled) return;
    faults.stalled = false;
    ApplyFaults();
    AwaitAnswer(-1);
}

void ReleaseDevice() {
    // A thread that a close left blocked in a stalled call ends once the
    // stall is lifted; the next input must not start beside it.
    faults.stalled = false;
    ApplyFaults();
    if (!WaitUntil([] { return audioStreamEnded.load(); }))
        Violation("the audio thread outlived the program", -1);
    threadState = ThreadState::Ended;
}

void CheckAudio(int step) {
    const double peak = peakLevel.load();
    if (!(peak >= 0 && peak <= kPeakBound)) Violation("peakLevel outside [0, 0.916]", step);

    const std::vector<std::int16_t> played = va::Capture();
    CheckSamples(played.data(), played.size(), "played sample beyond +-30000", step);
    va::ClearCapture();
    playedSamples = played.size();
    playedHash = 1469598103934665603ull;  // FNV-1a
    for (std::int16_t v : played)
        playedHash = (playedHash ^ static_cast<std::uint16_t>(v)) * 1099511628211ull;

    // The thread touches its buffers and phases only between answers.
    for (const std::vector<std::int16_t>& buffer : outputBuffers)
        CheckSamples(buffer.data(), buffer.size(), "mixed sample beyond +-30000", step);
    for (double phi : oscillatorPhases)
        if (!(phi >= 0 && phi <= kTwoPi)) Violation("oscillator phase outside [0, 2pi]", step);
}

void TraceDevice() {
    std::fprintf(stderr,
                 " | audio: faults open=%d stall=%d refuse=%d absent=%d thread=%d state=%d ready=%d "
                 "device=%d queued=%d underruns=%llu peak=%.4f played=%zu/%016llx",
                 faults.openFails, faults.stalled, faults.writesRefused, faults.absent,
                 static_cast<int>(threadState), static_cast<int>(audioDeviceState.load()),
                 audioReady.load(), va::IsOpen(),
                 va::QueuedBuffers(), static_cast<unsigned long long>(va::Underruns()),
                 peakLevel.load(), playedSamples, static_cast<unsigned long long>(playedHash));
}
