// The mixer: fills one block of interleaved 16-bit stereo frames from the latest
// snapshot, ramping every level across the block and cross-fading when the
// oscillators restart, so that nothing steps at a block edge. The field at each
// ear is heard through that ear's tones, as a swell and dip of their level.
// The mix then passes the limiter (audio/limiter.h) before the soft clip.
// Audio thread only.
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

// The field at an ear scales that ear's tone sum by
//   EarLevel(e) = 1 + kEarSwellDepth * tanh(e / kEarSwellScale),
// which stays within 1 -+ kEarSwellDepth (0.5 .. 1.5) whatever the field does,
// and swings by about 30 to 50 % for the 0.1 to 0.3 that the built-in scenes
// bring to the listener. A field that stands still holds the level steady; the
// field itself adds nothing to the output.
constexpr double kEarSwellDepth = 0.5;
constexpr double kEarSwellScale = 0.12;
double EarLevel(double earValue);

// One oscillator phase per source, radians in [0, 2*pi]. Audio thread only. In
// the audio record (audio/state.h).
extern std::vector<double>& oscillatorPhases;

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate);

// Back to the start state: no oscillators, every level from 0, no pending
// reset. Not while the audio thread mixes.
void ResetMixer();
