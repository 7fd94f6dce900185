/*
 * Plays tones sorted by frequency, turning one sine and cosine pair per tone and weighting it, and
 * its double angle, with ramping coefficients for each ear. For each block AimWaveTones merges the
 * playing tones with the wanted ones, AddWaveToneChunk adds the sound chunk by chunk, and
 * EndWaveToneBlock then makes the ramps' ends the next block's starts. The arrays run in parallel,
 * one index a tone, and the lanes that pad the last group must stay silent because chunks are
 * computed over whole groups.
 */
#include "audio/wave_tones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/oscillator_bank.h"
#include "audio/vector_lanes.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHarmonicWeight = 0.22;  // the octave's share, as in the Paths tones

// Rounds up to whole groups: with 4 lanes, 5 tones take 8. kOscillatorLanes must be a multiple of
// each group width used below, or the last group would run past the padding.
int Padded(int count) {
    return (count + kOscillatorLanes - 1) / kOscillatorLanes * kOscillatorLanes;
}

// The four coefficients of one ear for a heard amplitude z = re + i im:
// |z| (sin(x + a) + w sin(2x + 2a)) with a = arg z is
// re sin x + im cos x + w (re^2 - im^2) / |z| sin 2x + w 2 re im / |z| cos 2x.
void EarCoefficients(double re, double im, double* out) {
    const double size = std::hypot(re, im);
    out[0] = re;
    out[1] = im;
    // The guard avoids dividing by zero for a silent ear. For z = 3 + 4i the size is 5 and the
    // octave's pair is -0.308 and 1.056, whose length 1.1 is 0.22 of 5.
    out[2] = size > 0 ? kHarmonicWeight * (re * re - im * im) / size : 0.0;
    out[3] = size > 0 ? kHarmonicWeight * 2.0 * re * im / size : 0.0;
}

// Entries 0 to 3 are the left ear, 4 to 7 the right. The lane's from values must already be set,
// by CopyTone or NewTone, since delta is measured from them.
void SetAim(WaveToneBank& b, int j, const HeardTone& tone) {
    double aim[8];
    EarCoefficients(tone.leftRe, tone.leftIm, aim);
    EarCoefficients(tone.rightRe, tone.rightIm, aim + 4);
    for (int c = 0; c < 8; ++c) b.delta[c][j] = aim[c] - b.from[c][j];
}

// Keeps the phase, so a tone that goes on does so without a jump. The delta and leaving entries
// are not copied; the caller sets them.
void CopyTone(const WaveToneBank& from, int i, WaveToneBank& to, int j) {
    to.frequency[j] = from.frequency[i];
    to.phase[j] = from.phase[i];
    to.step[j] = from.step[i];
    to.cosStep[j] = from.cosStep[i];
    to.sinStep[j] = from.sinStep[i];
    for (int c = 0; c < 8; ++c) to.from[c][j] = from.from[c][i];
}

void NewTone(WaveToneBank& b, int j, double frequency, double sampleRate) {
    b.frequency[j] = frequency;
    b.phase[j] = 0.0;
    // Radians per frame: 440 Hz at 48000 frames a second gives about 0.0576.
    b.step[j] = frequency * kTwoPi * (1.0 / sampleRate);
    b.cosStep[j] = std::cos(b.step[j]);
    b.sinStep[j] = std::sin(b.step[j]);
    for (int c = 0; c < 8; ++c) b.from[c][j] = 0.0;
}

// Lanes past the count up to the group's end play nothing.
void SilenceTail(WaveToneBank& b) {
    // Without this, a lane left over from a longer bank would sound again. Cosine 1 and sine 0
    // make the lane's rotation stand still.
    for (int j = b.count; j < Padded(b.count); ++j) {
        b.frequency[j] = b.phase[j] = b.step[j] = b.sinStep[j] = 0.0;
        b.cosStep[j] = 1.0;
        for (int c = 0; c < 8; ++c) b.from[c][j] = b.delta[c][j] = 0.0;
        b.leaving[j] = 0;
    }
}

}  // namespace

void ReserveWaveTones(WaveToneBank& bank, int capacity) {
    const auto n = static_cast<std::size_t>(Padded(capacity));
    for (std::vector<double>* v : {&bank.frequency, &bank.phase, &bank.step, &bank.sinStep}) v->assign(n, 0.0);
    bank.cosStep.assign(n, 1.0);
    for (int c = 0; c < 8; ++c) {
        bank.from[c].assign(n, 0.0);
        bank.delta[c].assign(n, 0.0);
    }
    bank.leaving.assign(n, 0);
    bank.count = 0;
}

void AimWaveTones(WaveToneBank& bank, WaveToneBank& next, const std::vector<HeardTone>& tones,
                  double sampleRate) {
    const int capacity = static_cast<int>(bank.frequency.size());
    int i = 0, j = 0, n = 0;
    const int have = bank.count, want = static_cast<int>(tones.size());
    // Merges two sorted lists: a bank of 100 and 200 Hz with wanted tones of 200 and 300 fades out
    // 100, carries on 200 and starts 300. At capacity the loop stops before writing past the
    // arrays, so the highest frequencies are the ones left out.
    while ((i < have || j < want) && n < capacity) {
        // Only exactly equal frequencies count as the same tone; then both flags are true and one
        // lane uses up an entry of each list.
        const bool fromBank = i < have && (j >= want || bank.frequency[i] <= tones[j].frequency);
        const bool fromTones = j < want && (i >= have || tones[j].frequency <= bank.frequency[i]);
        if (fromBank) CopyTone(bank, i++, next, n);
        else NewTone(next, n, tones[j].frequency, sampleRate);
        if (fromTones) {
            SetAim(next, n, tones[j++]);
            next.leaving[n] = 0;
        } else {
            SetAim(next, n, HeardTone{});
            next.leaving[n] = 1;
        }
        ++n;
    }
    next.count = n;
    SilenceTail(next);
    // The swap exchanges the vectors' storage without allocating. The old set left in next is
    // overwritten by the following merge.
    std::swap(bank, next);
}

void EndWaveToneBlock(WaveToneBank& b) {
    int n = 0;
    // Compacts in place: n never passes j, so no lane is overwritten before it is read, and the
    // order by frequency is kept.
    for (int j = 0; j < b.count; ++j) {
        if (b.leaving[j]) continue;
        b.frequency[n] = b.frequency[j];
        b.phase[n] = b.phase[j];
        b.step[n] = b.step[j];
        b.cosStep[n] = b.cosStep[j];
        b.sinStep[n] = b.sinStep[j];
        for (int c = 0; c < 8; ++c) {
            // A coefficient that went from 0.2 with delta 0.3 starts the next block at 0.5. With
            // delta cleared, it holds that level until aimed again.
            b.from[c][n] = b.from[c][j] + b.delta[c][j];
            b.delta[c][n] = 0.0;
        }
        b.leaving[n] = 0;
        ++n;
    }
    b.count = n;
    SilenceTail(b);
}

void ClearWaveTones(WaveToneBank& bank) {
    bank.count = 0;
    SilenceTail(bank);
}

namespace {

// One lane group over the chunk, its sums kept per lane and folded once.
template <int N>
[[gnu::always_inline]] inline void AddGroup(WaveToneBank& b, int g, const double* ramp, int frames,
                                            typename Lanes<N>::Values* partLeft,
                                            typename Lanes<N>::Values* partRight) {
    using V = typename Lanes<N>::Values;
    V phi, step, cs, sn, from[8], delta[8], s, c;
    // Loaded with memcpy because the vectors' doubles need not be aligned for V.
    std::memcpy(&phi, &b.phase[g], sizeof(V));
    std::memcpy(&step, &b.step[g], sizeof(V));
    std::memcpy(&cs, &b.cosStep[g], sizeof(V));
    std::memcpy(&sn, &b.sinStep[g], sizeof(V));
    for (int k = 0; k < 8; ++k) {
        std::memcpy(&from[k], &b.from[k][g], sizeof(V));
        std::memcpy(&delta[k], &b.delta[k][g], sizeof(V));
    }
    // The rotation starts from the exact sine and cosine of the phase.
    for (int lane = 0; lane < N; ++lane) {
        s[lane] = std::sin(phi[lane]);
        c[lane] = std::cos(phi[lane]);
    }
    const V twoPi = V{} + kTwoPi;
    // Each frame turns s and c by one step instead of calling sin and cos. The rounding error this
    // gathers lasts one chunk at most, since the next call starts again from the stored phase.
    for (int k = 0; k < frames; ++k) {
        const double r = ramp[k];
        const V advanced = step + phi;
        // One subtraction is enough while a step is below a full turn: 6.2 + 0.5 becomes about
        // 0.417.
        phi = advanced > twoPi ? advanced - twoPi : advanced;
        // The new sine waits in s1 because the cosine's line still needs the old one.
        const V s1 = s * cs + c * sn;
        c = c * cs - s * sn;
        s = s1;
        // The double-angle identities give the octave without a second oscillator.
        const V s2 = 2.0 * (s * c);
        const V c2 = c * c - s * s;
        partLeft[k] += (from[0] + delta[0] * r) * s + (from[1] + delta[1] * r) * c +
                       (from[2] + delta[2] * r) * s2 + (from[3] + delta[3] * r) * c2;
        partRight[k] += (from[4] + delta[4] * r) * s + (from[5] + delta[5] * r) * c +
                        (from[6] + delta[6] * r) * s2 + (from[7] + delta[7] * r) * c2;
    }
    // Only the phase is written back. The coefficients stay at the block's start values, so every
    // chunk of a block shares them and its ramp values carry the position: at 0.5, from 0.2 and
    // delta 0.3 give 0.35.
    std::memcpy(&b.phase[g], &phi, sizeof(V));
}

template <int N>
[[gnu::always_inline]] inline void AddChunk(WaveToneBank& b, const double* ramp, int frames,
                                            double* sumLeft, double* sumRight) {
    using V = typename Lanes<N>::Values;
    // Fixed arrays on the stack, so frames must not exceed kChunkFrames.
    V partLeft[kChunkFrames], partRight[kChunkFrames];
    const V zero = {};
    for (int k = 0; k < frames; ++k) partLeft[k] = partRight[k] = zero;
    const int padded = Padded(b.count);
    for (int g = 0; g < padded; g += N) AddGroup<N>(b, g, ramp, frames, partLeft, partRight);
    FoldLanes<N>(partLeft, partRight, frames, sumLeft, sumRight);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four lanes where the processor has 256-bit vectors, chosen at run time.
__attribute__((target("avx2"))) void AddChunkWide(WaveToneBank& b, const double* ramp, int frames,
                                                  double* sumLeft, double* sumRight) {
    // The templates are always inlined, so their four-lane form is compiled with this function's
    // AVX2 target and runs only where kWideLanes found support.
    AddChunk<4>(b, ramp, frames, sumLeft, sumRight);
}
#else
// Lets the call below compile on other targets, where kWideLanes is constant false and this is not
// reached.
void AddChunkWide(WaveToneBank&, const double*, int, double*, double*) {}
#endif

}  // namespace

void AddWaveToneChunk(WaveToneBank& bank, const double* ramp, int frames, double* sumLeft,
                      double* sumRight) {
    if (bank.count == 0) return;
    if (kWideLanes)
        AddChunkWide(bank, ramp, frames, sumLeft, sumRight);
    else
        AddChunk<2>(bank, ramp, frames, sumLeft, sumRight);
}
