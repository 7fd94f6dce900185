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
// the input lets that interval pass on the stream's clock and waits for it.
bool ReopenDue() { return !faults.absent && !faults.openFails && !faults.stalled; }

bool StreamEnded() { return audioStreamEnded.load(); }

// How many times the thread is let run two passes before it counts as stuck:
// a lost device takes one round to notice and one to close, a reopen one more.
constexpr int kAnswerRounds = 8;

// Lets the audio thread answer what the device just did and waits until it is
// where nothing the input does next can race with it: paused between two
// passes, waiting for a device that cannot be opened, blocked in a stalled
// call, or ended. It runs only in these steps (virtual time), so every input
// runs the same.
void AwaitAnswer(int step) {
    // Calls blocked in a stall that was just lifted still count as blocked
    // until they have woken.
    if (!faults.stalled && !WaitUntil([] { return va::BlockedCalls() == 0; }))
        Violation("device calls stay blocked after the stall was lifted", step);
    for (int round = 0; round < kAnswerRounds; ++round) {
        if (!va::StepStream(2, StreamEnded))
            Violation("the audio thread did not answer the device", step);
        if (audioStreamEnded.load()) {
            threadState = ThreadState::Ended;
            return;
        }
        if (va::BlockedCalls() > 0) {
            threadState = ThreadState::Blocked;
            return;
        }
        switch (audioDeviceState.load()) {
            case AudioDeviceState::Opening: continue;
            case AudioDeviceState::NoDevice:
                if (ReopenDue()) {
                    va::AdvanceClock(static_cast<std::uint64_t>(kDeviceRetryInterval.count()));
                    continue;
                }
                threadState = ThreadState::NoDevice;
                return;
            case AudioDeviceState::Playing:
                // A lost device is noticed at the next pass, and then closed:
                // that is not an answer yet.
                if (faults.absent) continue;
                threadState = ThreadState::Idle;
                return;
        }
    }
    Violation("the audio thread did not settle", step);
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
    va::SetVirtualTime(true);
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

void TimePasses(std::uint64_t ms, int step) {
    va::AdvanceClock(ms);
    // A thread waiting to try a device again, or watching one that takes
    // nothing, looks at the clock; one blocked in a device call cannot.
    if (threadState == ThreadState::NoDevice || threadState == ThreadState::Idle)
        AwaitAnswer(step);
}

void PlayAlong(std::uint64_t ms, int step) {
    constexpr int kChunk = 2 * kAudioBlockFrames;  // half the queue: no underrun
    for (int left = static_cast<int>(ms) * kAudioSampleRate / 1000; left > 0; left -= kChunk)
        TakeAndAwait(std::min(left, kChunk), step);
}

void PrepareTeardown() {
    // A close leaves a thread blocked in a stalled call running, which the
    // input's own closes exercise; the last close need not.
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
    va::SetVirtualTime(false);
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
