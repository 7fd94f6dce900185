// The master limiter on the mixed output: one smooth gain for both channels
// (so the stereo picture holds) that comes down within about a millisecond
// when the mix would drive the output into its ceiling, is held while the loud
// passage lasts and recovers over about 100 ms. While the mix stays at or
// below the threshold the gain is exactly 1, so quiet output passes unchanged,
// bit for bit. Audio thread only; it keeps two numbers and allocates nothing.
#pragma once

// Of full drive, where the mixer's soft clip would reach its ceiling at 1.
constexpr double kLimiterThreshold = 0.8;
constexpr double kLimiterAttackMs = 1.0;    // time constant of the gain coming down
constexpr double kLimiterHoldMs = 25.0;     // a loud peak is kept this long (a 40 Hz period)
constexpr double kLimiterReleaseMs = 100.0;  // time constant of the peak decaying after it

struct Limiter {
    double peak = 0;     // the held peak level of the mix
    int holdFrames = 0;  // how long the peak is held yet
    double gain = 1;
};

// Scales count frames of the two channels in place.
void LimitChunk(Limiter& limiter, double* left, double* right, int count, int sampleRate);
