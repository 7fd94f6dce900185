#include "audio/stream.h"

#include "audio/mixer.h"
#include "audio/output_levels.h"
#include "audio/recording.h"
#include "audio/snapshot.h"

namespace {

constexpr plat::WaveFormat kOutputFormat{kAudioSampleRate, 2, 16};
constexpr std::chrono::milliseconds kPollInterval{1};

// A header as it is before preparation: empty but for its buffer.
void DescribeBuffer(plat::WaveBuffer& header, std::vector<std::int16_t>& buffer) {
    header.done.store(false);
    header.prepared = false;
    header.queued = false;
    header.framesTaken = 0;
    header.next = nullptr;
    header.data = buffer.data();
    header.frames = kAudioBlockFrames;
}

// Mixes the next block into buffer b.
void FillBuffer(int b) { MixBlock(outputBuffers[b].data(), kAudioBlockFrames, kAudioSampleRate); }

// Queues buffer b on the device; true when the device refuses it because it
// has gone away. Other refusals are not looked at: that buffer never comes back
// done, and streaming goes on with the others. A block the device takes is
// also what a recording gets.
bool HandToDeviceLost(int b) {
    const plat::WaveResult written = plat::WaveWrite(waveOutHandle, &waveHeaders[b]);
    if (written == plat::WaveResult::Ok) RecordHandedBlock(outputBuffers[b].data(), kAudioBlockFrames);
    return written == plat::WaveResult::NoDevice;
}

// Primes the open device with four mixed blocks and streams until audioRunning
// is cleared or the device goes away, then resets and closes it. Returns
// whether it went away; *closed gets the close's result.
bool StreamOnDevice(plat::WaveResult* closed) {
    bool lost = false;
    RecordDeviceBack();
    // Each buffer is prepared, then filled, then queued.
    for (int b = 0; b < kAudioBufferCount; ++b) {
        outputBuffers[b].assign(2 * kAudioBlockFrames, 0);  // keeps its storage after the first
        DescribeBuffer(waveHeaders[b], outputBuffers[b]);
        plat::WavePrepare(waveOutHandle, &waveHeaders[b]);
        FillBuffer(b);
        lost = HandToDeviceLost(b) || lost;
    }
    std::int64_t lastProgress = AudioClockMs();
    if (!lost) {
        audioDeviceProgressMs.store(lastProgress);  // before Playing: never stale while playing
        audioReady.store(true);
        audioDeviceState.store(AudioDeviceState::Playing);
    }

    // Sleeps until the device hands a buffer back; the timeout only bounds how
    // late a lost device, a stall or a stop is noticed.
    while (!lost && audioRunning.load()) {
        lost = plat::WaveDeviceLost(waveOutHandle);
        for (int b = 0; b < kAudioBufferCount && !lost; ++b) {
            if (!waveHeaders[b].done.load()) continue;
            waveHeaders[b].done.store(false);
            // The device took a whole buffer: it is moving.
            lastProgress = AudioClockMs();
            audioDeviceProgressMs.store(lastProgress);
            FillBuffer(b);
            RecordMixedBlock(outputBuffers[b].data(), kAudioBlockFrames);
            // The mixed block goes to the device here (and into a recording).
            lost = HandToDeviceLost(b);
        }
        // A device that takes nothing for long is given up as if it had gone.
        if (AudioClockMs() - lastProgress >= kDeviceStallRetry.count()) lost = true;
        audioStreamPasses.fetch_add(1);
        if (!lost && audioRunning.load()) {
            plat::WaveWaitForDone(waveOutHandle, waveHeaders, kAudioBufferCount,
                                  kDeviceWaitTimeout);
        }
    }

    plat::WaveReset(waveOutHandle);
    for (plat::WaveBuffer& header : waveHeaders) plat::WaveUnprepare(waveOutHandle, &header);
    *closed = plat::WaveClose(waveOutHandle);
    waveOutHandle = nullptr;
    return lost;
}

// Waits out the retry interval; false as soon as the stream is to stop.
bool WaitBeforeRetry() {
    audioStreamPasses.fetch_add(1);
    plat::WaveSleepUntil(plat::WaveClockMs() + std::uint64_t(kDeviceRetryInterval.count()),
                         [] { return !audioRunning.load(); });
    return audioRunning.load();
}

plat::WaveResult StreamOnDefaultDevice() {
    for (;;) {
        const plat::WaveResult opened = plat::WaveOpen(&waveOutHandle, kOutputFormat);
        if (opened == plat::WaveResult::Ok) {
            plat::WaveResult closed = plat::WaveResult::Ok;
            if (!StreamOnDevice(&closed)) return closed;
        }
        // No device, or it went away: say so and try the default one again.
        RecordDeviceLost();
        audioReady.store(false);
        audioDeviceState.store(AudioDeviceState::NoDevice);
        if (!WaitBeforeRetry()) return opened;
    }
}

}  // namespace

plat::WaveResult AudioThreadMain() {
    const plat::WaveResult result = StreamOnDefaultDevice();
    audioStreamEnded.store(true);
    return result;
}

void StartAudio(std::thread& audioThread) {
    audioStreamEnded.store(false);
    audioDeviceState.store(AudioDeviceState::Opening);
    audioRunning.store(true);
    audioThread = std::thread([] { AudioThreadMain(); });
}

void RequestAudioStop() {
    audioRunning.store(false);
    plat::WaveWakeSleeper();  // a thread waiting to retry a device sees it at once
}

bool WaitForAudioThreadEnd(std::chrono::milliseconds timeout) {
    const std::uint64_t until = plat::WaveClockMs() + std::uint64_t(timeout.count());
    while (!audioStreamEnded.load()) {
        if (plat::WaveClockMs() >= until) return false;
        plat::WaveAwaitStream(kPollInterval);
    }
    return true;
}

bool StopAudio(std::thread& audioThread, std::chrono::milliseconds patience) {
    RequestAudioStop();
    if (!audioThread.joinable()) return true;
    if (WaitForAudioThreadEnd(patience)) {
        audioThread.join();  // it has returned from its body, so this is at once
        return true;
    }
    audioThread.detach();
    return false;
}
