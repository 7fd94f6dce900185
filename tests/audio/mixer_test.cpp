#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "audio/mixer.h"
#include "audio/snapshot.h"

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

// The block computed frame by frame with two sine evaluations per oscillator,
// step for step as the mixer is described; phases are advanced in place.
std::vector<std::int16_t> ReferenceMix(const AudioSnapshot& snap, std::vector<double>& phases,
                                       int frames, double vol, double* peakOut) {
    if (phases.size() != snap.sources.size()) phases.assign(snap.sources.size(), 0.0);
    const double inc = 1.0 / kAudioSampleRate;
    std::vector<std::int16_t> out;
    double peak = 0;
    for (int k = 0; k < frames; ++k) {
        double l = snap.earLeft * 1.15;
        double r = snap.earRight * 1.15;
        for (std::size_t j = 0; j < snap.sources.size(); ++j) {
            double phi = snap.sources[j].frequency * kTwoPi * inc + phases[j];
            if (phi > kTwoPi) phi -= kTwoPi;
            phases[j] = phi;
            const double s = (std::sin(phi) + 0.22 * std::sin(2 * phi)) * snap.sources[j].amplitude;
            if (j < snap.gains.size()) {
                l += s * snap.gains[j].left;
                r += s * snap.gains[j].right;
            }
        }
        for (double* x : {&l, &r}) {
            *x *= vol;
            *x = *x > 1 ? 1 : *x < -1 ? -1 : (1.5 - 0.5 * *x * *x) * *x;
            *x *= 30000;
            peak = std::max(peak, std::fabs(*x));
        }
        out.push_back(static_cast<std::int16_t>(std::clamp(l, -32760.0, 32760.0)));
        out.push_back(static_cast<std::int16_t>(std::clamp(r, -32760.0, 32760.0)));
    }
    *peakOut = peak / 32760;
    return out;
}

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

// Random scenes of up to 300 loud sources, over several blocks whose lengths
// do not divide evenly into the mixer's chunks: every sample is within one
// 16-bit step of the frame-by-frame two-sine mix, and the phases agree exactly.
TEST_F(MixBlockTest, MatchesTheFrameByFrameTwoSineMixWithinOneStep) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> freq(20, 1600), amp(0, 1.2), gain(0, 0.4),
        ear(-0.6, 0.6);
    std::vector<double> refPhases;
    int worst = 0;
    for (int count : {1, 2, 5, 40, 300}) {
        std::vector<SoundSource> sources;
        std::vector<SourceGain> gains;
        for (int j = 0; j < count; ++j) {
            sources.push_back(Source(freq(rng), amp(rng)));
            gains.push_back({gain(rng) / std::sqrt(count), gain(rng) / std::sqrt(count)});
        }
        SetSnapshot(sources, gains, ear(rng), ear(rng));
        const AudioSnapshot snap = CopyAudioSnapshot();
        for (int frames : {kAudioBlockFrames, 1000, 7}) {
            double refPeak = 0;
            const auto expected = ReferenceMix(snap, refPhases, frames, 1.0, &refPeak);
            const auto got = Mix(frames);
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                worst = std::max(worst, std::abs(got[i] - expected[i]));
            }
            EXPECT_EQ(oscillatorPhases, refPhases) << count << " sources, " << frames;
            EXPECT_NEAR(peakLevel.load(), refPeak, 1.0 / 32760);
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(MixBlockTest, MutedOrVolumeZeroGivesSilenceWhileOscillatorsAdvance) {
    const std::vector<SoundSource> sources{Source(440, 1), Source(1250, 0.5)};
    const std::vector<SourceGain> gains{{0.6, 0.4}, {0.3, 0.7}};
    struct Case {
        bool mute;
        double vol;
    };
    for (Case c : {Case{true, 1.0}, Case{false, 0.0}}) {
        oscillatorPhases.clear();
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

TEST_F(MixBlockTest, NoSourcesGivesTheSoftClippedEarLevelInEveryFrame) {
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
        const auto out = Mix();
        for (int k = 0; k < kAudioBlockFrames; ++k) {
            ASSERT_EQ(out[2 * k], c.sample) << c.ear;
            ASSERT_EQ(out[2 * k + 1], -c.sample) << c.ear;
        }
        EXPECT_NEAR(peakLevel.load(), std::fabs(level(std::clamp(c.ear * 1.15, -1.0, 1.0))) / 32760,
                    1e-12);
    }
    SetSnapshot({}, {}, 0.5, 0.5);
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

    oscillatorPhases.clear();
    SetSnapshot({heard, extra}, {{0.7, 0.2}});
    const auto withExtra = Mix();
    EXPECT_EQ(withExtra, alone);
    EXPECT_EQ(oscillatorPhases, FreshPhases({heard, extra}, kAudioBlockFrames));
}

}  // namespace
