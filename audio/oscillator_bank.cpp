#include "audio/oscillator_bank.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHarmonicWeight = 0.22;

// A group of N lanes as one vector value; only ever a local or loaded from
// memory, never passed between functions.
template <int N>
struct Lanes;
template <>
struct Lanes<2> {
    typedef double Values __attribute__((vector_size(16)));
    typedef long long Bits __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    typedef double Values __attribute__((vector_size(32)));
    typedef long long Bits __attribute__((vector_size(32)));
};

int PaddedCount(int count) {
    return (count + kOscillatorLanes - 1) / kOscillatorLanes * kOscillatorLanes;
}

}  // namespace

void ReserveOscillators(OscillatorBank& bank, int capacity) {
    const auto n = static_cast<std::size_t>(PaddedCount(capacity));
    for (std::vector<double>* v :
         {&bank.phase, &bank.step, &bank.cosStep, &bank.sinStep, &bank.amplitude, &bank.fromLeft,
          &bank.fromRight, &bank.deltaLeft, &bank.deltaRight}) {
        v->reserve(n);
    }
}

void ResizeOscillators(OscillatorBank& bank, int count) {
    bank.count = count;
    const auto n = static_cast<std::size_t>(PaddedCount(count));
    for (std::vector<double>* v :
         {&bank.phase, &bank.step, &bank.sinStep, &bank.amplitude, &bank.fromLeft,
          &bank.fromRight, &bank.deltaLeft, &bank.deltaRight}) {
        v->assign(n, 0.0);
    }
    bank.cosStep.assign(n, 1.0);
}

void TuneOscillator(OscillatorBank& bank, int j, double frequency, double amplitude,
                    double sampleRate) {
    // The increment as the phase rule forms it: frequency * 2 pi * (1 / rate).
    const double step = frequency * kTwoPi * (1.0 / sampleRate);
    bank.step[j] = step;
    bank.cosStep[j] = std::cos(step);
    bank.sinStep[j] = std::sin(step);
    bank.amplitude[j] = amplitude;
}

namespace {

// Summing a group's lanes into each frame costs a shuffle per frame, so every
// frame keeps N partial sums over the groups and folds them once per chunk.
template <int N>
[[gnu::always_inline]] inline void AddChunk(OscillatorBank& bank, const double* ramp, int frames,
                                            double* sumLeft, double* sumRight) {
    using V = typename Lanes<N>::Values;
    using Bits = typename Lanes<N>::Bits;
    V partLeft[kChunkFrames];
    V partRight[kChunkFrames];
    const V zero = {};
    for (int k = 0; k < frames; ++k) partLeft[k] = partRight[k] = zero;

    const int padded = PaddedCount(bank.count);
    for (int g = 0; g < padded; g += N) {
        V phi, step, cs, sn, amp, fromL, fromR, deltaL, deltaR;
        std::memcpy(&phi, &bank.phase[g], sizeof phi);
        std::memcpy(&step, &bank.step[g], sizeof step);
        std::memcpy(&cs, &bank.cosStep[g], sizeof cs);
        std::memcpy(&sn, &bank.sinStep[g], sizeof sn);
        std::memcpy(&amp, &bank.amplitude[g], sizeof amp);
        std::memcpy(&fromL, &bank.fromLeft[g], sizeof fromL);
        std::memcpy(&fromR, &bank.fromRight[g], sizeof fromR);
        std::memcpy(&deltaL, &bank.deltaLeft[g], sizeof deltaL);
        std::memcpy(&deltaR, &bank.deltaRight[g], sizeof deltaR);

        // The rotation starts from the exact sine and cosine of the phase.
        V s, c;
        for (int lane = 0; lane < N; ++lane) {
            s[lane] = std::sin(phi[lane]);
            c[lane] = std::cos(phi[lane]);
        }
        const V twoPi = zero + kTwoPi;
        for (int k = 0; k < frames; ++k) {
            // Advanced before use, as the phase rule does.
            phi = step + phi;
            // One subtraction of 2 pi past the top; subtracting 0 leaves it exact.
            phi -= reinterpret_cast<V>(reinterpret_cast<Bits>(phi > twoPi) &
                                       reinterpret_cast<Bits>(twoPi));
            const V s1 = s * cs + c * sn;
            c = c * cs - s * sn;
            s = s1;
            const V tone = (s + kHarmonicWeight * (2.0 * s * c)) * amp;
            const double r = ramp[k];
            partLeft[k] += tone * (fromL + deltaL * r);
            partRight[k] += tone * (fromR + deltaR * r);
        }
        std::memcpy(&bank.phase[g], &phi, sizeof phi);
    }

    for (int k = 0; k < frames; ++k) {
        double left = 0;
        double right = 0;
        for (int lane = 0; lane < N; ++lane) {
            left += partLeft[k][lane];
            right += partRight[k][lane];
        }
        sumLeft[k] += left;
        sumRight[k] += right;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four lanes at once where the processor has 256-bit vectors; chosen at run
// time, so the program still runs on any x86-64.
__attribute__((target("avx2"))) void AddChunkWide(OscillatorBank& bank, const double* ramp,
                                                  int frames, double* sumLeft, double* sumRight) {
    AddChunk<4>(bank, ramp, frames, sumLeft, sumRight);
}
const bool hasWideLanes = __builtin_cpu_supports("avx2");
#else
void AddChunkWide(OscillatorBank&, const double*, int, double*, double*) {}
const bool hasWideLanes = false;
#endif

}  // namespace

void AddOscillatorChunk(OscillatorBank& bank, const double* ramp, int frames, double* sumLeft,
                        double* sumRight) {
    if (hasWideLanes) {
        AddChunkWide(bank, ramp, frames, sumLeft, sumRight);
    } else {
        AddOscillatorChunkTwoLanes(bank, ramp, frames, sumLeft, sumRight);
    }
}

void AddOscillatorChunkTwoLanes(OscillatorBank& bank, const double* ramp, int frames,
                                double* sumLeft, double* sumRight) {
    AddChunk<2>(bank, ramp, frames, sumLeft, sumRight);
}
