// Wave output: an audio device (the system's default or one it lists by
// name), fed with caller-owned buffers that it plays in write order and marks
// done. One thread drives a device; the device
// sets done flags from its own playback context, and the caller either polls
// them or sleeps until one is set.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct WaveFormat {
    int sampleRate = 48000;
    int channels = 2;
    int bitsPerSample = 16;  // signed, interleaved
};

// What every backend plays: 16-bit mono or stereo at a positive rate. Any
// other format is refused with BadFormat before a device is touched.
inline bool WaveFormatSupported(const WaveFormat& format) {
    return format.bitsPerSample == 16 && format.channels >= 1 && format.channels <= 2 &&
           format.sampleRate > 0;
}

// A block of interleaved frames the caller owns. Only data and frames are the
// caller's to set before preparing; done is the flag it polls.
struct WaveBuffer {
    std::int16_t* data = nullptr;
    int frames = 0;
    std::atomic<bool> done{false};  // set by the device when its last frame is taken
    bool prepared = false;          // caller's thread only
    // The device's bookkeeping, touched under its lock while the buffer is queued.
    bool queued = false;
    int framesTaken = 0;
    WaveBuffer* next = nullptr;
};

struct WaveDeviceRec;
using WaveDevice = WaveDeviceRec*;

// NoDevice: nothing to play on. BadFormat: the device refused the format.
// Error: the call does not fit the buffer's or device's state (not prepared,
// still queued).
enum class WaveResult { Ok, NoDevice, BadFormat, Error };

// Opens the output device of that name (as WaveListDevices gives it), or the
// system's default one for an empty name; on success *out holds it, otherwise
// it is null. NoDevice also when no device of that name is there. It may take
// long, or never return, on a hung sound system.
WaveResult WaveOpen(WaveDevice* out, const WaveFormat& format, std::string_view deviceName = {});

// The output devices the system lists now, in its order, into names. The
// strings keep their storage, so looking at an unchanged list again allocates
// nothing. Called by the thread that drives the devices, at any time.
void WaveListDevices(std::vector<std::string>& names);
WaveResult WavePrepare(WaveDevice d, WaveBuffer* b);
// Queues b behind the buffers already written and clears its done flag.
// Playback starts with the first write after opening or a reset.
WaveResult WaveWrite(WaveDevice d, WaveBuffer* b);
// Stops playback and hands every queued buffer back with its done flag set.
WaveResult WaveReset(WaveDevice d);
WaveResult WaveUnprepare(WaveDevice d, WaveBuffer* b);
// Refused with Error while buffers are still queued.
WaveResult WaveClose(WaveDevice d);

// Blocks until one of buffers[0 .. count-1] has its done flag set, or timeout
// has passed; true in the first case (at once if one is set already). The
// device wakes the caller from its playback context, so the caller need not
// poll. It may also return early when nothing is done, e.g. when the virtual
// device of the tests changes; the caller looks at its buffers and waits again.
bool WaveWaitForDone(WaveDevice d, WaveBuffer* buffers, int count,
                     std::chrono::milliseconds timeout);

// The device has gone away (unplugged, its sound server or file gone): what is
// written no longer plays, and it stays so. Reset and close it, then open the
// default device again. Caller's thread.
bool WaveDeviceLost(WaveDevice d);

// The stream's clock and waits. The retry interval, the stall times and the
// stop's patience are measured on WaveClockMs, so that a test can run the
// audio thread in virtual time on the headless device (virtual_audio.h); on a
// real device it is the steady clock and the waits are real.
std::uint64_t WaveClockMs();
// The audio thread without a device: waits until the clock reaches untilMs or
// stop() holds, which is looked at again whenever WaveWakeSleeper is called
// (call it after whatever stop() reads has changed).
void WaveSleepUntil(std::uint64_t untilMs, const std::function<bool()>& stop);
void WaveWakeSleeper();
// Another thread's pause while it waits for the audio thread (to end, say).
void WaveAwaitStream(std::chrono::milliseconds pause);

// Times the device found its queue short while playing and filled with silence
// (a queue left to run dry before a reset counts too).
// Readable from any thread.
std::uint64_t WaveUnderrunCount(WaveDevice d);

}  // namespace plat
