#include "audio/field_at_ears.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>

#include "audio/mixer.h"
#include "audio/state.h"
#include "simulation/editing.h"
#include "simulation/scenes.h"
#include "simulation/state.h"

namespace {

using Complex = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;

class FieldAtEarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSimulationState();
        ResetAudioState();
    }
    void TearDown() override { ResetAudioState(); }
};

Complex Left(const HeardTone& t) { return {t.leftRe, t.leftIm}; }
Complex Right(const HeardTone& t) { return {t.rightRe, t.rightIm}; }

// A field set by hand, tick by tick: at each cell the sum over the given
// frequencies of Re(z(cell) e^(i w t)), w the frequency's swing a tick.
struct HandField {
    std::vector<double> frequencies;
    std::function<Complex(int frequency, int x)> amplitude;  // along each row
    int tick = 0;
    void Next() {
        for (int x = 0; x < kGridWidth; ++x) {
            double v = 0;
            for (std::size_t f = 0; f < frequencies.size(); ++f) {
                const double w = kTwoPi * FieldFrequency(frequencies[f]) * kFieldStep;
                v += (amplitude(int(f), x) * std::polar(1.0, w * tick)).real();
            }
            for (int y = 0; y < kGridHeight; ++y) scene.curField[CellIndex(x, y)] = v;
        }
        ++tick;
    }
};

// The ears' weights over their cells, as the solver reads them.
Complex AtLeftEar(const std::function<Complex(int)>& z, int x) {
    return 0.42 * z(x) + 0.58 * (0.82 * z(x - 1) + 0.18 * z(x - 2));
}

// A steady field of an octave (the Demo's 330 and 660 Hz, sources sharing
// theirs) is fitted exactly: each ear hears each frequency's own amplitude and
// phase there, whatever the other one and its own image do; held while the
// field is, and read at once where the listener steps to.
TEST_F(FieldAtEarsTest, AFieldOfSeveralFrequenciesIsHeardAsEachBringsIt) {
    AddSource({10, 10}, {330, 0.5});
    AddSource({20, 10}, {660, 0.5});
    AddSource({30, 10}, {330, 0.5});
    PlaceListener({96, 58});
    const double k = kTwoPi / 24.0;  // a travelling wave along the rows
    HandField field{{330, 660}, [&](int f, int x) {
                        return f == 0 ? std::polar(0.3, k * x) : std::polar(0.2, 0.5 - 2 * k * x);
                    }};
    for (int t = 0; t < 30 * 30; ++t) {
        field.Next();
        FollowFieldAtEars(SampleEars(), true);
    }
    const auto expect = [&](int x) {
        const std::vector<HeardTone> tones = HeardTones();
        ASSERT_EQ(tones.size(), 2u) << "sources of one frequency share one tone";
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(tones[std::size_t(f)].frequency, field.frequencies[std::size_t(f)]);
            // Up to the reference's phase, the same for both ears.
            const Complex expected = AtLeftEar([&](int c) { return field.amplitude(f, c); }, x);
            const Complex ratio = Left(tones[std::size_t(f)]) / (kWavesEarGain * expected);
            EXPECT_NEAR(std::abs(ratio), 1.0, 1e-6) << f;
            const Complex right = 0.42 * field.amplitude(f, x) +
                                  0.58 * (0.82 * field.amplitude(f, x + 1) + 0.18 * field.amplitude(f, x + 2));
            EXPECT_NEAR(std::abs(Right(tones[std::size_t(f)]) / (kWavesEarGain * right) - ratio), 0.0, 1e-6)
                << f;
        }
    };
    expect(96);

    // Held: the field stands still, and so does what is heard.
    const std::vector<HeardTone> before = HeardTones();
    for (int t = 0; t < 30; ++t) FollowFieldAtEars(SampleEars(), false);
    EXPECT_EQ(HeardTones()[1].leftRe, before[1].leftRe);
    // Stepped aside, held or not: the new place's amplitudes at once.
    MoveListener(1, 0);
    FollowFieldAtEars(SampleEars(), false);
    expect(97);
    MoveListener(1, 0);
    field.Next();
    FollowFieldAtEars(SampleEars(), true);
    expect(98);

    // The field set to rest forgets what it carried.
    SilenceField();
    FollowFieldAtEars(SampleEars(), true);
    for (const HeardTone& t : HeardTones()) EXPECT_EQ(std::abs(Left(t)) + std::abs(Right(t)), 0.0);
}

// Paths' swell, in each built-in scene as its listener stands and once beside
// the source: the field moves the level by 30 to 50 % either way, and it sits
// near neither bound for more than 5 % of the time.
TEST_F(FieldAtEarsTest, PathsSwellMovesTheLevelByAThirdToAHalfAndSeldomSits) {
    struct Case {
        const char* scene;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"Open", LoadOpenScene},
        {"Room", LoadRoomScene},
        {"Corridor", LoadCorridorScene},
        {"Demo", LoadDemoScene},
        {"Open, near the source", [] { LoadOpenScene(); PlaceListener({56, 58}); }},
    };
    for (const Case& c : cases) {
        c.load();
        scene.temperature = 17.8;
        scene.speedBoost = 3.6;
        double lo = 2, hi = 0;
        int atBound = 0, ticks = 0;
        for (int t = 0; t < 60 * 30; ++t) {
            const EarValues ears = StepSimulation(kFieldStep);
            FollowFieldAtEars(ears, true);
            if (t < 20 * 30) continue;
            for (double e : {ears.earLeft, ears.earRight}) {
                const double level = EarLevel(e, SwellScale());
                lo = std::min(lo, level);
                hi = std::max(hi, level);
                atBound += std::fabs(level - 1) >= 0.98 * kEarSwellDepth;
                ++ticks;
            }
        }
        std::printf("%s: level %.2f .. %.2f, %.1f %% of the time at a bound\n", c.scene, lo, hi,
                    100.0 * atBound / ticks);
        EXPECT_GE(hi - 1, 0.3) << c.scene;
        EXPECT_LE(hi - 1, 0.5) << c.scene;
        EXPECT_GE(1 - lo, 0.3) << c.scene;
        EXPECT_LE(1 - lo, 0.5) << c.scene;
        EXPECT_LE(atBound, ticks / 20) << c.scene;
    }
}

}  // namespace
