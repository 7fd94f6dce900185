/*
 * Produces sound without a device by alternating scene ticks with mixed blocks, paced by a frame
 * count instead of a clock, and reduces such stereo samples to levels per ear and window.
 */
#include "engine/listening.h"

#include <cmath>
#include <mutex>

#include "audio/mixer.h"
#include "simulation/scene.h"

namespace {
constexpr int kFramesPerTick = kAudioSampleRate / 30;
}  // namespace

std::vector<std::int16_t> ListenHeadless(int ticks, const TickInputs& inputs) {
    std::vector<std::int16_t> out;
    out.reserve(2 * static_cast<std::size_t>(ticks) * kFramesPerTick);
    std::vector<std::int16_t> block(2 * kAudioBlockFrames);
    // Blocks straddle the ticks as a device's do: each is mixed from the last
    // publish before its time.
    long long mixed = 0;
    for (int t = 0; t < ticks; ++t) {
        {
            std::lock_guard lock(sceneLock);
            SimulationTick(inputs);
        }
        const long long until = static_cast<long long>(t + 1) * kFramesPerTick;
        // Only whole blocks are mixed, so one may overshoot this tick's end; the next tick then
        // mixes less, and the result can exceed ticks * kFramesPerTick frames.
        while (mixed < until) {
            MixBlock(block.data(), kAudioBlockFrames, kAudioSampleRate);
            out.insert(out.end(), block.begin(), block.end());
            mixed += kAudioBlockFrames;
        }
    }
    return out;
}

std::vector<HeardLevel> HeardLevels(const std::vector<std::int16_t>& frames, int windowFrames) {
    std::vector<HeardLevel> levels;
    if (windowFrames <= 0) return levels;
    const std::size_t window = static_cast<std::size_t>(windowFrames);
    // Positions count frames of two samples: 2500 frames with a window of 1000 give two levels,
    // and the last 500 are dropped.
    for (std::size_t at = 0; (at + window) * 2 <= frames.size(); at += window) {
        double left = 0, right = 0;
        for (std::size_t k = at; k < at + window; ++k) {
            left += std::pow(frames[2 * k] / 32768.0, 2);
            right += std::pow(frames[2 * k + 1] / 32768.0, 2);
        }
        levels.push_back({std::sqrt(left / window), std::sqrt(right / window)});
    }
    return levels;
}
