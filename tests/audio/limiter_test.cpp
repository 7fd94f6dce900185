/*
 * Runs sine tones, noise and a steady level through the limiter in place, then compares the result
 * with a copy of the input. Dividing output by input gives the gain applied at each frame, so the
 * tests can check its course as well as the final value in the limiter. That state carries over
 * from chunk to chunk, and in the second test from the loud passage into the quiet one, so the
 * order of those calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "audio/limiter.h"
#include "audio/mixer.h"

namespace {

struct Stereo {
    std::vector<double> left, right;
};

// The right channel is the left inverted and halved, so the left alone sets the peak. At five
// times the threshold the left needs a gain of 0.2; a right channel limited by itself would get
// 0.4, which the comparison of both gains would catch. A startFrame above 0 continues the sine
// where an earlier tone ended.
Stereo Tone(double frequency, double amplitude, int frames, int startFrame = 0) {
    Stereo s;
    for (int k = 0; k < frames; ++k) {
        const double x =
            amplitude * std::sin(2 * std::numbers::pi * frequency * (startFrame + k) / kAudioSampleRate);
        s.left.push_back(x);
        s.right.push_back(-0.5 * x);
    }
    return s;
}

// In chunks of the mixer's size, as it calls the limiter.
void Limit(Limiter& lim, Stereo& s) {
    const int frames = int(s.left.size());
    for (int start = 0; start < frames; start += 256) {
        // The last chunk may be short: 9000 frames make 35 chunks of 256 and one of 40.
        const int count = std::min(256, frames - start);
        LimitChunk(lim, s.left.data() + start, s.right.data() + start, count, kAudioSampleRate);
    }
}

// Compares bytes, so even a rounding in the last place or a changed sign of zero counts as a
// difference.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(Limiter, AMixThatNeverPassesTheThresholdIsUnchangedBitForBit) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-kLimiterThreshold, kLimiterThreshold);
    Stereo random;
    for (int k = 0; k < 9000; ++k) {
        random.left.push_back(noise(rng));
        random.right.push_back(noise(rng));
    }
    struct Case {
        const char* what;
        Stereo in;
    };
    const Case cases[] = {
        {"60 Hz at the threshold", Tone(60, kLimiterThreshold, 9000)},
        {"1600 Hz just below it", Tone(1600, kLimiterThreshold * 0.999, 9000)},
        {"a steady level at it", {std::vector<double>(9000, kLimiterThreshold), std::vector<double>(9000, 0.1)}},
        {"noise within it", random},
    };
    for (const Case& c : cases) {
        // A new limiter for each case, so no gain is left over from the one before.
        Limiter lim;
        Stereo out = c.in;
        Limit(lim, out);
        EXPECT_TRUE(SameBits(out.left, c.in.left)) << c.what;
        EXPECT_TRUE(SameBits(out.right, c.in.right)) << c.what;
        EXPECT_EQ(lim.gain, 1.0) << c.what;
    }
}

// Five times too loud: within ten milliseconds the peaks sit at the
// threshold, both channels scaled alike, with no step in the gain; once the
// mix is quiet again the gain recovers smoothly and, within half a second, is
// exactly 1 again.
TEST(Limiter, ALoudPassageIsHeldAtTheThresholdAndReleasedSmoothly) {
    const int loudFrames = kAudioSampleRate / 2;
    Limiter lim;
    Stereo loud = Tone(220, 5 * kLimiterThreshold, loudFrames);
    const Stereo dry = loud;
    Limit(lim, loud);
    const int settled = 10 * kAudioSampleRate / 1000;
    double worst = 0;
    double previousGain = 1;
    for (int k = 0; k < loudFrames; ++k) {
        if (k >= settled) worst = std::max(worst, std::fabs(loud.left[std::size_t(k)]));
        // Near a zero crossing the quotient says little about the gain, so those frames are
        // skipped and the step is taken from the last frame measured.
        if (std::fabs(dry.left[std::size_t(k)]) > 0.1) {
            const double gain = loud.left[std::size_t(k)] / dry.left[std::size_t(k)];
            EXPECT_NEAR(loud.right[std::size_t(k)] / dry.right[std::size_t(k)], gain, 1e-12) << k;
            ASSERT_LT(std::fabs(gain - previousGain), 0.03) << "frame " << k;
            previousGain = gain;
        }
    }
    EXPECT_LE(worst, kLimiterThreshold * 1.001);
    EXPECT_GE(worst, kLimiterThreshold * 0.99) << "held at the threshold, not below";

    // Quiet again: the gain only rises, by small steps, and reaches 1.
    const int quietFrames = kAudioSampleRate / 2;
    // A peak of five times the threshold needs a gain of 1/5.
    EXPECT_NEAR(lim.gain, 0.2, 0.001);
    Stereo quiet = Tone(220, 0.3, quietFrames, loudFrames);
    const Stereo quietDry = quiet;
    double gainBefore = lim.gain;
    Limit(lim, quiet);
    // First frame that comes out exactly as it went in; every later one must too.
    int unchangedFrom = -1;
    for (int k = 0; k < quietFrames; ++k) {
        const double dryValue = quietDry.left[std::size_t(k)];
        if (quiet.left[std::size_t(k)] == dryValue) {
            if (unchangedFrom < 0) unchangedFrom = k;
        } else {
            EXPECT_LT(unchangedFrom, 0) << "once released it stays released";
        }
        if (std::fabs(dryValue) < 0.05) continue;
        const double gain = quiet.left[std::size_t(k)] / dryValue;
        EXPECT_GE(gain, gainBefore - 1e-12) << k;
        EXPECT_LT(gain - gainBefore, 0.01) << k;
        gainBefore = gain;
    }
    EXPECT_EQ(lim.gain, 1.0);
    ASSERT_GE(unchangedFrom, 0);
    EXPECT_GT(unchangedFrom, int(kLimiterHoldMs * kAudioSampleRate / 1000)) << "held first";
    EXPECT_LT(unchangedFrom, 3 * kAudioSampleRate / 10) << "released within about 300 ms";
}

}  // namespace
