/*
 * Folds mixed frames into stretches of 480, whatever the block size: a 1024-frame block that
 * begins a fresh stretch pushes two summaries and leaves 64 frames in the stretch for the next
 * block.
 */
#include "audio/output_levels.h"

#include <algorithm>
#include <cmath>

#include "audio/state.h"

void SummariseFrames(LevelRing& ring, LevelStretch& stretch, const std::int16_t* frames,
                     int frameCount) {
    for (int k = 0; k < frameCount; ++k) {
        const std::int16_t left = frames[2 * k];
        const std::int16_t right = frames[2 * k + 1];
        LevelSummary& s = stretch.levels;
        if (stretch.frames == 0) {
            // The first frame sets both bounds, so a stretch that stays between 200 and 300
            // reports 200 as its lowest, not 0.
            s = {left, left, right, right};
        } else {
            s.minLeft = std::min(s.minLeft, left);
            s.maxLeft = std::max(s.maxLeft, left);
            s.minRight = std::min(s.minRight, right);
            s.maxRight = std::max(s.maxRight, right);
        }
        stretch.squaresLeft += double(left) * left;
        stretch.squaresRight += double(right) * right;
        if (++stretch.frames == kLevelStretchFrames) {
            s.rmsLeft = float(std::sqrt(stretch.squaresLeft / kLevelStretchFrames));
            s.rmsRight = float(std::sqrt(stretch.squaresRight / kLevelStretchFrames));
            PushLevelSummary(ring, s);
            stretch.frames = 0;
            stretch.squaresLeft = stretch.squaresRight = 0;
        }
    }
}

void ResetOutputLevels() {
    for (auto& slot : outputLevels.slots) slot.store(0);
    outputLevels.written.store(0);
    // A half-folded stretch would otherwise mix its old samples into the first summary after the
    // reset.
    audioState.mixedStretch = LevelStretch{};
}

void RecordMixedBlock(const std::int16_t* frames, int frameCount) {
    SummariseFrames(outputLevels, audioState.mixedStretch, frames, frameCount);
}
