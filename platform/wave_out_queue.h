// The queue of written wave buffers that both wave-output backends drain: write
// order, done flags, reset and the underrun count.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/wave_out.h"

namespace plat {

struct WaveQueue {
    int channels = 2;
    std::mutex lock;  // guards the list and the buffers' queued/framesTaken/next
    WaveBuffer* head = nullptr;
    WaveBuffer* tail = nullptr;
    std::atomic<std::uint64_t> underruns{0};
    std::condition_variable returned;  // a buffer was handed back
};

// Marks b ready to be written. Error without data.
WaveResult WaveQueuePrepare(WaveBuffer* b);
// Releases b. Error while it is still queued.
WaveResult WaveQueueUnprepare(WaveQueue& q, WaveBuffer* b);

// Appends b behind the queued buffers and clears its done flag. Error when b is
// not prepared or is still queued.
WaveResult WaveQueuePush(WaveQueue& q, WaveBuffer* b);

// Copies the next `frames` frames in write order into out. A buffer whose last
// frame is taken leaves the queue with its done flag set. When the queue runs
// short the rest is silence and one underrun is counted. Returns the frames
// taken from buffers.
int WaveQueueDrain(WaveQueue& q, std::int16_t* out, int frames);

// Hands every queued buffer back with its done flag set.
void WaveQueueReturnAll(WaveQueue& q);

int WaveQueueLength(WaveQueue& q);

// WaveWaitForDone over the queue: buffers are handed back under its lock, so
// no return between the caller's look and its sleep goes unnoticed.
bool WaveQueueWaitForDone(WaveQueue& q, WaveBuffer* buffers, int count,
                          std::chrono::milliseconds timeout);

// Whether any of buffers[0 .. count-1] has its done flag set.
bool AnyWaveBufferDone(const WaveBuffer* buffers, int count);

}  // namespace plat
