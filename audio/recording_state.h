// What a recording keeps between the audio thread, its writer thread and the
// user-interface thread, kept in the audio record (audio/state.h) and brought
// back to its start by ResetRecording.
#pragma once

#include <atomic>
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
    // The stretch without a device that ended just before this block (stream
    // clock, ms); -1 when none did.
    std::int64_t gapStartMs = -1;
    std::int64_t gapEndMs = -1;
    std::int16_t samples[2 * kAudioBlockFrames];
};

// The writer's own record; it keeps it alive even when left running.
struct WriterJob {
    WavWriter wav;
    std::uint32_t session = 0;
    bool closed = false;
    void (*beforeWrite)() = nullptr;
    // How far the stretch without a device that began at filledGapStartMs is
    // written as silence already.
    std::int64_t filledGapStartMs = -1;
    std::int64_t filledUntilMs = -1;
};

struct RecordingState {
    RingSlot ringSlots[kRecordingRingBlocks];
    std::atomic<std::uint64_t> ringWritten{0};  // blocks pushed, by the audio thread
    std::atomic<std::uint64_t> ringRead{0};     // blocks taken, by the one writer

    // 0 while nothing records; each recording has its own number, so a block
    // of an earlier one still in the ring is passed over.
    std::atomic<std::uint32_t> activeSession{0};
    // On the stream's clock (ms): when the recording began, and when it was
    // stopped (-1 while it runs).
    std::atomic<std::int64_t> sessionStartMs{0};
    std::atomic<std::int64_t> stopAtMs{-1};
    std::atomic<std::uint64_t> pendingSilence{0};  // dropped frames not yet placed
    std::atomic<std::uint64_t> sessionFrames{0};
    std::atomic<std::uint64_t> droppedFrames{0};
    std::atomic<std::uint64_t> gapFrames{0};
    std::atomic<bool> writerStop{false};
    std::atomic<bool> writerEnded{true};
    std::atomic<RecordingEnd> writerEnd{RecordingEnd::None};

    // When the stretch without a device began (stream clock, ms); -1 while a
    // device plays. Set by the audio thread, read by the writer.
    std::atomic<std::int64_t> gapStartMs{-1};
    // Audio thread only: the stretch that has just ended, for the next block.
    std::int64_t endedGapStartMs = -1;
    std::int64_t endedGapEndMs = -1;

    // UI thread only.
    std::shared_ptr<WriterJob> currentJob;
    std::thread writerThread;
    std::uint32_t lastSession = 0;
};
