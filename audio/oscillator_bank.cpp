#include "audio/oscillator_bank.h"

#include <cmath>
#include <cstring>

#include "audio/vector_lanes.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHarmonicWeight = 0.22;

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
    // The rotation only when the step changed: the same tone from block to block
    // keeps its cosine and sine (a new oscillator's step is 0, with cos 1, sin 0).
    if (step != bank.step[j]) {
        bank.step[j] = step;
        bank.cosStep[j] = std::cos(step);
        bank.sinStep[j] = std::sin(step);
    }
    bank.amplitude[j] = amplitude;
}

namespace {

// Summing a group's lanes into each frame costs a shuffle per frame, so every
// frame keeps N partial sums over the groups and folds them once per chunk.
//
// Each group's rotation is a chain of dependent multiplications from frame to
// frame, so G groups share one frame loop and their chains overlap. Within a
// frame they add into the partial sums in group order, as one group after the
// other would: the sums come out the same to the bit.
//
// Where the groups' gains hold across the chunk (every delta 0, as in each block
// where nothing moved), the ramp's terms are left out: from + 0 * r is from
// exactly, so the sums are the same to the bit.
template <int N, int G, bool Ramped>
[[gnu::always_inline]] inline void AddGroups(OscillatorBank& bank, int first, const double* ramp,
                                             int frames, typename Lanes<N>::Values* partLeft,
                                             typename Lanes<N>::Values* partRight) {
    using V = typename Lanes<N>::Values;
    V phi[G], step[G], cs[G], sn[G], amp[G], fromL[G], fromR[G], deltaL[G], deltaR[G], s[G], c[G];
    for (int q = 0; q < G; ++q) {
        const int g = first + q * N;
        std::memcpy(&phi[q], &bank.phase[g], sizeof(V));
        std::memcpy(&step[q], &bank.step[g], sizeof(V));
        std::memcpy(&cs[q], &bank.cosStep[g], sizeof(V));
        std::memcpy(&sn[q], &bank.sinStep[g], sizeof(V));
        std::memcpy(&amp[q], &bank.amplitude[g], sizeof(V));
        std::memcpy(&fromL[q], &bank.fromLeft[g], sizeof(V));
        std::memcpy(&fromR[q], &bank.fromRight[g], sizeof(V));
        std::memcpy(&deltaL[q], &bank.deltaLeft[g], sizeof(V));
        std::memcpy(&deltaR[q], &bank.deltaRight[g], sizeof(V));
        // The rotation starts from the exact sine and cosine of the phase.
        for (int lane = 0; lane < N; ++lane) {
            s[q][lane] = std::sin(phi[q][lane]);
            c[q][lane] = std::cos(phi[q][lane]);
        }
    }
    const V twoPi = V{} + kTwoPi;
    for (int k = 0; k < frames; ++k) {
        const double r = ramp[k];
        V left = partLeft[k], right = partRight[k];
        // Unrolled, so that each group's values stay in registers.
#pragma GCC unroll 4
        for (int q = 0; q < G; ++q) {
            // Advanced before use, as the phase rule does.
            const V advanced = step[q] + phi[q];
            // One subtraction of 2 pi past the top, worked out beside the comparison
            // rather than after it, as the next frame waits for the phase.
            phi[q] = advanced > twoPi ? advanced - twoPi : advanced;
            const V s1 = s[q] * cs[q] + c[q] * sn[q];
            c[q] = c[q] * cs[q] - s[q] * sn[q];
            s[q] = s1;
            // 2 sin cos is the second harmonic; doubling is exact, so the weight
            // may take the 2 and the product come out the same to the bit.
            const V tone = (s[q] + (2.0 * kHarmonicWeight) * (s[q] * c[q])) * amp[q];
            if constexpr (Ramped) {
                left += tone * (fromL[q] + deltaL[q] * r);
                right += tone * (fromR[q] + deltaR[q] * r);
            } else {
                left += tone * fromL[q];
                right += tone * fromR[q];
            }
        }
        partLeft[k] = left;
        partRight[k] = right;
    }
    for (int q = 0; q < G; ++q) std::memcpy(&bank.phase[first + q * N], &phi[q], sizeof(V));
}

// Whether oscillators first .. first + count - 1 keep their gains through the chunk.
inline bool GainsHold(const OscillatorBank& bank, int first, int count) {
    for (int j = first; j < first + count; ++j)
        if (bank.deltaLeft[j] != 0.0 || bank.deltaRight[j] != 0.0) return false;
    return true;
}

template <int N>
[[gnu::always_inline]] inline void AddChunk(OscillatorBank& bank, const double* ramp, int frames,
                                            double* sumLeft, double* sumRight) {
    using V = typename Lanes<N>::Values;
    constexpr int kGroupsAtOnce = 2;
    V partLeft[kChunkFrames];
    V partRight[kChunkFrames];
    const V zero = {};
    for (int k = 0; k < frames; ++k) partLeft[k] = partRight[k] = zero;

    const int padded = PaddedCount(bank.count);
    int g = 0;
    for (; g + kGroupsAtOnce * N <= padded; g += kGroupsAtOnce * N) {
        if (GainsHold(bank, g, kGroupsAtOnce * N))
            AddGroups<N, kGroupsAtOnce, false>(bank, g, ramp, frames, partLeft, partRight);
        else
            AddGroups<N, kGroupsAtOnce, true>(bank, g, ramp, frames, partLeft, partRight);
    }
    for (; g < padded; g += N) {
        if (GainsHold(bank, g, N))
            AddGroups<N, 1, false>(bank, g, ramp, frames, partLeft, partRight);
        else
            AddGroups<N, 1, true>(bank, g, ramp, frames, partLeft, partRight);
    }
    FoldLanes<N>(partLeft, partRight, frames, sumLeft, sumRight);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four lanes at once where the processor has 256-bit vectors; chosen at run
// time, so the program still runs on any x86-64.
__attribute__((target("avx2"))) void AddChunkWide(OscillatorBank& bank, const double* ramp,
                                                  int frames, double* sumLeft, double* sumRight) {
    AddChunk<4>(bank, ramp, frames, sumLeft, sumRight);
}
#else
void AddChunkWide(OscillatorBank&, const double*, int, double*, double*) {}
#endif

}  // namespace

void AddOscillatorChunk(OscillatorBank& bank, const double* ramp, int frames, double* sumLeft,
                        double* sumRight) {
    if (kWideLanes) {
        AddChunkWide(bank, ramp, frames, sumLeft, sumRight);
    } else {
        AddOscillatorChunkTwoLanes(bank, ramp, frames, sumLeft, sumRight);
    }
}

void AddOscillatorChunkTwoLanes(OscillatorBank& bank, const double* ramp, int frames,
                                double* sumLeft, double* sumRight) {
    AddChunk<2>(bank, ramp, frames, sumLeft, sumRight);
}
