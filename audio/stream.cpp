#include "audio/stream.h"

#include <chrono>

#include "audio/mixer.h"
#include "audio/output_levels.h"
#include "audio/snapshot.h"

plat::WaveDevice waveOutHandle = nullptr;
std::vector<std::int16_t> outputBuffers[kAudioBufferCount];
plat::WaveBuffer waveHeaders[kAudioBufferCount];
std::atomic<std::uint64_t> audioStreamPasses{0};
std::atomic<bool> audioStreamEnded{false};

namespace {

constexpr plat::WaveFormat kOutputFormat{kAudioSampleRate, 2, 16};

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

}  // namespace

namespace {

plat::WaveResult StreamOnDefaultDevice() {
    const plat::WaveResult opened = plat::WaveOpen(&waveOutHandle, kOutputFormat);
    if (opened != plat::WaveResult::Ok) {
        audioReady.store(false);
        return opened;
    }

    // Each buffer is prepared, then filled, then queued. The results of the
    // buffer calls are not looked at: a refused buffer never comes back done
    // and streaming goes on with the others.
    for (int b = 0; b < kAudioBufferCount; ++b) {
        outputBuffers[b].assign(2 * kAudioBlockFrames, 0);
        DescribeBuffer(waveHeaders[b], outputBuffers[b]);
        plat::WavePrepare(waveOutHandle, &waveHeaders[b]);
        MixBlock(outputBuffers[b].data(), kAudioBlockFrames, kAudioSampleRate);
        plat::WaveWrite(waveOutHandle, &waveHeaders[b]);
    }
    audioReady.store(true);

    while (audioRunning.load()) {
        for (int b = 0; b < kAudioBufferCount; ++b) {
            if (!waveHeaders[b].done.load()) continue;
            waveHeaders[b].done.store(false);
            MixBlock(outputBuffers[b].data(), kAudioBlockFrames, kAudioSampleRate);
            RecordMixedBlock(outputBuffers[b].data(), kAudioBlockFrames);
            plat::WaveWrite(waveOutHandle, &waveHeaders[b]);
        }
        audioStreamPasses.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    plat::WaveReset(waveOutHandle);
    for (plat::WaveBuffer& header : waveHeaders) plat::WaveUnprepare(waveOutHandle, &header);
    const plat::WaveResult closed = plat::WaveClose(waveOutHandle);
    waveOutHandle = nullptr;
    return closed;
}

}  // namespace

plat::WaveResult AudioThreadMain() {
    const plat::WaveResult result = StreamOnDefaultDevice();
    audioStreamEnded.store(true);
    return result;
}

void StartAudio(std::thread& audioThread) {
    audioRunning.store(true);
    audioStreamEnded.store(false);
    audioThread = std::thread([] { AudioThreadMain(); });
}

void StopAudio(std::thread& audioThread) {
    audioRunning.store(false);
    if (audioThread.joinable()) audioThread.join();
}
