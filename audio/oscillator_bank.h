// The mixer's oscillators, four to a lane group: each phase advanced exactly by
// the phase rule, its sine and cosine carried by a rotation that is re-seeded
// from the exact values at every chunk start, and its tone added, times a
// per-frame gain, into the chunk's frame sums. Audio thread only.
#pragma once

#include <vector>

constexpr int kOscillatorLanes = 4;  // arrays are padded to whole groups of this
constexpr int kChunkFrames = 256;

// Structure of arrays, each padded with silent oscillators to whole lane groups.
// The gain of oscillator j at frame k of a chunk is from[j] + delta[j] * ramp[k].
struct OscillatorBank {
    int count = 0;
    std::vector<double> phase;  // radians in [0, 2*pi]
    std::vector<double> step;   // phase increment per frame
    std::vector<double> cosStep;
    std::vector<double> sinStep;
    std::vector<double> amplitude;
    std::vector<double> fromLeft;
    std::vector<double> fromRight;
    std::vector<double> deltaLeft;
    std::vector<double> deltaRight;
};

// Room for `capacity` oscillators, so that resizing within it allocates nothing.
void ReserveOscillators(OscillatorBank& bank, int capacity);

// count oscillators, all silent at phase 0.
void ResizeOscillators(OscillatorBank& bank, int count);

// Sets oscillator j's frequency (its step and rotation) and amplitude.
void TuneOscillator(OscillatorBank& bank, int j, double frequency, double amplitude,
                    double sampleRate);

// Adds every oscillator's tone over `frames` (at most kChunkFrames) frames into
// sumLeft and sumRight, with gains ramped by ramp[0 .. frames-1], and advances
// the phases by as many frames.
void AddOscillatorChunk(OscillatorBank& bank, const double* ramp, int frames, double* sumLeft,
                        double* sumRight);

// The same on two lanes only, as processors without AVX2 run it (the one above
// chooses at run time); for comparing the two.
void AddOscillatorChunkTwoLanes(OscillatorBank& bank, const double* ramp, int frames,
                                double* sumLeft, double* sumRight);
