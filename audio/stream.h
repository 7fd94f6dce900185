// The audio output stream: the audio thread's body, which keeps mixed blocks
// queued on the chosen wave device (as many and as long as the chosen latency
// asks) and refills each as it comes back, moves to another device when the
// choice changes or the one in use goes away, and the steps with which the
// program starts and stops that thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/output_device.h"
#include "platform/wave_out.h"

// The blocks queued at the Normal latency, the one the program starts with.
constexpr int kAudioBufferCount = LatencyShapeOf(AudioLatency::Normal).blocks;
// Without a device, the default one is tried again this often.
constexpr std::chrono::milliseconds kDeviceRetryInterval{1000};
// A playing device that takes no audio for this long is closed and the default
// one tried again, as for a device that went away.
constexpr std::chrono::milliseconds kDeviceStallRetry{5000};
// The longest the thread sleeps waiting for a returned buffer before it looks
// at the device (lost, stalled) and at audioRunning anyway.
constexpr std::chrono::milliseconds kDeviceWaitTimeout{25};
// How long stopping waits for the thread before leaving it to its device.
constexpr std::chrono::milliseconds kAudioStopPatience{500};
// A device's sound starts and ends with a fade this long (10 ms), so moving
// to another device clicks on neither.
constexpr int kStreamFadeFrames = 480;
// Leaving a device waits for its last, faded block at most this long.
constexpr std::chrono::milliseconds kDeviceLeavePatience{400};
// Stopping plays the queue out the same way, so the sound ends in its fade
// rather than mid-block; a device that takes nothing meanwhile is cut off
// after this long, well inside kAudioStopPatience.
constexpr std::chrono::milliseconds kStopPlayOutPatience{200};

// Audio thread only while it runs; null while closed. In the audio record
// (audio/state.h), as are the two below.
extern plat::WaveDevice& waveOutHandle;
// Each buffer holds the longest block; a block's length is its header's frames.
extern std::vector<std::int16_t> (&outputBuffers)[kMaxAudioBuffers];
extern plat::WaveBuffer (&waveHeaders)[kMaxAudioBuffers];

// The audio thread's progress, for a test that drives the device beside it and
// must know when the thread has answered: one more after every pass over the
// buffers (each follows a returned buffer, an action of the test's virtual
// device or the wait's timeout), and one as it starts to wait to try a device
// again. Two more after an action on the device mean a whole pass began after
// it.
// audioStreamEnded is set when the thread returns (cleared at start).
extern std::atomic<std::uint64_t>& audioStreamPasses;
extern std::atomic<bool>& audioStreamEnded;

// The stream's own fades over a block's first kStreamFadeFrames frames of
// interleaved stereo: in from silence, or out to it (silence after). A raised
// cosine, so the level's slope is zero at both ends and the fade adds no click.
void FadeBlock(std::int16_t* frames, int frameCount, bool in);

// Streams until audioRunning is cleared, through any number of devices lost,
// found again and chosen. Returns the last failed open's result when it ends without a
// device, otherwise the final close's.
plat::WaveResult AudioThreadMain();

// Sets audioRunning and the device state Opening, then starts audioThread on
// AudioThreadMain. Only once an earlier audio thread has ended.
void StartAudio(std::thread& audioThread);

// Clears audioRunning: the thread ends after its current pass.
void RequestAudioStop();

// Clears audioRunning and waits up to `patience` for the thread to end. If it
// does, joins it and returns true. If not (it hangs in a device call that does
// not return), leaves it running detached and returns false: the process may
// then end without it, but must not destroy what it uses. Never call it from
// the audio thread itself, nor while holding a lock the mixer takes.
bool StopAudio(std::thread& audioThread, std::chrono::milliseconds patience = kAudioStopPatience);

// Waits up to timeout for the last audio thread started to have ended; true
// at once when none runs. For a thread left running by StopAudio.
bool WaitForAudioThreadEnd(std::chrono::milliseconds timeout);
