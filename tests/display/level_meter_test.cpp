// The level meter's figures for known signals, its hold and clip light over
// time, and the bars it draws.
#include "display/level_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "audio/mixer.h"
#include "audio/output_levels.h"
#include "audio/snapshot.h"
#include "display/colours.h"
#include "tests/display/display_fixture.h"

namespace {

// What the audio thread and the tick make of a played signal.
struct Played {
    LevelRing ring;
    LevelStretch stretch;
    std::uint64_t phase = 0;
    ListenerTrace trace;
};

// Plays `ms` milliseconds of a 1 kHz sine, amplitudes in sample units.
void PlaySine(Played& p, double left, double right, int ms) {
    std::vector<std::int16_t> frames(std::size_t(2 * 48 * ms));
    for (std::size_t k = 0; k < frames.size() / 2; ++k, ++p.phase) {
        const double s = std::sin(2 * std::numbers::pi * 1000 * double(p.phase) / 48000);
        frames[2 * k] = std::int16_t(std::lround(left * s));
        frames[2 * k + 1] = std::int16_t(std::lround(right * s));
    }
    SummariseFrames(p.ring, p.stretch, frames.data(), int(frames.size() / 2));
    UpdateListenerTrace(p.trace, p.ring);
}

TEST(LevelMeter, ASineReadsItsPeakAndRmsInDbfs) {
    struct Case {
        double amplitude;
        double peakDb, rmsDb;
    };
    const Case cases[] = {
        {32767, 0.0, -3.01},
        {16384, -6.02, -9.03},
        {3277, -20.0, -23.01},
        {33, -59.9, -62.9},
    };
    for (const Case& c : cases) {
        Played p;
        PlaySine(p, c.amplitude, c.amplitude / 2, 500);
        const MeterReading m = ReadMeter(p.trace);
        EXPECT_NEAR(m.left.peakDb, c.peakDb, 0.05) << c.amplitude;
        EXPECT_NEAR(m.left.rmsDb, c.rmsDb, 0.05) << c.amplitude;
        // Half the amplitude, rounded to whole samples (a quarter dB at -66 dB).
        EXPECT_NEAR(m.right.peakDb, c.peakDb - 6.02, 0.3) << c.amplitude;
        EXPECT_NEAR(m.right.rmsDb, c.rmsDb - 6.02, 0.3) << c.amplitude;
        EXPECT_DOUBLE_EQ(m.left.holdDb, m.left.peakDb);
        // Full scale is beyond the soft clip's limit.
        EXPECT_EQ(m.left.clipped, c.amplitude >= kSoftClipSample) << c.amplitude;
        EXPECT_FALSE(m.right.clipped) << c.amplitude;
    }
    Played silent;
    PlaySine(silent, 0, 0, 100);
    EXPECT_EQ(DbText(ReadMeter(silent.trace).left.rmsDb), "-inf");
    EXPECT_EQ(DbText(-6.02), "-6.0");
}

// The peak is held for 1.5 s after a loud stretch, and the clip light stays
// lit for 2 s after a sample reached the soft clip's limit.
TEST(LevelMeter, HoldsThePeakForOneAndAHalfSecondsAndLatchesAClipForTwo) {
    Played p;
    PlaySine(p, 1000, 1000, 500);
    PlaySine(p, kSoftClipSample, 1000, 20);  // the left channel at the limit
    PlaySine(p, 1000, 1000, 100);
    MeterReading m = ReadMeter(p.trace);
    EXPECT_TRUE(m.left.clipped);
    EXPECT_FALSE(m.right.clipped);
    EXPECT_NEAR(m.left.holdDb, DbFs(kSoftClipSample), 0.05);
    EXPECT_LT(m.left.peakDb, -30) << "the current peak has fallen";

    PlaySine(p, 1000, 1000, 1360);  // 1.48 s after the loud stretch
    m = ReadMeter(p.trace);
    EXPECT_NEAR(m.left.holdDb, DbFs(kSoftClipSample), 0.05);
    PlaySine(p, 1000, 1000, 40);
    m = ReadMeter(p.trace);
    EXPECT_LT(m.left.holdDb, -30) << "held no longer than 1.5 s";
    EXPECT_TRUE(m.left.clipped);
    PlaySine(p, 1000, 1000, 500);
    EXPECT_FALSE(ReadMeter(p.trace).left.clipped) << "lit no longer than 2 s";

    // Just below the limit is no clip.
    Played below;
    PlaySine(below, kSoftClipSample - 1, 0, 200);
    EXPECT_FALSE(ReadMeter(below.trace).left.clipped);
}

// The mixer driven far past full scale reaches the soft clip's limit, which
// is what lights the clip light.
TEST(LevelMeter, TheMixerAtFullDriveLightsTheClipLight) {
    ResetMixer();
    volume.store(1.0);
    muted.store(false);
    {
        std::lock_guard guard(audioLock);
        audioSnapshot = AudioSnapshot{};
        audioSnapshot.listenerPresent = true;
        audioSnapshot.sources = {SoundSource{10, 10, 440, 1.0, 0, 0}};
        audioSnapshot.gains = {{8.0, 8.0}};
    }
    Played p;
    std::vector<std::int16_t> block(2 * kAudioBlockFrames);
    for (int b = 0; b < 20; ++b) {
        MixBlock(block.data(), kAudioBlockFrames, kAudioSampleRate);
        SummariseFrames(p.ring, p.stretch, block.data(), kAudioBlockFrames);
    }
    UpdateListenerTrace(p.trace, p.ring);
    EXPECT_TRUE(ReadMeter(p.trace).left.clipped);
    {
        std::lock_guard guard(audioLock);
        audioSnapshot = AudioSnapshot{};
    }
    ResetMixer();
}

// The bars: the peak in the channel's colour up to its dB height, the clip
// light above them.
TEST(LevelMeter, BarsStandAtTheirDbHeightsUnderTheClipLight) {
    plat::Surface s;
    s.Resize(260, 120);
    s.clip = {0, 0, 260, 120};
    MeterReading m;
    m.left = {-30.0, -30.0, -40.0, true};   // half the scale up
    m.right = {-60.0, -60.0, -70.0, false};  // nothing
    DrawLevelMeter(s, 10, 115, m);
    const auto at = [&](int x, int y) { return s.At(x, y); };
    const std::uint32_t left = plat::ColourToPixel(colours::kTraceLeft);
    const std::uint32_t track = plat::ColourToPixel(colours::kLevelTrack);
    // 100 rows of scale under the 4-row light and its gap; the held peak is
    // the bar's top row.
    EXPECT_EQ(at(kLeftBarX, 114), left);
    EXPECT_EQ(at(kLeftBarX, 66), left);
    EXPECT_NE(at(kLeftBarX, 65), left);
    EXPECT_EQ(at(kLeftBarX, 64), track);
    EXPECT_NE(at(kLeftBarX, 11), track) << "clip light lit";
    EXPECT_EQ(at(kRightBarX, 11), track) << "clip light dark";
    EXPECT_EQ(at(kRightBarX, 114), track);
}

}  // namespace
