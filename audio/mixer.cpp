#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/snapshot.h"

std::vector<double> oscillatorPhases;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHarmonicWeight = 0.22;
constexpr double kEarGain = 1.15;
constexpr double kOutputScale = 30000.0;
constexpr double kSampleLimit = 32760.0;

// Frames are mixed in chunks with the source loop outside the frame loop, so
// each oscillator runs through a chunk on its own. Every frame still adds its
// sources in index order onto the ear level, so the sums are exactly those of a
// frame-by-frame mix. The chunk lives on the stack: the block allocates nothing.
constexpr int kChunkFrames = 256;

double SoftClip(double x) {
    if (x > 1.0) return 1.0;
    if (x < -1.0) return -1.0;
    return (1.5 - 0.5 * x * x) * x;
}

// Fundamental plus a weak second harmonic. sin 2phi is taken as
// 2 sin phi cos phi from one sincos, the same value for half the sine work.
double Tone(double phi) {
    double s;
    double c;
    sincos(phi, &s, &c);
    return s + kHarmonicWeight * (2.0 * s * c);
}

}  // namespace

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate) {
    const AudioSnapshot snap = CopyAudioSnapshot();

    if (phaseResetPending.exchange(false)) {
        oscillatorPhases.clear();
    }
    const std::size_t n = snap.sources.size();
    if (oscillatorPhases.size() != n) oscillatorPhases.assign(n, 0.0);

    const double inc = 1.0 / sampleRate;
    const double vol = muted.load() ? 0.0 : volume.load();
    const double baseL = snap.earLeft * kEarGain;
    const double baseR = snap.earRight * kEarGain;
    double peak = 0.0;

    double left[kChunkFrames];
    double right[kChunkFrames];
    for (int start = 0; start < frameCount; start += kChunkFrames) {
        const int count = std::min(kChunkFrames, frameCount - start);
        std::fill_n(left, count, baseL);
        std::fill_n(right, count, baseR);

        for (std::size_t j = 0; j < n; ++j) {
            const SoundSource& src = snap.sources[j];
            const double step = src.frequency * kTwoPi * inc;
            const bool heard = j < snap.gains.size();
            const double gainL = heard ? snap.gains[j].left : 0.0;
            const double gainR = heard ? snap.gains[j].right : 0.0;
            double phi = oscillatorPhases[j];
            for (int k = 0; k < count; ++k) {
                phi = step + phi;
                if (phi > kTwoPi) phi -= kTwoPi;
                if (heard) {
                    const double s = Tone(phi) * src.amplitude;
                    left[k] = left[k] + s * gainL;
                    right[k] = right[k] + s * gainR;
                }
            }
            oscillatorPhases[j] = phi;
        }

        std::int16_t* out = frames + 2 * static_cast<std::ptrdiff_t>(start);
        for (int k = 0; k < count; ++k) {
            const double l = SoftClip(left[k] * vol) * kOutputScale;
            const double r = SoftClip(right[k] * vol) * kOutputScale;
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
            out[2 * k] = static_cast<std::int16_t>(std::clamp(l, -kSampleLimit, kSampleLimit));
            out[2 * k + 1] =
                static_cast<std::int16_t>(std::clamp(r, -kSampleLimit, kSampleLimit));
        }
    }

    peakLevel.store(peak / kSampleLimit);
}
