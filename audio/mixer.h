// The mixer: fills one block of interleaved 16-bit stereo frames from the latest
// snapshot. Audio thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "simulation/scenes.h"  // phaseResetPending, set by every scene load

constexpr int kAudioBlockFrames = 1024;
constexpr int kAudioSampleRate = 48000;

// One oscillator phase per source, radians in [0, 2*pi]. Audio thread only.
extern std::vector<double> oscillatorPhases;

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate);
