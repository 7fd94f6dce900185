#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "audio/limiter.h"
#include "audio/oscillator_bank.h"
#include "audio/snapshot.h"
#include "audio/state.h"
#include "audio/wave_tones.h"

namespace {

constexpr double kOutputScale = 30000.0;
constexpr double kSampleLimit = 32760.0;

MixerState& State() {
    MixerState& state = audioState.mixer;
    if (!state.reserved) {
        state.reserved = true;
        ReserveOscillators(state.current, kMaxSources);
        ReserveOscillators(state.fading, kMaxSources);
        state.gains.reserve(kMaxSources);
        state.snap.sources.reserve(kMaxSources);
        state.snap.gains.reserve(kMaxSources);
        state.snap.tones.reserve(kMaxSources);
        // The tones of one block and those of the last that leave in it.
        ReserveWaveTones(state.waves, 2 * kMaxSources);
        ReserveWaveTones(state.wavesNext, 2 * kMaxSources);
        oscillatorPhases.reserve(kMaxSources);
    }
    return state;
}

double SoftClip(double x) {
    if (x > 1.0) return 1.0;
    if (x < -1.0) return -1.0;
    return (1.5 - 0.5 * x * x) * x;
}

// A level at frame k of n: prev + (next - prev) * ((k + 1) / n), so the last
// frame has exactly the new value.
double Ramp(double prev, double next, int k, int n) {
    return prev + (next - prev) * (static_cast<double>(k + 1) / n);
}

SourceGain GainOf(const AudioSnapshot& snap, std::size_t j) {
    return j < snap.gains.size() ? snap.gains[j] : SourceGain{};  // no gain: silent
}

}  // namespace

double EarLevel(double earValue, double swellScale) {
    return 1.0 + kEarSwellDepth * std::tanh(earValue / swellScale);
}

namespace {

// The restart: the last block's oscillators become the fading set, with their
// phases running on and their final gains fading to nothing; the new set starts
// at phase 0 and fades in with its new gains.
void Restart(MixerState& m, int n, int sampleRate) {
    std::swap(m.current, m.fading);
    for (int j = 0; j < m.fading.count; ++j) {
        const SourceGain g = j < static_cast<int>(m.gains.size()) ? m.gains[j] : SourceGain{};
        m.fading.fromLeft[j] = g.left;
        m.fading.fromRight[j] = g.right;
        m.fading.deltaLeft[j] = -g.left;
        m.fading.deltaRight[j] = -g.right;
    }
    ResizeOscillators(m.current, n);
    for (int j = 0; j < n; ++j) {
        const SoundSource& src = m.snap.sources[j];
        TuneOscillator(m.current, j, src.frequency, src.amplitude, sampleRate);
        const SourceGain g = GainOf(m.snap, j);
        m.current.deltaLeft[j] = g.left;
        m.current.deltaRight[j] = g.right;
    }
    oscillatorPhases.assign(n, 0.0);
}

// Same oscillators as the last block: each continues its phase (with its new
// frequency and amplitude) and its gains ramp from the last block's.
void Continue(MixerState& m, int n, int sampleRate) {
    m.fading.count = 0;
    const bool ramps = static_cast<int>(m.gains.size()) == n;
    for (int j = 0; j < n; ++j) {
        const SoundSource& src = m.snap.sources[j];
        TuneOscillator(m.current, j, src.frequency, src.amplitude, sampleRate);
        m.current.phase[j] = oscillatorPhases[j];
        const SourceGain next = GainOf(m.snap, j);
        const SourceGain prev = ramps ? m.gains[j] : next;
        m.current.fromLeft[j] = prev.left;
        m.current.fromRight[j] = prev.right;
        m.current.deltaLeft[j] = next.left - prev.left;
        m.current.deltaRight[j] = next.right - prev.right;
    }
}

}  // namespace

void ResetMixer() {
    MixerState& m = State();
    oscillatorPhases.clear();
    phaseResetPending.store(false);
    ResizeOscillators(m.current, 0);
    ResizeOscillators(m.fading, 0);
    m.gains.clear();
    m.levelLeft = m.levelRight = 1;
    m.volume = 0;
    ClearWaveTones(m.waves);
    m.limiter = Limiter{};
}

void MixBlock(std::int16_t* frames, int frameCount, int sampleRate) {
    MixerState& m = State();
    CopyAudioSnapshotInto(m.snap);

    // A scene load restarts every oscillator even when the count stays the same,
    // none at all included: the last block's set must fade out all the same.
    const bool resetRequested = phaseResetPending.exchange(false);
    // The two ways of hearing are mixed apart. Out of Paths its oscillators fall
    // silent as when the sources go (the last set fading out), and back in Paths
    // they start again; the Waves tones fade in and out over a block.
    const bool paths = m.snap.hearing == Hearing::Paths;
    const int n = paths ? static_cast<int>(m.snap.sources.size()) : 0;
    const bool restart = resetRequested || static_cast<int>(oscillatorPhases.size()) != n;
    if (restart) {
        Restart(m, n, sampleRate);
    } else {
        Continue(m, n, sampleRate);
    }

    static const std::vector<HeardTone> kNoTones;
    AimWaveTones(m.waves, m.wavesNext, paths ? kNoTones : m.snap.tones, sampleRate);

    const double vol = muted.load() ? 0.0 : volume.load();
    const double levelLeft = EarLevel(m.snap.earLeft, m.snap.swellScale);
    const double levelRight = EarLevel(m.snap.earRight, m.snap.swellScale);
    const int fadeFrames = restart ? std::min(kRestartFadeFrames, frameCount) : 0;
    double peak = 0.0;

    double sumLeft[kChunkFrames];
    double sumRight[kChunkFrames];
    double ramp[kChunkFrames];
    double wavesLeft[kChunkFrames];
    double wavesRight[kChunkFrames];
    for (int start = 0; start < frameCount; start += kChunkFrames) {
        const int count = std::min(kChunkFrames, frameCount - start);
        std::fill_n(sumLeft, count, 0.0);
        std::fill_n(sumRight, count, 0.0);

        // The current set's gains: ramped across the block, or after a restart
        // weighted in by (k + 1) / 240.
        for (int i = 0; i < count; ++i) {
            const int k = start + i;
            ramp[i] = restart ? std::min(1.0, static_cast<double>(k + 1) / kRestartFadeFrames)
                              : static_cast<double>(k + 1) / frameCount;
        }
        AddOscillatorChunk(m.current, ramp, count, sumLeft, sumRight);

        // The fading set's gains: weighted out by 1 - (k + 1) / 240.
        const int fading = std::min(count, fadeFrames - start);
        if (fading > 0 && m.fading.count > 0) {
            for (int i = 0; i < fading; ++i) {
                ramp[i] = static_cast<double>(start + i + 1) / kRestartFadeFrames;
            }
            AddOscillatorChunk(m.fading, ramp, fading, sumLeft, sumRight);
        }

        // The Waves tones, their coefficients ramped across the block.
        const bool waves = m.waves.count > 0;
        if (waves) {
            std::fill_n(wavesLeft, count, 0.0);
            std::fill_n(wavesRight, count, 0.0);
            for (int i = 0; i < count; ++i) ramp[i] = static_cast<double>(start + i + 1) / frameCount;
            AddWaveToneChunk(m.waves, ramp, count, wavesLeft, wavesRight);
        }

        for (int i = 0; i < count; ++i) {
            const int k = start + i;
            const double ll = Ramp(m.levelLeft, levelLeft, k, frameCount);
            const double lr = Ramp(m.levelRight, levelRight, k, frameCount);
            const double v = Ramp(m.volume, vol, k, frameCount);
            // The field's swell is Paths' alone.
            double left = sumLeft[i] * ll, right = sumRight[i] * lr;
            if (waves) left += wavesLeft[i], right += wavesRight[i];
            sumLeft[i] = left * v;
            sumRight[i] = right * v;
        }
        LimitChunk(m.limiter, sumLeft, sumRight, count, sampleRate);

        std::int16_t* out = frames + 2 * static_cast<std::ptrdiff_t>(start);
        for (int i = 0; i < count; ++i) {
            const double l = SoftClip(sumLeft[i]) * kOutputScale;
            const double r = SoftClip(sumRight[i]) * kOutputScale;
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
            out[2 * i] = static_cast<std::int16_t>(std::clamp(l, -kSampleLimit, kSampleLimit));
            out[2 * i + 1] =
                static_cast<std::int16_t>(std::clamp(r, -kSampleLimit, kSampleLimit));
        }
    }

    // This block's final values are where the next one ramps from.
    std::copy_n(m.current.phase.begin(), n, oscillatorPhases.begin());
    m.fading.count = 0;
    EndWaveToneBlock(m.waves);
    m.levelLeft = levelLeft;
    m.levelRight = levelRight;
    m.volume = vol;
    m.gains.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) m.gains[j] = GainOf(m.snap, j);

    peakLevel.store(peak / kSampleLimit);
}
