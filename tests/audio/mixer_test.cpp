#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

SoundSource Source(double frequency, double amplitude) {
    return SoundSource{10, 10, frequency, amplitude, 0, 0};
}

void SetSnapshot(std::vector<SoundSource> sources, std::vector<SourceGain> gains,
                 double earLeft = 0, double earRight = 0) {
    std::lock_guard guard(audioLock);
    audioSnapshot = AudioSnapshot{};
    audioSnapshot.sources = std::move(sources);
    audioSnapshot.gains = std::move(gains);
    audioSnapshot.earLeft = earLeft;
    audioSnapshot.earRight = earRight;
}

std::vector<std::int16_t> Mix(int frames = kAudioBlockFrames) {
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    MixBlock(out.data(), frames, kAudioSampleRate);
    return out;
}

// The mixer written plainly from its rules, frame by frame with two sine
// evaluations per oscillator. It keeps what the mixer keeps between blocks: the
// phases, the last block's final levels and gains, and the sources they belong
// to, which fade out for kRestartFadeFrames frames after a restart.
struct ReferenceMixer {
    std::vector<double> phases;
    double baseLeft = 0, baseRight = 0, vol = 0;
    std::vector<SourceGain> gains;
    std::vector<SoundSource> sources;

    static double Ramp(double prev, double next, int k, int n) {
        return prev + (next - prev) * (static_cast<double>(k + 1) / n);
    }
    static double Advance(double& phi, double frequency) {
        phi = frequency * kTwoPi * (1.0 / kAudioSampleRate) + phi;
        if (phi > kTwoPi) phi -= kTwoPi;
        return (std::sin(phi) + 0.22 * std::sin(2 * phi));
    }

    std::vector<std::int16_t> Mix(const AudioSnapshot& snap, bool resetPending, double nextVol,
                                  int frames, double* peakOut) {
        const std::size_t n = snap.sources.size();
        std::vector<SourceGain> next(n);
        for (std::size_t j = 0; j < n && j < snap.gains.size(); ++j) next[j] = snap.gains[j];
        std::vector<double> oldPhases = phases;
        if (resetPending) phases.clear();
        const bool restart = phases.size() != n;
        if (restart) phases.assign(n, 0.0);
        const int fade = restart ? std::min(kRestartFadeFrames, frames) : 0;

        std::vector<std::int16_t> out;
        double peak = 0;
        for (int k = 0; k < frames; ++k) {
            double l = Ramp(baseLeft, snap.earLeft * 1.15, k, frames);
            double r = Ramp(baseRight, snap.earRight * 1.15, k, frames);
            const double in = k < fade ? (k + 1.0) / kRestartFadeFrames : 1.0;
            for (std::size_t j = 0; j < n; ++j) {
                const double s = Advance(phases[j], snap.sources[j].frequency) *
                                 snap.sources[j].amplitude;
                const double gl = restart ? next[j].left : Ramp(gains[j].left, next[j].left, k, frames);
                const double gr = restart ? next[j].right : Ramp(gains[j].right, next[j].right, k, frames);
                l += s * gl * in;
                r += s * gr * in;
            }
            if (k < fade) {
                for (std::size_t j = 0; j < sources.size(); ++j) {
                    const double s = Advance(oldPhases[j], sources[j].frequency) * sources[j].amplitude;
                    l += s * gains[j].left * (1 - in);
                    r += s * gains[j].right * (1 - in);
                }
            }
            const double v = Ramp(vol, nextVol, k, frames);
            for (double* x : {&l, &r}) {
                *x *= v;
                *x = *x > 1 ? 1 : *x < -1 ? -1 : (1.5 - 0.5 * *x * *x) * *x;
                *x *= 30000;
                peak = std::max(peak, std::fabs(*x));
            }
            out.push_back(static_cast<std::int16_t>(std::clamp(l, -32760.0, 32760.0)));
            out.push_back(static_cast<std::int16_t>(std::clamp(r, -32760.0, 32760.0)));
        }
        baseLeft = snap.earLeft * 1.15;
        baseRight = snap.earRight * 1.15;
        vol = nextVol;
        gains = next;
        sources = snap.sources;
        *peakOut = peak / 32760;
        return out;
    }
};

// Phases of fresh oscillators after `frames` frames.
std::vector<double> FreshPhases(const std::vector<SoundSource>& sources, int frames) {
    std::vector<double> phases(sources.size(), 0.0);
    for (std::size_t j = 0; j < sources.size(); ++j) {
        for (int k = 0; k < frames; ++k) {
            phases[j] = sources[j].frequency * kTwoPi * (1.0 / kAudioSampleRate) + phases[j];
            if (phases[j] > kTwoPi) phases[j] -= kTwoPi;
        }
    }
    return phases;
}

class MixBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAudioState();
        phaseResetPending.store(false);
        volume.store(1.0);
    }
    void TearDown() override { ResetAudioState(); }
};

// Random scenes of up to 300 loud sources played block after block while they
// change as a user changes them: gains move (the listener walks), volume moves,
// mute toggles, sources come and go, scenes reload, tones are retuned; blocks of
// lengths that do not divide into the mixer's chunks or the fade. Every sample
// is within one 16-bit step of the plain mix and the phases agree exactly.
TEST_F(MixBlockTest, MatchesThePlainMixOfTheRulesWithinOneStep) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> freq(20, 1600), amp(0, 1.2), unit(0, 1),
        ear(-0.6, 0.6);
    std::uniform_int_distribution<int> event(0, 8);
    ReferenceMixer ref;
    std::vector<SoundSource> sources;
    std::vector<SourceGain> gains;
    double earLeft = 0, earRight = 0, vol = 1.0;
    bool mute = false;
    auto addSources = [&](int count) {
        for (int j = 0; j < count; ++j) {
            sources.push_back(Source(freq(rng), amp(rng)));
            gains.push_back({0.4 * unit(rng), 0.4 * unit(rng)});
        }
    };
    addSources(3);
    int worst = 0;
    int restarts = 0;
    const int lengths[] = {kAudioBlockFrames, kAudioBlockFrames, 1000, 7, 300, 239};
    for (int block = 0; block < 80; ++block) {
        bool reset = false;
        switch (event(rng)) {
            case 0: for (SourceGain& g : gains) g = {0.4 * unit(rng), 0.4 * unit(rng)}; break;
            case 1: vol = unit(rng); break;
            case 2: mute = !mute; break;
            case 3: addSources(1 + static_cast<int>(unit(rng) * (block % 20 == 3 ? 300 : 4))); break;
            case 4:
                if (!sources.empty()) {
                    const auto at = static_cast<std::ptrdiff_t>(unit(rng) * (sources.size() - 1));
                    sources.erase(sources.begin() + at);
                    gains.erase(gains.begin() + at);
                }
                break;
            case 5: reset = true; break;
            case 6:
                for (SoundSource& src : sources) src.frequency = freq(rng);
                break;
            case 7: earLeft = ear(rng), earRight = ear(rng); break;
            default: break;
        }
        // Loud scenes stay below the soft clip's knee most of the time.
        const double scale = 1.0 / std::max(1.0, std::sqrt(static_cast<double>(sources.size())));
        std::vector<SourceGain> scaled = gains;
        for (SourceGain& g : scaled) g = {g.left * scale, g.right * scale};
        if (block % 13 == 5 && !scaled.empty()) scaled.pop_back();  // one source unheard
        SetSnapshot(sources, scaled, earLeft, earRight);
        volume.store(vol);
        muted.store(mute);
        if (reset) RequestPhaseReset();
        const int frames = lengths[block % std::size(lengths)];
        restarts += (reset || ref.phases.size() != sources.size()) ? 1 : 0;

        double refPeak = 0;
        const auto expected = ref.Mix(CopyAudioSnapshot(), reset, mute ? 0.0 : vol, frames, &refPeak);
        const auto got = Mix(frames);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            worst = std::max(worst, std::abs(got[i] - expected[i]));
        }
        ASSERT_EQ(oscillatorPhases, ref.phases) << "block " << block;
        EXPECT_NEAR(peakLevel.load(), refPeak, 1.0 / 32760) << "block " << block;
    }
    EXPECT_LE(worst, 1);
    EXPECT_GE(restarts, 10);
}

TEST_F(MixBlockTest, MutedOrVolumeZeroGivesSilenceWhileOscillatorsAdvance) {
    const std::vector<SoundSource> sources{Source(440, 1), Source(1250, 0.5)};
    const std::vector<SourceGain> gains{{0.6, 0.4}, {0.3, 0.7}};
    struct Case {
        bool mute;
        double vol;
    };
    for (Case c : {Case{true, 1.0}, Case{false, 0.0}}) {
        ResetMixer();
        SetSnapshot(sources, gains, 0.4, -0.4);
        muted.store(c.mute);
        volume.store(c.vol);
        peakLevel.store(0.5);
        for (int block = 1; block <= 3; ++block) {
            const auto out = Mix();
            EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0));
            EXPECT_EQ(peakLevel.load(), 0.0);
            EXPECT_EQ(oscillatorPhases, FreshPhases(sources, block * kAudioBlockFrames));
        }
    }
}

// The level ramps to a new ear value over one block; the block after holds it.
TEST_F(MixBlockTest, NoSourcesGivesTheSoftClippedEarLevelInEveryFrameOnceRampedTo) {
    struct Case {
        double ear;
        std::int16_t sample;
    };
    auto level = [](double x) { return (1.5 - 0.5 * x * x) * x * 30000; };
    const Case cases[] = {
        {0.5, static_cast<std::int16_t>(level(0.575))},  // about 0.767 of 30000
        {-0.5, static_cast<std::int16_t>(-level(0.575))},
        {2.0, 30000},  // past the knee: the hard limit
        {-2.0, -30000},
        {0.0, 0},
    };
    for (const Case& c : cases) {
        SetSnapshot({}, {}, c.ear, -c.ear);
        const auto ramped = Mix();
        ASSERT_EQ(ramped[2 * kAudioBlockFrames - 2], c.sample) << "the last frame has the new value";
        const auto out = Mix();
        for (int k = 0; k < kAudioBlockFrames; ++k) {
            ASSERT_EQ(out[2 * k], c.sample) << c.ear;
            ASSERT_EQ(out[2 * k + 1], -c.sample) << c.ear;
        }
        EXPECT_NEAR(peakLevel.load(), std::fabs(level(std::clamp(c.ear * 1.15, -1.0, 1.0))) / 32760,
                    1e-12);
    }
    SetSnapshot({}, {}, 0.5, 0.5);
    Mix();  // ramps up to the level
    const auto out = Mix();
    EXPECT_EQ(out[0], 23023);
    EXPECT_NEAR(peakLevel.load(), 0.703, 0.001);
}

TEST_F(MixBlockTest, SourceCountChangeRestartsEveryOscillatorAndFrequencyChangeNone) {
    std::vector<SoundSource> sources{Source(300, 0.5), Source(500, 0.5)};
    SetSnapshot(sources, {{0.5, 0.5}, {0.5, 0.5}});
    Mix();
    Mix();
    ASSERT_EQ(oscillatorPhases, FreshPhases(sources, 2 * kAudioBlockFrames));

    // Same count, new frequency and amplitude: both tones continue.
    std::vector<double> expected = oscillatorPhases;
    sources[0].frequency = 700;
    sources[1].amplitude = 0.1;
    SetSnapshot(sources, {{0.5, 0.5}, {0.5, 0.5}});
    Mix();
    const std::vector<double> advanced = FreshPhases(sources, kAudioBlockFrames);
    for (std::size_t j = 0; j < sources.size(); ++j) {
        EXPECT_NE(oscillatorPhases[j], advanced[j]);
        double phi = expected[j];
        for (int k = 0; k < kAudioBlockFrames; ++k) {
            phi = sources[j].frequency * kTwoPi * (1.0 / kAudioSampleRate) + phi;
            if (phi > kTwoPi) phi -= kTwoPi;
        }
        EXPECT_EQ(oscillatorPhases[j], phi);
    }

    // A third source: all three start again from phase 0.
    sources.push_back(Source(900, 0.5));
    SetSnapshot(sources, {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}});
    Mix();
    EXPECT_EQ(oscillatorPhases, FreshPhases(sources, kAudioBlockFrames));
}

TEST_F(MixBlockTest, PendingResetRestartsOscillatorsOnceEvenWithTheSameCount) {
    const std::vector<SoundSource> sources{Source(300, 0.5), Source(500, 0.5)};
    SetSnapshot(sources, {{0.5, 0.5}, {0.5, 0.5}});
    Mix();
    Mix();
    RequestPhaseReset();
    Mix();
    EXPECT_FALSE(phaseResetPending.load());
    EXPECT_EQ(oscillatorPhases, FreshPhases(sources, kAudioBlockFrames));
    Mix();
    EXPECT_EQ(oscillatorPhases, FreshPhases(sources, 2 * kAudioBlockFrames));

    // With no sources the reset leaves the phases empty.
    SetSnapshot({}, {});
    RequestPhaseReset();
    Mix();
    EXPECT_TRUE(oscillatorPhases.empty());
}

TEST_F(MixBlockTest, NonPositiveFrameCountWritesNothingAndStoresZeroPeak) {
    SetSnapshot({Source(440, 1)}, {{0.5, 0.5}}, 0.5, 0.5);
    for (int frames : {0, -1, -1024}) {
        std::vector<std::int16_t> out(8, 0x7777);
        peakLevel.store(0.5);
        MixBlock(out.data(), frames, kAudioSampleRate);
        EXPECT_EQ(out, std::vector<std::int16_t>(8, 0x7777)) << frames;
        EXPECT_EQ(peakLevel.load(), 0.0) << frames;
    }
}

TEST_F(MixBlockTest, SourcesBeyondTheGainsAreSilentButAdvance) {
    const SoundSource heard = Source(440, 0.8);
    const SoundSource extra = Source(1000, 1.0);
    SetSnapshot({heard}, {{0.7, 0.2}});
    const auto alone = Mix();

    ResetMixer();
    SetSnapshot({heard, extra}, {{0.7, 0.2}});
    const auto withExtra = Mix();
    EXPECT_EQ(withExtra, alone);
    EXPECT_EQ(oscillatorPhases, FreshPhases({heard, extra}, kAudioBlockFrames));
}

}  // namespace
