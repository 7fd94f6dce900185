#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "display/colour_maps.h"
#include "display/heatmap.h"
#include "simulation/scenes.h"
#include "tests/simulation/fresh_scene.h"

namespace {

// The Classic view: the ramp of the smoothed magnitude, shaded by row, to the bit.
class Heatmap : public FreshScene {
protected:
    void SetUp() override {
        FreshScene::SetUp();
        heatmapView = HeatmapView::Classic;
    }
    void TearDown() override { heatmapView = HeatmapView::Pressure; }
};

std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r << 16 | g << 8 | b); }
std::uint32_t Pixel(int x, int y) { return scene.pixels[CellIndex(x, y)]; }

TEST_F(Heatmap, SilentFieldIsTheDarkestColourEverywhere) {
    RenderHeatmap();
    for (std::uint32_t p : scene.pixels) ASSERT_EQ(p, Rgb(34, 20, 10));
    // A field value that is not a number (a fault elsewhere) shows as none,
    // and so do the cells it is smoothed into.
    scene.curField[CellIndex(0, 0)] = std::numeric_limits<double>::quiet_NaN();
    scene.curField[CellIndex(60, 60)] = std::numeric_limits<double>::quiet_NaN();
    RenderHeatmap();
    for (std::uint32_t p : scene.pixels) ASSERT_EQ(p, Rgb(34, 20, 10));
}

TEST_F(Heatmap, RampReferenceColours) {
    // Top-row ring cells show |p| unsmoothed with shade 1, so level = 1.18 |p|.
    struct Case { double level; int r, g, b; };
    const Case cases[] = {{0, 34, 20, 10},     {0.1, 88, 63, 49},    {0.25, 140, 103, 89},
                          {0.5, 201, 155, 146}, {0.8, 249, 208, 207}, {0.9, 255, 224, 226},
                          {1, 255, 240, 245},   {7, 255, 240, 245}};
    for (const Case& c : cases) {
        scene.curField[CellIndex(40, 0)] = c.level / 1.18;
        scene.curField[CellIndex(42, 0)] = -c.level / 1.18;
        RenderHeatmap();
        EXPECT_EQ(Pixel(40, 0), Rgb(c.r, c.g, c.b)) << c.level;
        EXPECT_EQ(Pixel(42, 0), Rgb(c.r, c.g, c.b)) << c.level;
    }
}

TEST_F(Heatmap, BottomRowIsDimmed) {
    scene.curField[CellIndex(40, 115)] = 1.0 / 1.18;
    scene.curField[CellIndex(42, 115)] = 1.0 / 1.18 / 0.18 * 1.0000001;
    RenderHeatmap();
    EXPECT_LT(Pixel(40, 115), Rgb(255, 0, 0));
    EXPECT_EQ(Pixel(42, 115), Rgb(255, 240, 245));
}

// The ramp written out once more, checked against the reference colours above.
std::uint32_t RampAt(double v, int y) {
    const double shade = (1.0 - y / 115.0) * 0.82 + 0.18;
    const double a = std::pow(std::clamp(shade * (1.18 * v), 0.0, 1.0), 0.78);
    const int r = std::min(static_cast<int>((1 - std::pow(1 - a, 1.5)) * 230 + 34), 255);
    return Rgb(r, static_cast<int>(std::pow(a, 0.9) * 220 + 20), static_cast<int>(a * 235 + 10));
}

TEST_F(Heatmap, InteriorIsSmoothedAndTheRingIsNot) {
    // An interior spike is a plus-shaped spot: 0.48 at itself, 0.13 around it.
    scene.curField[CellIndex(100, 50)] = 1.0;
    RenderHeatmap();
    EXPECT_EQ(Pixel(100, 50), RampAt(0.48, 50));
    for (auto [x, y] : {std::pair{99, 50}, {101, 50}, {100, 49}, {100, 51}})
        EXPECT_EQ(Pixel(x, y), RampAt(0.13, y)) << x << "," << y;
    EXPECT_EQ(Pixel(101, 51), Rgb(34, 20, 10));

    // On the ring the spike shows at full weight, its ring neighbours stay dark,
    // and the interior cell next to it shows 0.13 of it.
    scene.curField.assign(kCellCount, 0.0);
    scene.curField[CellIndex(100, 0)] = 0.5;
    scene.curField[CellIndex(0, 60)] = -0.5;
    RenderHeatmap();
    EXPECT_EQ(Pixel(100, 0), RampAt(0.5, 0));
    EXPECT_EQ(Pixel(0, 60), RampAt(0.5, 60));
    EXPECT_EQ(Pixel(101, 0), Rgb(34, 20, 10));
    EXPECT_EQ(Pixel(0, 61), Rgb(34, 20, 10));
    EXPECT_EQ(Pixel(100, 1), RampAt(0.13 * 0.5, 1));
    EXPECT_EQ(Pixel(1, 60), RampAt(0.13 * 0.5, 60));
}

TEST_F(Heatmap, WallNeighboursEnterTheSmoothing) {
    Wall(100, 50, Glass, 1.0);
    scene.curField[CellIndex(100, 50)] = 1.0;
    RenderHeatmap();
    EXPECT_EQ(Pixel(100, 50), 0xDCAA5Au);
    EXPECT_EQ(Pixel(101, 50), RampAt(0.13, 50));
}

TEST_F(Heatmap, WallsShowTheirMaterialWhateverTheField) {
    struct Case { std::int32_t material; std::uint32_t colour; };
    const Case cases[] = {{Concrete, 0x7E6C64}, {Glass, 0xDCAA5A}, {Wood, 0x3E6082},
                          {-1, 0x7E6C64},       {3, 0x3E6082},     {7, 0x3E6082}};
    for (const Case& c : cases) {
        Wall(70, 70, c.material, 1.0);
        scene.curField[CellIndex(70, 70)] = 2.5;
        RenderHeatmap();
        EXPECT_EQ(Pixel(70, 70), c.colour) << c.material;
    }
}

// The ramp's formula as the reference for the fast one: three powers of the
// clamped level, each channel truncated.
struct Channels { int r, g, b; };
Channels RampFormula(double level) {
    const double a = std::pow(level, 0.78);
    return {std::min(static_cast<int>((1 - std::pow(1 - a, 1.5)) * 230 + 34), 255),
            static_cast<int>(std::pow(a, 0.9) * 220 + 20), static_cast<int>(a * 235 + 10)};
}
std::uint32_t RampReference(double level) {
    const Channels c = RampFormula(std::clamp(level, 0.0, 1.0));
    return Rgb(c.r, c.g, c.b);
}
int ChannelOf(const Channels& c, int which) { return which == 0 ? c.r : which == 1 ? c.g : c.b; }

// Every level where some channel of the reference steps up, found by bisection
// over the doubles' bit patterns.
std::vector<double> ReferenceSteps() {
    std::vector<double> steps;
    for (int which = 0; which < 3; ++which) {
        const int first = ChannelOf(RampFormula(0.0), which), last = ChannelOf(RampFormula(1.0), which);
        for (int value = first + 1; value <= last; ++value) {
            std::uint64_t lo = std::bit_cast<std::uint64_t>(0.0), hi = std::bit_cast<std::uint64_t>(1.0);
            while (hi - lo > 1) {
                const std::uint64_t mid = lo + (hi - lo) / 2;
                (ChannelOf(RampFormula(std::bit_cast<double>(mid)), which) >= value ? hi : lo) = mid;
            }
            steps.push_back(std::bit_cast<double>(hi));
        }
    }
    return steps;
}

TEST(HeatmapRamp, MatchesTheFormulaAroundEveryStepAndAtRandomLevels) {
    const std::vector<double> steps = ReferenceSteps();
    ASSERT_GT(steps.size(), 600u);  // about 220 per channel
    // Each step's neighbourhood, 4096 doubles either side, where a table that is
    // off by one level or one bucket would show.
    for (double step : steps) {
        const std::uint64_t centre = std::bit_cast<std::uint64_t>(step);
        for (std::uint64_t bits = centre - 4096; bits <= centre + 4096; ++bits) {
            const double level = std::bit_cast<double>(bits);
            ASSERT_EQ(HeatmapRampColour(level), RampReference(level)) << level;
        }
    }
    // Random levels over the whole range, and over the small ones where the
    // steps crowd, and the ends and beyond.
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> uniform(0.0, 1.0), exponent(-40.0, 0.0);
    for (int n = 0; n < 1000000; ++n) {
        const double level = n % 2 ? uniform(random) : std::exp2(exponent(random));
        ASSERT_EQ(HeatmapRampColour(level), RampReference(level)) << level;
    }
    for (double level : {0.0, -0.0, 1.0, -1.0, 2.0, 1e-300, 5e-324, std::nextafter(1.0, 0.0)})
        EXPECT_EQ(HeatmapRampColour(level), RampReference(level)) << level;
}

TEST_F(Heatmap, BusyFieldMatchesTheFormulaAtEveryPixel) {
    // Walls of every material and stray ids among a field of random magnitudes and signs.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> field(-1.2, 1.2);
    for (double& v : scene.curField) v = field(random) * field(random) * field(random);
    for (int x = 30; x < 60; ++x) Wall(x, 40, x % 5 - 1, 0.5);
    RenderHeatmap();
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x) {
            const Cell& c = At(x, y);
            if (c.isWall) {
                ASSERT_EQ(Pixel(x, y), LookupMaterial(c.material).colour);
                continue;
            }
            const bool interior = x >= 1 && x <= 190 && y >= 1 && y <= 114;
            const auto m = [](int cx, int cy) { return std::fabs(scene.curField[CellIndex(cx, cy)]); };
            const double v = interior ? 0.48 * m(x, y) + 0.13 * m(x - 1, y) + 0.13 * m(x + 1, y) +
                                            0.13 * m(x, y - 1) + 0.13 * m(x, y + 1)
                                      : m(x, y);
            const double shade = (1.0 - y / 115.0) * 0.82 + 0.18;
            ASSERT_EQ(Pixel(x, y), RampReference(shade * (1.18 * v))) << x << "," << y;
        }
}

// Both views four pixels at a time, where the processor can, against one at a
// time, to the bit: fields of every kind of value (not-a-number, infinities,
// negative zero, the smallest and largest, pressures on the Pressure view's
// bucket edges, Classic levels on the ramp's steps), walls of every material
// and stray ids alone, in groups and beside the ring, over several fields.
TEST_F(Heatmap, FourAtATimeAndOneAtATimeGiveTheSamePixels) {
    const std::vector<double> steps = ReferenceSteps();
    std::mt19937_64 random(40);
    std::uniform_real_distribution<double> uniform(-3.0, 3.0), exponent(-60.0, 2.0);
    std::uniform_int_distribution<int> kind(0, 9), column(0, kGridWidth - 1), row(0, kGridHeight - 1);
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), -0.0, 0.0, 5e-324,
                               std::numeric_limits<double>::max(), -1.0, 1.0, 1.0 - 1.0 / 512};
    // A magnitude the top row (shade 1, not smoothed) shows exactly at a step, where there is one.
    const auto onStep = [](double step) {
        double p = step / kHeatmapLevelGain;
        for (int tries = 0; tries < 4 && kHeatmapLevelGain * p != step; ++tries)
            p = std::nextafter(p, kHeatmapLevelGain * p < step ? 2.0 : 0.0);
        return p;
    };
    for (int field = 0; field < 6; ++field) {
        ResetSimulationState();
        for (double& v : scene.curField) {
            switch (kind(random)) {
                case 0: v = specials[random() % std::size(specials)]; break;
                case 1: v = std::ldexp(double(random() % 1024), -9) - 1.0; break;  // a bucket edge
                case 2: v = std::copysign(std::exp2(exponent(random)), uniform(random)); break;
                default: v = uniform(random) * std::abs(uniform(random)) / 3; break;
            }
        }
        for (int x = 0; x < kGridWidth; ++x) scene.curField[CellIndex(x, 0)] = onStep(steps[random() % steps.size()]);
        for (int n = 0; n < 300; ++n) Wall(column(random), row(random), int(random() % 6) - 1, 0.5);
        for (int x = 20; x < 33; ++x) Wall(x, 60, Glass, 0.5);
        for (int y = 0; y < kGridHeight; y += 7) Wall(field % 2 ? 0 : kGridWidth - 1, y, Wood, 0.5);
        for (HeatmapView view : {HeatmapView::Classic, HeatmapView::Pressure}) {
            heatmapView = view;
            RenderHeatmap();
            const std::vector<std::uint32_t> wide = scene.pixels;
            RenderHeatmapOneAtATime();
            for (int i = 0; i < kCellCount; ++i)
                ASSERT_EQ(wide[std::size_t(i)], scene.pixels[std::size_t(i)])
                    << "field " << field << ", view " << int(view) << ", cell " << i % kGridWidth << ","
                    << i / kGridWidth << ", value " << scene.curField[std::size_t(i)];
        }
    }
}

// The Pressure view, the one the program starts in.
using PressureView = FreshScene;

// The view's rule written out: the pressure's bucket of 1024 over -1 .. +1,
// its middle eased by the 0.6th power, onto the map's 256 entries.
std::uint32_t PressureReference(double p) {
    const int bucket = std::clamp(static_cast<int>(std::floor((std::clamp(p, -1.0, 1.0) + 1) * 512)), 0, 1023);
    const double middle = (bucket + 0.5) / 512 - 1;
    const double eased = std::copysign(std::pow(std::fabs(middle), 0.6), middle);
    return DivergingMapPixels()[std::size_t((eased + 1) * 127.5 + 0.5)];
}

TEST_F(PressureView, EachPressureIsItsOwnColourOnEveryRowUnsmoothed) {
    const auto& map = DivergingMapPixels();
    const std::pair<int, int> cells[] = {{40, 0}, {100, 50}, {150, 115}, {191, 60}};
    for (const double pressure : {-3.0, -1.0, -0.5, -0.1, -1e-9, 0.0, 1e-9, 0.02, 0.25, 0.5, 1.0, 2.5}) {
        SetUp();
        for (const auto& [x, y] : cells) scene.curField[CellIndex(x, y)] = pressure;
        RenderHeatmap();
        for (const auto& [x, y] : cells)
            EXPECT_EQ(Pixel(x, y), PressureReference(pressure)) << pressure << " at " << x << "," << y;
        EXPECT_EQ(Pixel(101, 50), HeatmapPressureColour(0.0)) << pressure;  // nothing of the neighbour
        EXPECT_EQ(HeatmapPressureColour(pressure), PressureReference(pressure)) << pressure;
    }
    EXPECT_EQ(HeatmapPressureColour(-1.0), map[0]);
    EXPECT_EQ(HeatmapPressureColour(1.0), map[255]);
    SetUp();
    Wall(70, 70, Glass, 1.0);
    scene.curField[CellIndex(70, 70)] = 2.5;
    RenderHeatmap();
    EXPECT_EQ(Pixel(70, 70), 0xDCAA5Au);
}

// Lightness (CIE L*) of a pixel.
double Lightness(std::uint32_t p) {
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double y = 0.2126 * linear((p >> 16 & 255) / 255.0) + 0.7152 * linear((p >> 8 & 255) / 255.0) +
                     0.0722 * linear((p & 255) / 255.0);
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

// The map as published: light blue at the negative end, light red at the
// positive one, darkening evenly to its darkest at the middle, where a still
// field falls. A value written in wrong would break the even steps.
TEST_F(PressureView, TheMapDarkensFromBothEndsToZero) {
    const auto& map = DivergingMapPixels();
    EXPECT_EQ(map[0], Rgb(158, 176, 255));
    EXPECT_EQ(map[128], Rgb(25, 12, 9));
    EXPECT_EQ(map[255], Rgb(255, 173, 173));
    // Each step about half a unit of lightness; near the middle, rounded to
    // whole 8-bit channels, neighbours may differ by less than the rounding.
    for (int i = 0; i < 128; ++i) EXPECT_GT(Lightness(map[i]), Lightness(map[i + 1]) - 0.15) << i;
    for (int i = 128; i < 255; ++i) EXPECT_LT(Lightness(map[i]), Lightness(map[i + 1]) + 0.15) << i;
    int darkest = 0;
    for (int i = 0; i < 256; ++i)
        if (Lightness(map[i]) < Lightness(map[darkest])) darkest = i;
    EXPECT_NEAR(darkest, 127.5, 1);
    // A still field is dark everywhere: within a step of the darkest.
    ClearScene();
    RenderHeatmap();
    for (std::uint32_t p : scene.pixels) ASSERT_LT(Lightness(p), Lightness(map[darkest]) + 0.5);
}

}  // namespace
