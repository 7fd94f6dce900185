// The mixer: fills one block of interleaved 16-bit stereo frames from the latest
// snapshot, ramping every level across the block and cross-fading when the
// oscillators restart, so that nothing steps at a block edge. It plays the way
// of hearing the snapshot names: in Waves the tones the field brings to each
// ear; in Paths each source's tone with its path gains, swelled at each ear
// by the field there.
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

// In Paths the field at an ear scales that ear's tone sum by
//   EarLevel(e, scale) = 1 + kEarSwellDepth * tanh(e / scale),
// which stays within 1 -+ kEarSwellDepth (0.5 .. 1.5) whatever the field does.
// The scale follows how strong the field at the ears runs (the snapshot's
// swellScale), so the swell moves the level by about 40 % wherever the
// listener stands, seldom near its bounds. A field that stands still holds the
// level steady; the field itself adds nothing to the output. In Waves the
// tones are the field's own (audio/wave_tones.h) and nothing swells them.
constexpr double kEarSwellDepth = 0.5;
double EarLevel(double earValue, double swellScale);

// One oscillator phase per source, radians in [0, 2*pi]. Audio thread only. In
// the audio record (audio/state.h).
extern std::vector<double>& oscillatorPhases;

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate);

// Back to the start state: no oscillators, every level from 0, no pending
// reset. Not while the audio thread mixes.
void ResetMixer();
