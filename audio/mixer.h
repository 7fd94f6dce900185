// The mixer: fills one block of interleaved 16-bit stereo frames from the latest
// snapshot, ramping every level across the block and cross-fading when the
// oscillators restart, so that nothing steps at a block edge. Audio thread
// only.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "simulation/scenes.h"  // phaseResetPending, set by every scene load

constexpr int kAudioBlockFrames = 1024;
constexpr int kAudioSampleRate = 48000;
// After a restart the previous oscillators fade out, and the new ones in, over
// this many frames (5 ms at 48 kHz).
constexpr int kRestartFadeFrames = 240;

// One oscillator phase per source, radians in [0, 2*pi]. Audio thread only. In
// the audio record (audio/state.h).
extern std::vector<double>& oscillatorPhases;

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate);

// Back to the start state: no oscillators, every level from 0, no pending
// reset. Not while the audio thread mixes.
void ResetMixer();
