// What the listener hears, in summaries small enough to hand over at the tick:
// the audio thread folds every mixed block into 10 ms stretches (the lowest and
// highest sample and the RMS per channel) and pushes each finished stretch into
// outputLevels, which the UI thread reads for the listener plot.
#pragma once

#include <cstdint>

#include "audio/level_ring.h"

constexpr int kLevelStretchFrames = 480;  // 10 ms at 48000 Hz

// The stretch being folded; it carries over from one block to the next.
struct LevelStretch {
    LevelSummary levels;
    double squaresLeft = 0;
    double squaresRight = 0;
    int frames = 0;
};

// Folds interleaved stereo frames into stretch, pushing each stretch that fills
// up into ring. Allocates nothing and takes no lock.
void SummariseFrames(LevelRing& ring, LevelStretch& stretch, const std::int16_t* frames,
                     int frameCount);

// Written by the audio thread only, read by the UI thread only. In the audio
// record (audio/state.h), with the stretch in progress.
extern LevelRing& outputLevels;

// Audio thread, after each mixed block: folds it into outputLevels.
void RecordMixedBlock(const std::int16_t* frames, int frameCount);

// Empties the ring and the stretch; only while no audio thread runs.
void ResetOutputLevels();
