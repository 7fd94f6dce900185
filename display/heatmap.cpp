#include "display/heatmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// A level that is not a number (a field gone wrong) shows as none: the powers
// of a NaN would give channels no integer holds.
[[gnu::noinline]] std::uint32_t RampColourByFormula(double level) {
    if (!(level > 0.0)) return kLevelZeroColour;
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

// The wall bits of columns x .. x + 3 of a row (all in it), as the four low bits.
inline unsigned WallsOfFour(const std::uint64_t* walls, int x) {
    const int shift = x % 64;
    std::uint64_t bits = walls[x / 64] >> shift;
    if (shift > 60) bits |= walls[x / 64 + 1] << (64 - shift);
    return static_cast<unsigned>(bits & 0xF);
}

std::uint32_t PressurePixel(const std::uint32_t* buckets, const CellGrid& grid, const double* p,
                            const std::uint64_t* walls, int x, int i) {
    return walls[x / 64] >> (x % 64) & 1 ? WallPixel(grid, i) : buckets[PressureBucket(p[i])];
}

void RenderPressureRow(const std::uint32_t* buckets, const CellGrid& grid, const double* p,
                       std::uint32_t* pixels, int y, int from) {
    const std::uint64_t* walls = grid.WallBits(y);
    for (int x = from; x < kGridWidth; ++x) {
        const int i = CellIndex(x, y);
        pixels[i] = PressurePixel(buckets, grid, p, walls, x, i);
    }
}

void RenderPressureScalar() {
    for (int y = 0; y < kGridHeight; ++y)
        RenderPressureRow(PressureBuckets(), scene.grid, scene.curField.data(), scene.pixels.data(), y, 0);
}

// The Classic view: the ramp of the smoothed magnitude, each row shaded by its height.
// Brightest at the top row, dimming towards the bottom.
double RowShade(int y) {
    return (1.0 - static_cast<double>(y) / (kGridHeight - 1)) * kShadeRange + kBottomRowShade;
}

[[gnu::always_inline]] inline std::uint32_t ClassicPixel(const RampBucket* buckets, const CellGrid& grid,
                                                         const double* p, const std::uint64_t* walls, int x,
                                                         int y, double shade) {
    const int i = CellIndex(x, y);
    // The grid's wall bits, so that air cells need not read their cell.
    if (walls[x / 64] >> (x % 64) & 1) return WallPixel(grid, i);
    double v = std::fabs(p[i]);
    if (y >= 1 && y <= kGridHeight - 2 && x >= 1 && x <= kGridWidth - 2)
        v = kSmoothCentre * std::fabs(p[i]) + kSmoothNeighbour * std::fabs(p[i - 1]) +
            kSmoothNeighbour * std::fabs(p[i + 1]) + kSmoothNeighbour * std::fabs(p[i - kGridWidth]) +
            kSmoothNeighbour * std::fabs(p[i + kGridWidth]);
    const double level = std::clamp(shade * (kLevelGain * v), 0.0, 1.0);
    return RampColour(buckets, level);
}

void RenderClassicRow(const RampBucket* buckets, const CellGrid& grid, const double* p, std::uint32_t* pixels,
                      int y, int from, int to) {
    const double shade = RowShade(y);
    const std::uint64_t* walls = grid.WallBits(y);
    for (int x = from; x < to; ++x) pixels[CellIndex(x, y)] = ClassicPixel(buckets, grid, p, walls, x, y, shade);
}

void RenderClassicScalar() {
    for (int y = 0; y < kGridHeight; ++y)
        RenderClassicRow(RampBuckets(), scene.grid, scene.curField.data(), scene.pixels.data(), y, 0, kGridWidth);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four pixels at once where the processor has 256-bit vectors; chosen at run
// time, so the program still runs on any x86-64. No fused multiply-add, and
// every operation as the pixel rule orders it, so the pixels are those of the
// one-at-a-time path to the bit. A group of four with a wall among it, or a
// level that is not a number, takes that path.

// The ramp's buckets as four doubles each, a 32-byte vector apiece: the three
// steps, and the base colour's bits in the low half of the fourth.
struct alignas(32) WideBucket {
    double step[3];
    std::uint64_t base;
};
struct WideRamp {
    std::vector<WideBucket> buckets;
    bool allTabled = true;  // no bucket keeps to the formula
};

WideRamp BuildWideRamp() {
    WideRamp c;
    const RampBucket* buckets = RampBuckets();
    for (int b = 0; b <= kLevelBuckets; ++b) {
        c.buckets.push_back({{buckets[b].step[0], buckets[b].step[1], buckets[b].step[2]}, buckets[b].base});
        c.allTabled = c.allTabled && !buckets[b].byFormula;
    }
    return c;
}

const WideRamp& WideRampBuckets() {
    static const WideRamp buckets = BuildWideRamp();
    return buckets;
}

__attribute__((target("avx2"), always_inline)) inline __m256d Magnitudes(const double* at) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_loadu_pd(at));
}

// A gather with an all-true mask: the maskless form leaves its start value
// undefined, which GCC 12 takes for a value used uninitialised.
__attribute__((target("avx2"), always_inline)) inline __m128i Gather(const std::int32_t* table, __m128i index) {
    return _mm_mask_i32gather_epi32(_mm_setzero_si128(), table, index, _mm_set1_epi32(-1), 4);
}

// The low halves of four 64-bit lanes (a comparison's all-ones or zero), as
// four 32-bit ones.
__attribute__((target("avx2"), always_inline)) inline __m128i LowHalves(__m256d mask) {
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)));
}

// by in each lane whose level has reached the step, else 0.
__attribute__((target("avx2"), always_inline)) inline __m256i Stepped(__m256d level, __m256d step, __m256i by) {
    return _mm256_and_si256(_mm256_castpd_si256(_mm256_cmp_pd(level, step, _CMP_GE_OQ)), by);
}

// The ramp's colours of four levels in [0, 1] in the given buckets: each
// lane's bucket loaded whole and turned into steps and bases by lane, the
// base's channels stepped where the level reaches the steps, then packed into
// four pixels.
__attribute__((target("avx2"), always_inline)) inline __m128i RampColours(const WideBucket* table, __m256d level,
                                                                          const std::int32_t* bucket) {
    const __m256d b0 = _mm256_load_pd(table[bucket[0]].step);
    const __m256d b1 = _mm256_load_pd(table[bucket[1]].step);
    const __m256d b2 = _mm256_load_pd(table[bucket[2]].step);
    const __m256d b3 = _mm256_load_pd(table[bucket[3]].step);
    const __m256d low01 = _mm256_unpacklo_pd(b0, b1), high01 = _mm256_unpackhi_pd(b0, b1);
    const __m256d low23 = _mm256_unpacklo_pd(b2, b3), high23 = _mm256_unpackhi_pd(b2, b3);
    const __m256d red = _mm256_permute2f128_pd(low01, low23, 0x20);
    const __m256d blue = _mm256_permute2f128_pd(low01, low23, 0x31);
    const __m256d green = _mm256_permute2f128_pd(high01, high23, 0x20);
    __m256i colour = _mm256_castpd_si256(_mm256_permute2f128_pd(high01, high23, 0x31));
    colour = _mm256_add_epi64(colour, Stepped(level, red, _mm256_set1_epi64x(1 << 16)));
    colour = _mm256_add_epi64(colour, Stepped(level, green, _mm256_set1_epi64x(1 << 8)));
    colour = _mm256_add_epi64(colour, Stepped(level, blue, _mm256_set1_epi64x(1)));
    return LowHalves(_mm256_castsi256_pd(colour));
}

__attribute__((target("avx2"))) void RenderClassicWide() {
    const RampBucket* buckets = RampBuckets();
    const WideRamp& wide = WideRampBuckets();
    if (!wide.allTabled) return RenderClassicScalar();
    const WideBucket* table = wide.buckets.data();
    const CellGrid& grid = scene.grid;
    const double* p = scene.curField.data();
    std::uint32_t* pixels = scene.pixels.data();
    const __m256d centre = _mm256_set1_pd(kSmoothCentre), neighbour = _mm256_set1_pd(kSmoothNeighbour);
    const __m256d gain = _mm256_set1_pd(kLevelGain), zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d perLevel = _mm256_set1_pd(kLevelBuckets);
    // A row at a time in two passes, the levels of its four-pixel groups,
    // then their colours: each pass's chains are short, so many groups run at
    // once. A group with a wall among it or a level that is not a number
    // takes the one-at-a-time path, as do the ring's columns of a smoothed row.
    constexpr int kMaxGroups = kGridWidth / 4;
    alignas(32) double levels[kGridWidth];
    alignas(16) std::int32_t bucketOf[kGridWidth];
    bool alone[kMaxGroups];
    // Where group g of a row starts: on a smoothed row the groups cover the
    // columns between the ring's, the last one overlapping the one before.
    const auto start = [](bool smoothed, int g) { return smoothed ? std::min(1 + 4 * g, kGridWidth - 5) : 4 * g; };
    for (int y = 0; y < kGridHeight; ++y) {
        const bool smoothed = y >= 1 && y <= kGridHeight - 2;
        const int groups = smoothed ? (kGridWidth - 2 + 3) / 4 : kMaxGroups;
        const __m256d shade = _mm256_set1_pd(RowShade(y));
        const std::uint64_t* walls = grid.WallBits(y);
        for (int g = 0; g < groups; ++g) {
            const int x = start(smoothed, g), i = CellIndex(x, y);
            __m256d v = Magnitudes(p + i);
            if (smoothed) {
                v = _mm256_mul_pd(centre, v);
                v = _mm256_add_pd(v, _mm256_mul_pd(neighbour, Magnitudes(p + i - 1)));
                v = _mm256_add_pd(v, _mm256_mul_pd(neighbour, Magnitudes(p + i + 1)));
                v = _mm256_add_pd(v, _mm256_mul_pd(neighbour, Magnitudes(p + i - kGridWidth)));
                v = _mm256_add_pd(v, _mm256_mul_pd(neighbour, Magnitudes(p + i + kGridWidth)));
            }
            const __m256d unclamped = _mm256_mul_pd(shade, _mm256_mul_pd(gain, v));
            alone[g] = WallsOfFour(walls, x) != 0 ||
                       _mm256_movemask_pd(_mm256_cmp_pd(unclamped, unclamped, _CMP_UNORD_Q)) != 0;
            const __m256d level = _mm256_min_pd(_mm256_max_pd(unclamped, zero), one);
            _mm256_store_pd(levels + 4 * g, level);
            _mm_store_si128(reinterpret_cast<__m128i*>(bucketOf + 4 * g),
                            _mm256_cvttpd_epi32(_mm256_mul_pd(level, perLevel)));
        }
        for (int g = 0; g < groups; ++g) {
            const int x = start(smoothed, g);
            if (alone[g]) {
                RenderClassicRow(buckets, grid, p, pixels, y, x, x + 4);
                continue;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + CellIndex(x, y)),
                             RampColours(table, _mm256_load_pd(levels + 4 * g), bucketOf + 4 * g));
        }
        if (smoothed) {
            RenderClassicRow(buckets, grid, p, pixels, y, 0, 1);
            RenderClassicRow(buckets, grid, p, pixels, y, kGridWidth - 1, kGridWidth);
        }
    }
}

__attribute__((target("avx2"))) void RenderPressureWide() {
    const std::uint32_t* buckets = PressureBuckets();
    const CellGrid& grid = scene.grid;
    const double* p = scene.curField.data();
    std::uint32_t* pixels = scene.pixels.data();
    const __m256d one = _mm256_set1_pd(1.0), perUnit = _mm256_set1_pd(kBucketsPerUnit);
    const __m256d zero = _mm256_setzero_pd(), last = _mm256_set1_pd(kPressureBuckets - 1);
    for (int y = 0; y < kGridHeight; ++y) {
        const std::uint64_t* walls = grid.WallBits(y);
        int x = 0;
        for (; x + 4 <= kGridWidth; x += 4) {
            const int i = CellIndex(x, y);
            if (WallsOfFour(walls, x) != 0) {
                for (int k = x; k < x + 4; ++k)
                    pixels[CellIndex(k, y)] = PressurePixel(buckets, grid, p, walls, k, CellIndex(k, y));
                continue;
            }
            // As PressureBucket: nothing above 0 (a NaN too) is bucket 0, beyond the last the last.
            const __m256d scaled = _mm256_mul_pd(_mm256_add_pd(_mm256_loadu_pd(p + i), one), perUnit);
            const __m256d inRange = _mm256_cmp_pd(scaled, zero, _CMP_GT_OQ);
            const __m256d index = _mm256_and_pd(inRange, _mm256_min_pd(scaled, last));
            const __m128i bucket = _mm256_cvttpd_epi32(index);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i),
                             Gather(reinterpret_cast<const std::int32_t*>(buckets), bucket));
        }
        RenderPressureRow(buckets, grid, p, pixels, y, x);
    }
}

const bool kWideLanes = __builtin_cpu_supports("avx2");
#else
void RenderClassicWide() { RenderClassicScalar(); }
void RenderPressureWide() { RenderPressureScalar(); }
const bool kWideLanes = false;
#endif

}  // namespace

std::uint32_t HeatmapRampColour(double level) {
    return RampColour(RampBuckets(), std::clamp(level, 0.0, 1.0));
}

std::uint32_t HeatmapPressureColour(double pressure) { return PressureBuckets()[PressureBucket(pressure)]; }

void RenderHeatmap() {
    if (heatmapView == HeatmapView::Classic)
        kWideLanes ? RenderClassicWide() : RenderClassicScalar();
    else if (heatmapView == HeatmapView::Level)
        RenderLevelView();
    else
        kWideLanes ? RenderPressureWide() : RenderPressureScalar();
}

void RenderHeatmapOneAtATime() {
    if (heatmapView == HeatmapView::Classic)
        RenderClassicScalar();
    else if (heatmapView == HeatmapView::Level)
        RenderLevelView();
    else
        RenderPressureScalar();
}

void SetHeatmapView(HeatmapView view) {
    heatmapView = view;
    if (controlPanel.viewCombo) plat::ComboSetSelection(controlPanel.viewCombo, static_cast<int>(view));
    RenderHeatmap();
}
