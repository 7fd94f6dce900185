// What a recording keeps between the audio thread, its writer thread and the
// user-interface thread, kept in the audio record (audio/state.h) and brought
// back to its start by ResetRecording.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "audio/recording.h"
#include "audio/wav_file.h"

// One block as handed to the device, with the silence that stands in for the
// blocks dropped just before it. Trivially destructible, like everything the
// threads share here, so a writer left running at the end finds it intact.
struct RingSlot {
    std::uint32_t session = 0;
    int frames = 0;
    std::uint64_t silenceBefore = 0;
    std::int16_t samples[2 * kAudioBlockFrames];
};

// The writer's own record; it keeps it alive even when left running.
struct WriterJob {
    WavWriter wav;
    std::uint32_t session = 0;
    bool closed = false;
};

struct RecordingState {
    using Clock = std::chrono::steady_clock;

    RingSlot ringSlots[kRecordingRingBlocks];
    std::atomic<std::uint64_t> ringWritten{0};  // blocks pushed, by the audio thread
    std::atomic<std::uint64_t> ringRead{0};     // blocks taken, by the one writer

    // 0 while nothing records; each recording has its own number, so a block
    // of an earlier one still in the ring is passed over.
    std::atomic<std::uint32_t> activeSession{0};
    std::atomic<Clock::rep> sessionStart{0};
    std::atomic<std::uint64_t> pendingSilence{0};  // dropped frames not yet placed
    std::atomic<std::uint64_t> sessionFrames{0};
    std::atomic<std::uint64_t> droppedFrames{0};
    std::atomic<std::uint64_t> gapFrames{0};
    std::atomic<bool> writerStop{false};
    std::atomic<bool> writerEnded{true};
    std::atomic<RecordingEnd> writerEnd{RecordingEnd::None};

    // Audio thread only: when the device in use went away.
    Clock::time_point deviceLostAt;
    bool deviceGapOpen = false;

    // UI thread only.
    std::shared_ptr<WriterJob> currentJob;
    std::thread writerThread;
    std::uint32_t lastSession = 0;
};
