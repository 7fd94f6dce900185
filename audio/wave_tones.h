// The tones heard in Waves, on the audio thread: one oscillator per heard
// frequency, in the mixer's tone shape (a sine and its weak octave), heard at
// each ear shifted by that ear's phase and scaled by its amplitude. Each ear's
// four coefficients (the sine and cosine parts of the tone and of its octave)
// ramp linearly across a block from the last block's, so nothing steps at a
// block edge: a frequency that comes fades in over its first block, one that
// goes fades out over its last. Phases follow the phase rule of the Paths
// oscillators. Audio thread only; allocates nothing within its reserve.
#pragma once

#include <vector>

#include "audio/snapshot.h"

struct WaveToneBank {
    int count = 0;  // lanes in use, sorted by frequency; padded to whole lane groups
    std::vector<double> frequency;
    std::vector<double> phase;  // radians in [0, 2 pi]
    std::vector<double> step, cosStep, sinStep;
    // Per ear, the coefficients of sin, cos, sin 2x and cos 2x of the phase:
    // their values at the block's start and how far they move by its end.
    std::vector<double> from[8];
    std::vector<double> delta[8];
    std::vector<unsigned char> leaving;  // fading out in this block, gone after it
};

// Room for `capacity` frequencies at once, those that leave included.
void ReserveWaveTones(WaveToneBank& bank, int capacity);

// Sets the bank for the next block: every tone of the bank ramps towards its
// amplitudes in `tones` (sorted by frequency), tones new to the bank start at
// phase 0 from silence, and tones not among `tones` ramp to silence. `scratch`
// is a second bank of the same reserve, swapped in.
void AimWaveTones(WaveToneBank& bank, WaveToneBank& scratch, const std::vector<HeardTone>& tones,
                  double sampleRate);

// Adds `frames` (at most kChunkFrames) frames of every tone into the sums, each
// coefficient at from + delta * ramp[k], and advances the phases.
void AddWaveToneChunk(WaveToneBank& bank, const double* ramp, int frames, double* sumLeft,
                      double* sumRight);

// After the block: every coefficient at its aim, the tones that left gone.
void EndWaveToneBlock(WaveToneBank& bank);

void ClearWaveTones(WaveToneBank& bank);
