#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/limiter.h"
#include "audio/mixer.h"
#include "audio/snapshot.h"
#include "audio/state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The scale of the field's swell the snapshots below carry.
constexpr double kSwellScale = 0.12;

SoundSource Source(double frequency, double amplitude) {
    return SoundSource{10, 10, frequency, amplitude, 0, 0};
}

void SetSnapshot(std::vector<SoundSource> sources, std::vector<SourceGain> gains,
                 double earLeft = 0, double earRight = 0) {
    std::lock_guard guard(audioLock);
    audioSnapshot = AudioSnapshot{};
    audioSnapshot.hearing = Hearing::Paths;
    audioSnapshot.swellScale = kSwellScale;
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
// to, which fade out for kRestartFadeFrames frames after a restart. The limiter
// (tested on its own) takes each frame before the soft clip.
struct ReferenceMixer {
    std::vector<double> phases;
    Limiter limiter;
    double levelLeft = 1, levelRight = 1, vol = 0;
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
    // The field at an ear swells or dips that ear's tones, by at most half.
    static double Level(double ear, double scale) { return 1 + 0.5 * std::tanh(ear / scale); }

    std::vector<std::int16_t> Mix(const AudioSnapshot& snap, bool resetPending, double nextVol,
                                  int frames, double* peakOut) {
        const std::size_t n = snap.sources.size();
        std::vector<SourceGain> next(n);
        for (std::size_t j = 0; j < n && j < snap.gains.size(); ++j) next[j] = snap.gains[j];
        std::vector<double> oldPhases = phases;
        const bool restart = resetPending || phases.size() != n;
        if (restart) phases.assign(n, 0.0);
        const int fade = restart ? std::min(kRestartFadeFrames, frames) : 0;
        const double nextLeft = Level(snap.earLeft, snap.swellScale);
        const double nextRight = Level(snap.earRight, snap.swellScale);

        std::vector<std::int16_t> out;
        double peak = 0;
        for (int k = 0; k < frames; ++k) {
            double l = 0, r = 0;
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
            l *= Ramp(levelLeft, nextLeft, k, frames);
            r *= Ramp(levelRight, nextRight, k, frames);
            const double v = Ramp(vol, nextVol, k, frames);
            l *= v;
            r *= v;
            LimitChunk(limiter, &l, &r, 1, kAudioSampleRate);
            for (double* x : {&l, &r}) {
                *x = *x > 1 ? 1 : *x < -1 ? -1 : (1.5 - 0.5 * *x * *x) * *x;
                *x *= 30000;
                peak = std::max(peak, std::fabs(*x));
            }
            out.push_back(static_cast<std::int16_t>(std::clamp(l, -32760.0, 32760.0)));
            out.push_back(static_cast<std::int16_t>(std::clamp(r, -32760.0, 32760.0)));
        }
        levelLeft = nextLeft;
        levelRight = nextRight;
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

// Mixes one block with the mixer and with the reference from the snapshot as it
// stands, with a reset pending or not; both must agree within one 16-bit step
// and on every phase. Returns the mixer's block.
std::vector<std::int16_t> MixBoth(ReferenceMixer& ref, bool resetPending, int frames,
                                  const std::string& what) {
    double refPeak = 0;
    const double vol = muted.load() ? 0.0 : volume.load();
    const auto expected = ref.Mix(CopyAudioSnapshot(), resetPending, vol, frames, &refPeak);
    const auto got = Mix(frames);
    EXPECT_EQ(got.size(), expected.size()) << what;
    int worst = 0;
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(got[i] - expected[i]));
    }
    EXPECT_LE(worst, 1) << what;
    EXPECT_EQ(oscillatorPhases, ref.phases) << what;
    EXPECT_NEAR(peakLevel.load(), refPeak, 1.0 / 32760) << what;
    return got;
}

// Random scenes of up to 300 loud sources played block after block while they
// change as a user changes them: gains move (the listener walks), volume moves,
// mute toggles, sources come and go, all at once too, tones are retuned or
// replaced at the same count, the field at the ears moves; scene loads ask for
// a reset on their own or beside a publish, and a publish may be overtaken by
// another before the block. Blocks of lengths that do not divide into the
// mixer's chunks or the fade. Every count transition (none to none, none to
// some, some to none, the same count, another count) meets a pending reset
// and goes without one.
TEST_F(MixBlockTest, MatchesThePlainMixOfTheRulesWithinOneStep) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> freq(20, 1600), amp(0, 1.2), unit(0, 1),
        ear(-0.6, 0.6);
    std::uniform_int_distribution<int> event(0, 11), resetAt(0, 3);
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
    auto publish = [&](int block) {
        // Loud scenes stay below the soft clip's knee most of the time.
        const double scale = 1.0 / std::max(1.0, std::sqrt(static_cast<double>(sources.size())));
        std::vector<SourceGain> scaled = gains;
        for (SourceGain& g : scaled) g = {g.left * scale, g.right * scale};
        if (block % 13 == 5 && !scaled.empty()) scaled.pop_back();  // one source unheard
        SetSnapshot(sources, scaled, earLeft, earRight);
    };
    addSources(3);
    publish(0);
    std::set<std::pair<int, bool>> transitions;  // (kind, reset)
    const int lengths[] = {kAudioBlockFrames, kAudioBlockFrames, 1000, 7, 300, 239};
    for (int block = 0; block < 240; ++block) {
        const std::size_t before = ref.phases.size();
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
            case 5:
                for (SoundSource& src : sources) src.frequency = freq(rng);
                break;
            case 6: earLeft = ear(rng), earRight = ear(rng); break;
            case 7: case 8: sources.clear(), gains.clear(); break;  // Clear, or a scene without sources
            case 9: {  // another scene with as many sources
                const std::size_t n = sources.size();
                sources.clear(), gains.clear();
                addSources(static_cast<int>(n));
                break;
            }
            case 10:  // a publish overtaken by the next one before any block
                addSources(2);
                publish(block);
                sources.resize(sources.size() - 2), gains.resize(gains.size() - 2);
                break;
            default: break;
        }
        // 0: no reset; 1: a reset alone, the snapshot as it was; 2 and 3: a
        // reset just before or just after the publish.
        const int reset = resetAt(rng);
        if (reset == 2) RequestPhaseReset();
        if (reset != 1) publish(block);
        if (reset == 1 || reset == 3) RequestPhaseReset();
        volume.store(vol);
        muted.store(mute);
        const std::size_t after = CopyAudioSnapshot().sources.size();
        const int kind = before == 0 ? (after == 0 ? 0 : 1) : after == 0 ? 2 : after == before ? 3 : 4;
        transitions.insert({kind, reset != 0});

        MixBoth(ref, reset != 0, lengths[block % std::size(lengths)], "block " + std::to_string(block));
        if (HasFailure()) return;
    }
    EXPECT_EQ(transitions.size(), 10u) << "every count transition, with and without a reset";
}

// Each count transition, and same-count changes, with and without a reset
// pending in the same block: the mix follows the plain rules, and from the
// block after, exactly the last publish's sources sound (none: silence).
TEST_F(MixBlockTest, EveryTransitionEndsWithTheLastPublishAloneSounding) {
    const std::vector<SoundSource> two{Source(330, 0.8), Source(660, 0.6)};
    const std::vector<SourceGain> twoGains{{0.5, 0.2}, {0.3, 0.6}};
    const std::vector<SoundSource> three{Source(200, 0.5), Source(450, 0.7), Source(900, 0.4)};
    const std::vector<SourceGain> threeGains{{0.2, 0.3}, {0.4, 0.1}, {0.3, 0.3}};
    std::vector<SoundSource> retuned = two;
    retuned[0].frequency = 500;
    retuned[1].amplitude = 0.2;
    const std::vector<SourceGain> moved{{0.1, 0.6}, {0.6, 0.1}};
    struct Scene {
        std::vector<SoundSource> sources;
        std::vector<SourceGain> gains;
    };
    struct Case {
        const char* what;
        Scene from, to;
    };
    const Case cases[] = {
        {"0 to 0", {}, {}},
        {"0 to 2", {}, {two, twoGains}},
        {"2 to 0", {two, twoGains}, {}},
        {"2 to 2, unchanged", {two, twoGains}, {two, twoGains}},
        {"2 to 2, retuned", {two, twoGains}, {retuned, twoGains}},
        {"2 to 2, new gains", {two, twoGains}, {two, moved}},
        {"2 to 3", {two, twoGains}, {three, threeGains}},
        {"3 to 2", {three, threeGains}, {two, twoGains}},
    };
    for (const Case& c : cases) {
        for (bool reset : {false, true}) {
            const std::string what = std::string(c.what) + (reset ? ", reset pending" : "");
            ResetMixer();
            ReferenceMixer ref;
            SetSnapshot(c.from.sources, c.from.gains, 0.2, -0.1);
            MixBoth(ref, false, kAudioBlockFrames, what + ", before");
            MixBoth(ref, false, kAudioBlockFrames, what + ", before");
            SetSnapshot(c.to.sources, c.to.gains, -0.1, 0.3);
            if (reset) RequestPhaseReset();
            MixBoth(ref, reset, kAudioBlockFrames, what + ", the change");
            const auto after = MixBoth(ref, false, kAudioBlockFrames, what + ", after");
            EXPECT_EQ(oscillatorPhases.size(), c.to.sources.size()) << what;
            if (c.to.sources.empty()) {
                EXPECT_EQ(after, std::vector<std::int16_t>(after.size(), 0)) << what;
            }
        }
    }
}

// A scene load's reset and the publish of its empty source list reach the
// mixer in the same block (Clear while a scene plays): the old tones fade out
// within the restart fade and are gone, not left playing.
TEST_F(MixBlockTest, ResetWithAnEmptyPublishInOneBlockFadesTheOldTonesOut) {
    SetSnapshot({Source(330, 0.8), Source(660, 0.6)}, {{0.5, 0.2}, {0.3, 0.6}});
    Mix();
    Mix();
    SetSnapshot({}, {});
    RequestPhaseReset();
    const auto fading = Mix();
    for (int k = kRestartFadeFrames; k < kAudioBlockFrames; ++k) {
        ASSERT_EQ(fading[2 * k], 0) << k;
        ASSERT_EQ(fading[2 * k + 1], 0) << k;
    }
    EXPECT_NE(fading[0], 0) << "faded, not cut";
    for (int block = 0; block < 3; ++block) {
        const auto out = Mix();
        EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0));
    }
    EXPECT_EQ(peakLevel.load(), 0.0);
}

// Loud scenes (two sources at full amplitude a few cells from the listener,
// fifty of them) would drive the output into its ceiling: the limiter keeps
// it there for no more than 1 % of a second of sound, and once the tones have
// started (all fifty rising together), for no more than 0.1 %.
TEST_F(MixBlockTest, LoudScenesAreLimitedBelowTheCeiling) {
    struct Case {
        const char* what;
        int sources;
    };
    for (Case c : {Case{"two loud sources", 2}, Case{"fifty loud sources", 50}}) {
        ResetMixer();
        std::vector<SoundSource> sources;
        std::vector<SourceGain> gains;
        for (int j = 0; j < c.sources; ++j) {
            sources.push_back(Source(220 + 37 * j, 1.0));
            gains.push_back({0.45 - 0.003 * j, 0.35 + 0.002 * j});
        }
        SetSnapshot(sources, gains, 0.1, -0.1);
        volume.store(0.92);
        int atCeiling = 0, total = 0, afterFadeIn = 0;
        for (int block = 0; block < kAudioSampleRate / kAudioBlockFrames; ++block) {
            const auto out = Mix();
            for (std::int16_t v : out) {
                const bool high = std::abs(v) >= 29900;
                atCeiling += high;
                if (block >= 2) afterFadeIn += high;
            }
            total += int(out.size());
        }
        EXPECT_LE(atCeiling, total / 100) << c.what;
        EXPECT_LE(afterFadeIn, total / 1000) << c.what;
        EXPECT_GT(peakLevel.load(), 0.8) << c.what << ": limited, not made quiet";
    }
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

// The field is heard only through the tones: with no sources the output is
// silent whatever the ears read, with a tone each ear's level follows its own
// field value, ramped across a block, and stays within half and one and a half
// times the tone however far the field goes.
TEST_F(MixBlockTest, TheFieldSwellsEachEarsTonesAndIsSilentWithoutThem) {
    for (double e : {0.5, -3.0, 3.0, 0.05}) {
        SetSnapshot({}, {}, e, -e);
        for (int block = 0; block < 2; ++block) {
            const auto out = Mix();
            EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0)) << e;
            EXPECT_EQ(peakLevel.load(), 0.0);
        }
    }

    struct Case {
        double ear;
        double level;  // of the steady tone
    };
    const Case cases[] = {
        {0.0, 1.0}, {0.1, 1.0 + 0.5 * std::tanh(0.1 / 0.12)}, {-0.1, 1.0 - 0.5 * std::tanh(0.1 / 0.12)},
        {3.0, 1.5}, {-3.0, 0.5}, {1e9, 1.5}, {-1e9, 0.5},
    };
    const SoundSource tone = Source(480, 0.1);
    for (const Case& c : cases) {
        EXPECT_NEAR(EarLevel(c.ear, kSwellScale), c.level, 1e-9) << c.ear;
        // The same tone in both ears; the left ear reads c.ear, the right none.
        ResetMixer();
        SetSnapshot({tone}, {{0.5, 0.5}}, c.ear, 0.0);
        Mix();
        const auto out = Mix();  // ramped to the level by now
        int loudLeft = 0, loudRight = 0;
        for (int k = 0; k < kAudioBlockFrames; ++k) {
            loudLeft = std::max(loudLeft, std::abs(static_cast<int>(out[2 * k])));
            loudRight = std::max(loudRight, std::abs(static_cast<int>(out[2 * k + 1])));
        }
        // A quiet tone, where the soft clip hardly bends: the ratio is the level.
        EXPECT_NEAR(static_cast<double>(loudLeft) / loudRight, c.level, 0.01 * c.level) << c.ear;
    }
    for (double e = -3; e <= 3; e += 0.01) {
        ASSERT_LE(EarLevel(e, kSwellScale), EarLevel(e + 0.01, kSwellScale)) << e;
        ASSERT_GE(EarLevel(e, kSwellScale), 0.5);
        ASSERT_LE(EarLevel(e, kSwellScale), 1.5);
    }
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
