#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

void LimitChunk(Limiter& lim, double* left, double* right, int count, int sampleRate) {
    const double framesPerMs = sampleRate / 1000.0;
    const double attack = 1.0 - std::exp(-1.0 / (kLimiterAttackMs * framesPerMs));
    const double release = std::exp(-1.0 / (kLimiterReleaseMs * framesPerMs));
    const int hold = static_cast<int>(kLimiterHoldMs * framesPerMs);
    for (int i = 0; i < count; ++i) {
        const double level = std::max(std::fabs(left[i]), std::fabs(right[i]));
        if (level >= lim.peak) {
            lim.peak = level;
            lim.holdFrames = hold;
        } else if (lim.holdFrames > 0) {
            --lim.holdFrames;
        } else {
            lim.peak *= release;
        }
        // Once the peak has decayed to the threshold the target is exactly 1,
        // and the gain, which rises with its target, is then exactly 1 too.
        const double target = lim.peak > kLimiterThreshold ? kLimiterThreshold / lim.peak : 1.0;
        lim.gain = target < lim.gain ? lim.gain + (target - lim.gain) * attack : target;
        if (lim.gain == 1.0) continue;
        left[i] *= lim.gain;
        right[i] *= lim.gain;
    }
}
