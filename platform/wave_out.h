// Wave output: the default audio device, fed with caller-owned buffers that it
// plays in write order and marks done.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

struct WaveFormat {
    int sampleRate = 48000;
    int channels = 2;
    int bitsPerSample = 16;  // signed, interleaved
};

struct WaveBuffer {
    std::int16_t* data = nullptr;
    int frames = 0;
    std::atomic<bool> done{false};  // set by the device when its last frame is taken
    bool prepared = false;
    // The layer's bookkeeping.
    int framesTaken = 0;
    WaveBuffer* next = nullptr;
};

struct WaveDeviceRec;
using WaveDevice = WaveDeviceRec*;

enum class WaveResult { Ok, NoDevice, BadFormat, Error };

WaveResult WaveOpen(WaveDevice* out, const WaveFormat& format);
WaveResult WavePrepare(WaveDevice d, WaveBuffer* b);
// Queues b behind the buffers already written; clears its done flag.
WaveResult WaveWrite(WaveDevice d, WaveBuffer* b);
// Stops playback and hands every queued buffer back with its done flag set.
WaveResult WaveReset(WaveDevice d);
WaveResult WaveUnprepare(WaveDevice d, WaveBuffer* b);
WaveResult WaveClose(WaveDevice d);

// Times the device found its queue empty and played silence.
std::uint64_t WaveUnderrunCount(WaveDevice d);

}  // namespace plat
