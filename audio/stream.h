// The audio output stream: the audio thread's body, which keeps four mixed
// blocks queued on the default wave device and refills each as it comes back,
// and the steps with which the main window starts and stops that thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/wave_out.h"

constexpr int kAudioBufferCount = 4;

// Audio thread only while it runs; null while closed.
extern plat::WaveDevice waveOutHandle;
extern std::vector<std::int16_t> outputBuffers[kAudioBufferCount];
extern plat::WaveBuffer waveHeaders[kAudioBufferCount];

// The audio thread's progress, for a test that drives the device beside it and
// must know when the thread has answered: one more after every pass over the
// buffers. Two more after an action on the device mean a whole pass began after
// it. audioStreamEnded is set when the thread returns (cleared at start).
extern std::atomic<std::uint64_t> audioStreamPasses;
extern std::atomic<bool> audioStreamEnded;

// Returns the failed open's result, or the final close's.
plat::WaveResult AudioThreadMain();

// Sets audioRunning, then starts audioThread on AudioThreadMain.
void StartAudio(std::thread& audioThread);
// Clears audioRunning and waits for the thread to finish. Never call it from
// the audio thread itself, nor while holding a lock the mixer takes.
void StopAudio(std::thread& audioThread);
