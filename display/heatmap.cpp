#include "display/heatmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "display/colour_maps.h"
#include "display/control_panel.h"
#include "display/level_view.h"
#include "platform/controls.h"
#include "simulation/scene.h"

namespace {

// The ramp from dark blue-black (level 0) to a pale pink (level 1): each channel
// rises from its floor by its span along its own curve of the eased level.
constexpr double kLevelEasing = 0.78;
constexpr double kRedCurve = 1.5;  // red rises fast, then levels off
constexpr double kRedFloor = 34.0, kRedSpan = 230.0;
constexpr double kGreenCurve = 0.9;
constexpr double kGreenFloor = 20.0, kGreenSpan = 220.0;
constexpr double kBlueFloor = 10.0, kBlueSpan = 235.0;

// Rows dim linearly from full brightness at the top to this share at the bottom.
constexpr double kBottomRowShade = 0.18;
constexpr double kShadeRange = 0.82;  // 1 - kBottomRowShade, written out as the exact double

// Interior air cells show a smoothed magnitude: the cell and its four
// neighbours, then a gain before the ramp.
constexpr double kSmoothCentre = 0.48;
constexpr double kSmoothNeighbour = 0.13;
constexpr double kLevelGain = kHeatmapLevelGain;

// The colours at the two ends of the clamped level, where every power is exact
// (a power of 0 is 0, of 1 is 1), so they need none: red, green and blue at
// their floors, and at their floors plus spans with red held at 255.
constexpr std::uint32_t kLevelZeroColour = 0x22140Au;  // 34, 20, 10
constexpr std::uint32_t kLevelOneColour = 0xFFF0F5u;   // 255, 240, 245

struct RampChannels {
    int red, green, blue;
};

// The ramp's formula: three powers of the level.
RampChannels RampFormula(double level) {
    const double a = std::pow(level, kLevelEasing);
    return {std::min(static_cast<int>((1.0 - std::pow(1.0 - a, kRedCurve)) * kRedSpan + kRedFloor),
                     255),
            static_cast<int>(std::pow(a, kGreenCurve) * kGreenSpan + kGreenFloor),
            static_cast<int>(a * kBlueSpan + kBlueFloor)};
}

std::uint32_t Pack(RampChannels c) {
    return static_cast<std::uint32_t>(c.red * 65536 + c.green * 256 + c.blue);
}

[[gnu::noinline]] std::uint32_t RampColourByFormula(double level) {
    if (level <= 0.0) return kLevelZeroColour;
    if (level >= 1.0) return kLevelOneColour;
    return Pack(RampFormula(level));
}

int Channel(RampChannels c, int which) { return which == 0 ? c.red : which == 1 ? c.green : c.blue; }

// Every channel is a rising step function of the level, so the ramp is fully
// described by the levels where a channel's integer value steps up (about 220
// per channel), each found once with the formula itself. The level range is cut
// into equal buckets; a bucket keeps the colour at its start and, per channel,
// the one level inside it where that channel steps, so a pixel costs a lookup
// and three comparisons and comes out as the formula gives it. A bucket where
// some channel steps twice keeps to the formula. 1024 is the smallest power of
// two that needs no such bucket, and its 32 KB table stays in cache between ticks.
constexpr int kLevelBuckets = 1024;  // a power of two: level * kLevelBuckets is exact

struct RampBucket {
    double step[3];      // red, green, blue: the level where the channel steps up, or infinity
    std::uint32_t base;  // the colour at the bucket's first level
    bool byFormula;
};

// The smallest level in (low, high] whose channel value is at least value,
// given that low's is below it and high's is not: a bisection over the
// ordered bit patterns of non-negative doubles.
double FirstLevelReaching(int which, int value, double low, double high) {
    std::uint64_t lo = std::bit_cast<std::uint64_t>(low), hi = std::bit_cast<std::uint64_t>(high);
    while (hi - lo > 1) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (Channel(RampFormula(std::bit_cast<double>(mid)), which) >= value)
            hi = mid;
        else
            lo = mid;
    }
    return std::bit_cast<double>(hi);
}

std::vector<RampBucket> BuildRampBuckets() {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::vector<RampBucket> buckets(kLevelBuckets + 1);
    for (int b = 0; b <= kLevelBuckets; ++b) {
        const double start = static_cast<double>(b) / kLevelBuckets;
        RampBucket& bucket = buckets[b];
        bucket.base = RampColourByFormula(start);
        bucket.byFormula = false;
        for (double& s : bucket.step) s = kNone;
        if (b == kLevelBuckets) continue;  // holds the level 1 alone
        const double end = std::nextafter(static_cast<double>(b + 1) / kLevelBuckets, 0.0);
        const RampChannels first = RampFormula(start), last = RampFormula(end);
        for (int which = 0; which < 3; ++which) {
            const int from = Channel(first, which), to = Channel(last, which);
            if (to == from) continue;
            if (to > from + 1)
                bucket.byFormula = true;
            else
                bucket.step[which] = FirstLevelReaching(which, to, start, end);
        }
    }
    return buckets;
}

const RampBucket* RampBuckets() {
    static const std::vector<RampBucket> buckets = BuildRampBuckets();
    return buckets.data();
}

[[gnu::always_inline]] inline std::uint32_t RampColour(const RampBucket* buckets, double level) {
    const double scaled = level * kLevelBuckets;
    // The clamped level lies in [0, 1]; anything else (a NaN) keeps to the formula.
    if (!(scaled >= 0.0 && scaled <= kLevelBuckets)) return RampColourByFormula(level);
    const RampBucket& b = buckets[static_cast<int>(scaled)];
    if (b.byFormula) return RampColourByFormula(level);
    return b.base + (static_cast<std::uint32_t>(level >= b.step[0]) << 16) +
           (static_cast<std::uint32_t>(level >= b.step[1]) << 8) +
           static_cast<std::uint32_t>(level >= b.step[2]);
}

// The Pressure view: each air cell's own pressure, from -1 to +1 over the
// diverging map, zero at its darkest middle. The map's entries follow the
// pressure's magnitude to this power, so that the small swings of a far field
// still show against the dark and a source's near field does not take the
// whole map. The range is cut into equal buckets, each holding the colour at
// its middle: a pixel costs one lookup, and the same pressure is the same
// colour wherever it is.
constexpr double kPressureEasing = 0.6;
constexpr int kPressureBuckets = 1024;  // over -1 .. +1; a power of two, so the index is exact
constexpr double kBucketsPerUnit = kPressureBuckets / 2.0;

std::vector<std::uint32_t> BuildPressureBuckets() {
    const auto& map = DivergingMapPixels();
    std::vector<std::uint32_t> buckets(kPressureBuckets);
    for (int b = 0; b < kPressureBuckets; ++b) {
        const double pressure = (b + 0.5) / kBucketsPerUnit - 1.0;
        const double eased = std::copysign(std::pow(std::fabs(pressure), kPressureEasing), pressure);
        const int entry = std::clamp(static_cast<int>((eased + 1.0) * (kColourMapEntries - 1) / 2.0 + 0.5), 0,
                                     kColourMapEntries - 1);
        buckets[std::size_t(b)] = map[std::size_t(entry)];
    }
    return buckets;
}

const std::uint32_t* PressureBuckets() {
    static const std::vector<std::uint32_t> buckets = BuildPressureBuckets();
    return buckets.data();
}

// Beyond the range a pressure takes the end's colour; a NaN the first.
[[gnu::always_inline]] inline int PressureBucket(double pressure) {
    const double scaled = (pressure + 1.0) * kBucketsPerUnit;
    if (!(scaled > 0.0)) return 0;
    return scaled < kPressureBuckets ? static_cast<int>(scaled) : kPressureBuckets - 1;
}

std::uint32_t WallPixel(const CellGrid& grid, int i) {
    return LookupMaterial(grid[i].material).colour & 0x00FFFFFFu;
}

void RenderPressure() {
    const std::uint32_t* buckets = PressureBuckets();
    const CellGrid& grid = scene.grid;
    const double* p = scene.curField.data();
    std::uint32_t* pixels = scene.pixels.data();
    for (int y = 0; y < kGridHeight; ++y) {
        const std::uint64_t* walls = grid.WallBits(y);
        for (int x = 0; x < kGridWidth; ++x) {
            const int i = CellIndex(x, y);
            pixels[i] = walls[x / 64] >> (x % 64) & 1 ? WallPixel(grid, i) : buckets[PressureBucket(p[i])];
        }
    }
}

// The Classic view: the ramp of the smoothed magnitude, each row shaded by its height.
void RenderClassic() {
    const RampBucket* buckets = RampBuckets();
    const CellGrid& grid = scene.grid;
    const double* p = scene.curField.data();
    std::uint32_t* pixels = scene.pixels.data();
    for (int y = 0; y < kGridHeight; ++y) {
        // Brightest at the top row, dimming towards the bottom.
        const double shade =
            (1.0 - static_cast<double>(y) / (kGridHeight - 1)) * kShadeRange + kBottomRowShade;
        const bool interiorRow = y >= 1 && y <= kGridHeight - 2;
        // The grid's wall bits, so that air cells need not read their cell.
        const std::uint64_t* walls = grid.WallBits(y);
        for (int x = 0; x < kGridWidth; ++x) {
            const int i = CellIndex(x, y);
            if (walls[x / 64] >> (x % 64) & 1) {
                pixels[i] = WallPixel(grid, i);
                continue;
            }
            double v = std::fabs(p[i]);
            if (interiorRow && x >= 1 && x <= kGridWidth - 2)
                v = kSmoothCentre * std::fabs(p[i]) + kSmoothNeighbour * std::fabs(p[i - 1]) +
                    kSmoothNeighbour * std::fabs(p[i + 1]) +
                    kSmoothNeighbour * std::fabs(p[i - kGridWidth]) +
                    kSmoothNeighbour * std::fabs(p[i + kGridWidth]);
            const double level = std::clamp(shade * (kLevelGain * v), 0.0, 1.0);
            pixels[i] = RampColour(buckets, level);
        }
    }
}

}  // namespace

std::uint32_t HeatmapRampColour(double level) {
    return RampColour(RampBuckets(), std::clamp(level, 0.0, 1.0));
}

std::uint32_t HeatmapPressureColour(double pressure) { return PressureBuckets()[PressureBucket(pressure)]; }

void RenderHeatmap() {
    if (heatmapView == HeatmapView::Classic)
        RenderClassic();
    else if (heatmapView == HeatmapView::Level)
        RenderLevelView();
    else
        RenderPressure();
}

void SetHeatmapView(HeatmapView view) {
    heatmapView = view;
    if (controlPanel.viewCombo) plat::ComboSetSelection(controlPanel.viewCombo, static_cast<int>(view));
    RenderHeatmap();
}
