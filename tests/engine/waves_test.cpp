// Hearing the waves: scenes stepped headless and listened to through the mixer,
// in Waves and in Paths, measured as a listener would hear them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/snapshot.h"
#include "engine/listening.h"
#include "engine/program_state.h"
#include "simulation/editing.h"
#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"

namespace {

constexpr int kTicksPerSecond = 30;
constexpr int kFramesPerTick = 48000 / kTicksPerSecond;

class WavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStateBelowApp();
        std::lock_guard lock(sceneLock);
        ClearScene();
    }
    void TearDown() override { ResetStateBelowApp(); }

    static TickInputs Inputs(Hearing hearing, bool advance = true) {
        TickInputs in{17.8, 0.7, 3.6, 1.0, {}};
        in.hearing = hearing;
        in.advanceField = advance;
        return in;
    }
    static std::vector<std::int16_t> Listen(double seconds, Hearing hearing, bool advance = true) {
        return ListenHeadless(int(std::lround(seconds * kTicksPerSecond)), Inputs(hearing, advance));
    }
    static void Edit(const auto& change) {
        std::lock_guard lock(sceneLock);
        change();
    }
};

// Both ears' RMS together, over the frames from `skip` seconds on.
double Rms(const std::vector<std::int16_t>& stereo, double skip = 0) {
    const std::size_t from = 2 * std::size_t(skip * 48000);
    double sum = 0;
    for (std::size_t i = from; i < stereo.size(); ++i) sum += std::pow(stereo[i] / 32768.0, 2);
    return std::sqrt(sum / double(stereo.size() - from));
}

double Db(double ratio) { return 20 * std::log10(ratio); }

// Two in-phase 440 Hz sources 30 cells apart. Their field is quiet along the
// nodal lines at asin(wavelength / 60) either side of the line between them
// and loud on that line. Waves lets a listener hear it, at once on arriving;
// Paths, which knows only each path's length and walls, barely.
TEST_F(WavesTest, NodalLinesAreQuietInWavesAndNotInPaths) {
    constexpr int kRow = 80;  // 60 cells from the sources
    Edit([] {
        AddSource({81, 20}, {440, 0.72});
        AddSource({111, 20}, {440, 0.72});
        PlaceListener({96, kRow});
    });
    const double wavelength = WavelengthCells(440, 17.8, 0.7, 3.6);
    const double angle = std::asin(wavelength / 60.0);
    const int nodeX = int(std::lround(96 - 60 * std::tan(angle)));
    Listen(12, Hearing::Waves);  // the waves arrive and settle

    // Over three of the field's periods (a whole number of Paths' swells),
    // from the first tenth of a second after arriving.
    const double seconds = 3 * kFieldPlaybackSlowdown / 440.0;
    struct Heard {
        double antinode, node;
    };
    auto hear = [&](Hearing hearing) {
        Heard h{};
        Edit([] { PlaceListener({96, kRow}); });
        h.antinode = Rms(Listen(seconds + 0.1, hearing), 0.1);
        Edit([&] { PlaceListener({nodeX, kRow}); });
        h.node = Rms(Listen(seconds + 0.1, hearing), 0.1);
        return h;
    };
    const Heard waves = hear(Hearing::Waves);
    const Heard paths = hear(Hearing::Paths);
    std::printf("node at x %d (%.1f degrees): Waves %.1f dB below the antinode, Paths %.1f dB\n",
                nodeX, angle * 180 / 3.141592653589793, Db(waves.antinode / waves.node),
                Db(paths.antinode / paths.node));
    EXPECT_GE(Db(waves.antinode / waves.node), 10.0);
    EXPECT_LT(std::fabs(Db(paths.antinode / paths.node)), 2.0);
}

// A concrete wall across the field with a gap: behind it, Waves is loud in the
// beam through the gap and quiet in the wall's shadow.
TEST_F(WavesTest, AWallShadowsAndItsGapLetsABeamThrough) {
    Edit([] {
        FillWallRectangle({60, 1}, {61, 46}, {Concrete, 1.2});
        FillWallRectangle({60, 70}, {61, 114}, {Concrete, 1.2});
        AddSource({30, 58}, {660, 0.72});
        PlaceListener({130, 58});
    });
    Listen(14, Hearing::Waves);
    const double beam = Rms(Listen(1.0, Hearing::Waves), 0.1);
    Edit([] { PlaceListener({100, 12}); });
    const double shadow = Rms(Listen(1.0, Hearing::Waves), 0.1);
    std::printf("beam %.1f dB above the shadow\n", Db(beam / shadow));
    EXPECT_GE(Db(beam / shadow), 6.0);
}

// Standing still in a steady field the tone holds within 1 dB from one tenth
// of a second to the next, for five seconds; paused, it holds still.
TEST_F(WavesTest, AStillListenerInASteadyFieldHearsASteadyTone) {
    Edit([] { LoadOpenScene(); });
    Listen(12, Hearing::Waves);
    for (bool running : {true, false}) {
        std::vector<HeardLevel> levels = HeardLevels(Listen(running ? 5 : 2, Hearing::Waves, running), 4800);
        if (!running) levels.erase(levels.begin());  // where the last running block ramps
        for (double HeardLevel::*ear : {&HeardLevel::left, &HeardLevel::right}) {
            double lo = 1e9, hi = 0;
            for (const HeardLevel& l : levels) lo = std::min(lo, l.*ear), hi = std::max(hi, l.*ear);
            std::printf("%s: 100 ms levels within %.3f dB\n", running ? "running" : "paused", Db(hi / lo));
            ASSERT_GT(lo, 0.01);
            EXPECT_LE(Db(hi / lo), running ? 1.0 : 0.01);
        }
    }
}

// A source to the listener's right reaches the right ear first and louder:
// the right channel is the louder and leads the left by the time the wave
// takes between the ears.
TEST_F(WavesTest, ASourceToTheRightIsLouderAndEarlierInTheRightEar) {
    Edit([] {
        AddSource({140, 58}, {440, 0.72});
        PlaceListener({100, 58});
    });
    Listen(10, Hearing::Waves);
    const std::vector<std::int16_t> heard = Listen(1.0, Hearing::Waves);
    const std::vector<HeardLevel> level = HeardLevels(heard, int(heard.size() / 2));
    // The lag, in frames, at which the left channel best matches the right one.
    int lag = 0;
    double best = -1e300;
    for (int d = -40; d <= 40; ++d) {
        double sum = 0;
        for (std::size_t k = 100; k + 100 < heard.size() / 2; ++k)
            sum += double(heard[2 * k + 1]) * heard[2 * (k + d)];
        if (sum > best) best = sum, lag = d;
    }
    std::printf("right %.2f dB above left, left %d frames behind\n",
                Db(level[0].right / level[0].left), lag);
    EXPECT_GT(level[0].right, level[0].left);
    EXPECT_GT(lag, 0);
}

// A lone source 20 cells from the listener sounds as loud in Waves as in Paths.
TEST_F(WavesTest, ALoneSourceAt20CellsIsAsLoudInWavesAsInPaths) {
    for (double frequency : {110.0, 440.0, 1320.0}) {
        Edit([&] {
            ClearScene();
            AddSource({96, 38}, {frequency, 0.72});
            PlaceListener({96, 58});
        });
        Listen(frequency < 200 ? 24 : 10, Hearing::Waves);
        // A whole number of Paths' swells: two of the field's periods.
        const double seconds = 2 * kFieldPlaybackSlowdown / frequency;
        const double waves = Rms(Listen(seconds, Hearing::Waves));
        const double paths = Rms(Listen(seconds + 0.1, Hearing::Paths), 0.1);
        std::printf("%g Hz: Waves %.2f dB against Paths\n", frequency, Db(waves / paths));
        EXPECT_NEAR(Db(waves / paths), 0.0, 2.0) << frequency;
    }
}

// Beyond the frequencies followed at every cell the others are followed at
// the ears: each is heard about as loud as when it is the only one.
TEST_F(WavesTest, EveryFrequencyIsHeardWhenThereAreMoreThanTheMapsHold) {
    constexpr double kTop = 1210;  // the highest, followed at the ears
    const auto place = [](bool all) {
        ClearScene();
        PlaceListener({100, 58});
        if (all)
            for (int j = 0; j < 10; ++j) AddSource({20 + 6 * j, 20 + 8 * j}, {300.0 + 80 * j, 0.3});
        AddSource({120, 40}, {kTop, 0.72});
    };
    double alone = 0, among = 0;
    for (bool all : {false, true}) {
        Edit([&] { place(all); });
        Listen(15, Hearing::Waves);
        const std::vector<HeardTone> tones = CopyAudioSnapshot().tones;
        ASSERT_EQ(tones.size(), all ? 11u : 1u);
        for (const HeardTone& t : tones) EXPECT_GT(std::hypot(t.leftRe, t.leftIm), 0.003) << t.frequency;
        const HeardTone& top = tones.back();
        ASSERT_EQ(top.frequency, kTop);
        (all ? among : alone) = std::hypot(top.leftRe, top.leftIm) + std::hypot(top.rightRe, top.rightIm);
    }
    std::printf("%g Hz among ten others: %.2f dB against alone\n", kTop, Db(among / alone));
    EXPECT_NEAR(Db(among / alone), 0.0, 2.0);
}

// Deleting the last source ends its tone within the block that fades it out,
// though its waves still cross the field.
TEST_F(WavesTest, NoToneOutlivesItsSource) {
    Edit([] { LoadOpenScene(); });
    Listen(8, Hearing::Waves);
    Edit([] { DeleteSource(0); });
    const std::vector<std::int16_t> after = Listen(1.0, Hearing::Waves);
    const std::size_t faded = 2 * std::size_t(2 * 1024);
    ASSERT_GT(after.size(), faded);
    EXPECT_EQ(std::vector<std::int16_t>(after.begin() + std::ptrdiff_t(faded), after.end()),
              std::vector<std::int16_t>(after.size() - faded, 0));
}

}  // namespace
