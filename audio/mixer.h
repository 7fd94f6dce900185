// The mixer: fills one block of interleaved 16-bit stereo frames from the latest
// snapshot. Audio thread only, except RequestPhaseReset.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

constexpr int kAudioBlockFrames = 1024;
constexpr int kAudioSampleRate = 48000;

// One oscillator phase per source, radians in [0, 2*pi]. Audio thread only.
extern std::vector<double> oscillatorPhases;
extern std::atomic<bool> phaseResetPending;

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate);

// Any thread: every oscillator restarts at phase 0 at the next block.
void RequestPhaseReset();
