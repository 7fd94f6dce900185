// The headless backend's audio device, as tests see it: nothing plays until the
// test takes frames, and everything taken is captured. One device at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/wave_out.h"

namespace plat::virtual_audio {

enum class Op { Open, Prepare, Write, Reset, Unprepare, Close };

struct Event {
    Op op;
    const WaveBuffer* buffer;  // null for Open, Reset and Close
};

// Back to a closed device that opens, with no capture, log or observer.
void Reset();

// While set, opening fails with NoDevice.
void SetOpenFails(bool fails);

bool IsOpen();

// Plays the next `frames` frames: taken from the written buffers in write order
// (setting each finished buffer's done flag) and appended to the capture; what
// the queue lacks is captured as silence and counts an underrun. Returns the
// frames that came from buffers.
int TakeFrames(int frames);

int QueuedBuffers();

// Interleaved samples taken so far.
std::vector<std::int16_t> Capture();
void ClearCapture();

// Every successful device call, in the order made.
std::vector<Event> Events();

// Called on the caller's thread after each successful operation in the log,
// e.g. to look at a buffer or the program's state at the moment it is written.
void SetObserver(std::function<void(Op, const WaveBuffer*)> observer);

}  // namespace plat::virtual_audio
