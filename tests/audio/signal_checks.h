// Measures of captured interleaved stereo that tell a click from a smooth tone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace signal_checks {

// Largest |x[k+1] - 2 x[k] + x[k-1]| of one channel, as a share of full scale:
// a smooth tone's is small (about 0.0075 of its own level at 660 Hz), a step
// shows at its own size.
inline double LargestSecondDifference(const std::vector<std::int16_t>& stereo, int channel) {
    int worst = 0;
    for (std::size_t k = 1; k + 1 < stereo.size() / 2; ++k) {
        const int d = stereo[2 * (k + 1) + channel] - 2 * stereo[2 * k + channel] +
                      stereo[2 * (k - 1) + channel];
        worst = std::max(worst, std::abs(d));
    }
    return worst / 32768.0;
}

// The loudest sample of both channels.
inline int Loudest(const std::vector<std::int16_t>& stereo) {
    int loudest = 0;
    for (std::int16_t x : stereo) loudest = std::max(loudest, std::abs(static_cast<int>(x)));
    return loudest;
}

}  // namespace signal_checks
