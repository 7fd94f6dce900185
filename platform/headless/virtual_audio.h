// The headless backend's audio device, as tests see it: nothing plays until the
// test takes frames, and everything taken is captured. One device at a time.
//
// Faults can be injected from any thread while the stream runs, e.g. from a test
// thread that steps the device beside the real audio thread: the device refuses
// to open, stalls (every call blocks, as on a hung sound server), refuses
// writes, or goes away and comes back. Taking frames in chunks of any size
// models a device that pulls audio at uneven rates.
//
// Besides the default device the system may list named ones, which come and
// go like plugged-in cards; whichever is open plays into the one capture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wave_out.h"

namespace plat::virtual_audio {

enum class Op { Open, Prepare, Write, Reset, Unprepare, Close };

struct Event {
    Op op;
    const WaveBuffer* buffer;  // null for Open, Reset and Close
};

// Back to a closed device that opens, with no fault, capture, log or observer.
// Calls blocked in a stall return (with Error, the device being gone).
void Reset();

// While set, opening fails with NoDevice; an open device plays on.
void SetOpenFails(bool fails);

// While set, every device call blocks on entry (opening included) and no frames
// are taken; clearing it lets the blocked calls go on.
void SetStalled(bool stalled);
// How many device calls are blocked in a stall right now.
int BlockedCalls();

// While set, writes are refused with Error and queue nothing.
void SetWritesRefused(bool refused);

// false: the device goes away. An open device is lost (WaveDeviceLost is true,
// writes fail with NoDevice, nothing plays; reset, unprepare and close still
// work) and opening fails with NoDevice. true: it is back, and the next open
// gets a fresh device.
void SetDevicePresent(bool present);

bool IsOpen();

// The named devices the system lists (none after Reset), all present. The
// default device is not among them; SetDevicePresent is its.
void SetNamedDevices(const std::vector<std::string>& names);
// A named device goes away (an open one is lost as above) or comes back; one
// not listed is added.
void SetNamedDevicePresent(std::string_view name, bool present);
// The name the open device was opened by: empty for the default one.
std::string OpenDeviceName();

// Plays the next `frames` frames: taken from the written buffers in write order
// (setting each finished buffer's done flag) and appended to the capture; what
// the queue lacks is captured as silence and counts an underrun. Returns the
// frames that came from buffers. Takes nothing while closed, stalled or lost.
int TakeFrames(int frames);

int QueuedBuffers();
// Waits up to timeoutMs for the queue to hold at least `buffers` buffers.
bool WaitForQueued(int buffers, int timeoutMs);

// Underruns counted on the device opened last.
std::uint64_t Underruns();

// Interleaved samples taken so far.
std::vector<std::int16_t> Capture();
void ClearCapture();

// Virtual time for the stream. While on, WaveClockMs() is a clock that moves
// only by AdvanceClock and WaveAwaitStream, and the audio thread, wherever it
// would wait (WaveWaitForDone between two passes, WaveSleepUntil without a
// device), waits instead until it is let through one pass: it runs only in
// StepStream, so what it does falls between two steps of the test, and the
// retry interval, the stall times and the stop's patience cost no real time. A thread waiting
// for it (WaveAwaitStream) lets it through one pass and moves the clock on by
// its pause. Off after Reset; turning it off lets a paused thread go on.
void SetVirtualTime(bool on);
void AdvanceClock(std::uint64_t ms);
// Lets the audio thread run `passes` passes and waits until it is back in its
// pause with none left, a call of it is blocked in a stall, or ended() (asked
// under the device's lock, so it must take no lock) says it has ended. Passes
// it has not run by then are dropped. False after timeoutMs of real time.
bool StepStream(int passes, const std::function<bool()>& ended, int timeoutMs = 20000);

// The frames taken from buffers since Reset, whichever device they played on.
std::uint64_t FramesPlayed();

// Every successful device call, in the order made.
std::vector<Event> Events();

// Called on the caller's thread after each successful operation in the log,
// e.g. to look at a buffer or the program's state at the moment it is written.
void SetObserver(std::function<void(Op, const WaveBuffer*)> observer);

}  // namespace plat::virtual_audio
