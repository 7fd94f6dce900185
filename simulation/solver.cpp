#include "simulation/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "simulation/scene.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Speed of sound in air: 331.3 m/s at 0 degrees Celsius, rising 0.606 m/s per
// degree, scaled a little by humidity relative to 10 degrees, within 0.998..1.012.
constexpr double kSpeedAtZeroCelsius = 331.3;
constexpr double kSpeedPerDegree = 0.606;
constexpr double kHumidityCoefficient = 0.0016;
constexpr double kHumidityReferenceTemperature = 10.0;
constexpr double kHumidityFactorMin = 0.998;
constexpr double kHumidityFactorMax = 1.012;

// The source waveform: a 440 Hz tone with a weaker octave above it.
constexpr double kTableSampleRate = 44100.0;
constexpr double kTableFundamental = 440.0;  // Hz; a source at this frequency plays the table at rate 1
constexpr double kTableFundamentalOmega = kTwoPi * kTableFundamental;  // rad/s
constexpr double kTableOctaveOmega = kTwoPi * 2.0 * kTableFundamental;
constexpr double kTableFundamentalLevel = 0.55;
constexpr double kTableOctaveLevel = 0.18;
constexpr double kPlaybackRateMin = 0.25;
constexpr double kPlaybackRateMax = 3.0;

// Grid speed: a cell is sized so that the 343 m/s reference crosses 12.5 cells
// a second; the speed-up slider adds at most 18 % (from a value of 35 * 0.18 = 6.3).
constexpr double kReferenceSpeed = 343.0;
constexpr double kCellsPerSecondAtReference = 12.5;
constexpr double kBoostDivisor = 35.0;
constexpr double kBoostCap = 0.18;
// Squared Courant number cap: keeps the explicit scheme stable.
constexpr double kCourantSquaredCap = 0.22;

// Air damping per step: a base, more in dry air, and more above 22 degrees.
constexpr double kDampingBase = 0.0012;
constexpr double kDampingDryness = 0.0038;
constexpr double kDampingPerDegreeAboveWarm = 0.0002;
constexpr double kWarmTemperature = 22.0;

// Walls: reflection from the impedance step to air, bounded; a wall cell keeps
// this share of its non-reflected previous value.
constexpr double kReflectionMin = 0.08;
constexpr double kReflectionMax = 0.92;
constexpr double kWallMemory = 0.35;

// Leak of a wall into a neighbouring air cell: thicker walls pass less, the
// share is bounded, and the leak enters the air cell scaled by the gain.
constexpr double kLeakPerThickness = 0.12;
constexpr double kLeakShareMin = 0.01;
constexpr double kLeakShareMax = 0.95;
constexpr double kLeakGain = 0.06;

// Sponge along the edges: the factor rises from 0.55 at the edge by 0.43 over
// the band's width.
constexpr double kSpongeEdgeFactor = 0.55;
constexpr double kSpongeRise = 0.43;

// Ears: each ear hears the centre cell and two cells to its side, the nearer
// one weighted more.
constexpr double kEarCentreWeight = 0.42;
constexpr double kEarSideWeight = 0.58;
constexpr double kEarInnerTap = 0.82;
constexpr double kEarOuterTap = 0.18;

}  // namespace

double HumidityFactor(double temperature, double humidity) {
    return std::clamp(
        1.0 + kHumidityCoefficient * humidity * (temperature - kHumidityReferenceTemperature),
        kHumidityFactorMin, kHumidityFactorMax);
}

double SpeedOfSound(double temperature, double humidity) {
    return (kSpeedAtZeroCelsius + kSpeedPerDegree * temperature) *
           HumidityFactor(temperature, humidity);
}

WaveSpeed StepWaveSpeed(double temperature, double humidity, double speedBoost, double dt) {
    const double cellSpeed =
        SpeedOfSound(temperature, humidity) / kReferenceSpeed * kCellsPerSecondAtReference;
    const double boostShare = speedBoost / kBoostDivisor;
    const double boost = 1.0 + std::clamp(boostShare, 0.0, kBoostCap);
    const double courant = cellSpeed * boost * dt;
    WaveSpeed speed;
    speed.courantSquared = std::clamp(courant * courant, 0.0, kCourantSquaredCap);
    speed.boostCapped = boostShare >= kBoostCap;
    speed.courantCapped = courant * courant >= kCourantSquaredCap;
    return speed;
}

SpeedUpEffect SpeedUpOf(double temperature, double humidity, double speedBoost) {
    // Waves cross sqrt(c2) cells a step, so speeds compare as the roots.
    const WaveSpeed base = StepWaveSpeed(temperature, humidity, 0.0, kFieldStep);
    const WaveSpeed boosted = StepWaveSpeed(temperature, humidity, speedBoost, kFieldStep);
    SpeedUpEffect effect;
    if (base.courantSquared > 0) effect.factor = std::sqrt(boosted.courantSquared / base.courantSquared);
    effect.atLimit = boosted.boostCapped || boosted.courantCapped;
    return effect;
}

void BuildWaveTable() {
    if (scene.waveTableReady) return;
    scene.waveTable.assign(kWaveTableLength, 0.0f);
    for (int i = 0; i < kWaveTableLength; ++i) {
        const double t = i / kTableSampleRate;
        const double value = kTableFundamentalLevel * std::sin(kTableFundamentalOmega * t) +
                             kTableOctaveLevel * std::sin(kTableOctaveOmega * t);
        scene.waveTable[i] = static_cast<float>(value);
    }
    scene.waveTableRate = static_cast<std::int32_t>(kTableSampleRate);
    scene.waveTableReady = true;
}

namespace {

constexpr int kW = kGridWidth;

// Per-step constants of the update, shared by the fast and the general path.
struct StepConstants {
    double c2;
    double keepCurrent;   // 2 - B
    double keepPrevious;  // 1 - B
    double reflection[kMaterialCount];
    double wallMemory[kMaterialCount];  // kWallMemory * (1 - R)
    double transmission[kMaterialCount];
    double sponge[kSpongeWidth];
};

int MaterialIndex(std::int32_t id) { return std::clamp<std::int32_t>(id, 0, kMaterialCount - 1); }

// Air cells with no wall among themselves and their four neighbours: the wave
// equation alone. Most of the grid takes this path, two cells at a time; the
// operations and their order are those of the single-cell form below.
void UpdateOpenAir(const StepConstants& k, const double* __restrict cur,
                   const double* __restrict prev, double* __restrict next, int begin, int end) {
    const double c2 = k.c2, keepCurrent = k.keepCurrent, keepPrevious = k.keepPrevious;
    int i = begin;
#if defined(__SSE2__)
    const __m128d vc2 = _mm_set1_pd(c2), vkc = _mm_set1_pd(keepCurrent),
                  vkp = _mm_set1_pd(keepPrevious), four = _mm_set1_pd(4.0),
                  zero = _mm_setzero_pd(), lo = _mm_set1_pd(-kFieldLimit),
                  hi = _mm_set1_pd(kFieldLimit);
    for (; i + 2 <= end; i += 2) {
        const __m128d c = _mm_loadu_pd(cur + i);
        __m128d lap = _mm_add_pd(_mm_loadu_pd(cur + i - 1), _mm_loadu_pd(cur + i + 1));
        lap = _mm_add_pd(lap, _mm_loadu_pd(cur + i - kW));
        lap = _mm_add_pd(lap, _mm_loadu_pd(cur + i + kW));
        lap = _mm_sub_pd(lap, _mm_mul_pd(four, c));
        __m128d v = _mm_add_pd(_mm_mul_pd(vc2, lap), _mm_mul_pd(vkc, c));
        v = _mm_sub_pd(v, _mm_mul_pd(vkp, _mm_loadu_pd(prev + i)));
        v = _mm_add_pd(v, zero);
        // max(lo, v) then min(hi, v) is std::clamp exactly, NaN included.
        _mm_storeu_pd(next + i, _mm_min_pd(hi, _mm_max_pd(lo, v)));
    }
#endif
    for (; i < end; ++i) {
        const double c = cur[i];
        const double lap = cur[i - 1] + cur[i + 1] + cur[i - kW] + cur[i + kW] - 4.0 * c;
        // The + 0.0 is the absent wall leak: it turns a -0 into +0 as the sum would.
        const double value = c2 * lap + keepCurrent * c - keepPrevious * prev[i] + 0.0;
        next[i] = std::clamp(value, -kFieldLimit, kFieldLimit);
    }
}

// What one interior wall neighbour passes into an air cell.
double LeakFrom(const StepConstants& k, const Cell& wall, double value) {
    const double t = std::clamp(
        (1.0 - kLeakPerThickness * wall.thickness) * k.transmission[MaterialIndex(wall.material)],
        kLeakShareMin, kLeakShareMax);
    return t * value * kLeakGain;
}

// Wall cells and air cells next to a wall.
void UpdateNearWall(const StepConstants& k, const Cell* grid, const double* cur,
                    const double* prev, double* next, int x, int y) {
    const int i = CellIndex(x, y);
    double value;
    if (grid[i].isWall) {
        const int m = MaterialIndex(grid[i].material);
        value = k.reflection[m] * cur[i] + k.wallMemory[m] * prev[i];
    } else {
        const double lap = cur[i - 1] + cur[i + 1] + cur[i - kW] + cur[i + kW] - 4.0 * cur[i];
        // Walls on the border ring never leak.
        double leak = 0.0;
        if (x > 1 && grid[i - 1].isWall) leak += LeakFrom(k, grid[i - 1], cur[i - 1]);
        if (x < kGridWidth - 2 && grid[i + 1].isWall) leak += LeakFrom(k, grid[i + 1], cur[i + 1]);
        if (y > 1 && grid[i - kW].isWall) leak += LeakFrom(k, grid[i - kW], cur[i - kW]);
        if (y < kGridHeight - 2 && grid[i + kW].isWall) leak += LeakFrom(k, grid[i + kW], cur[i + kW]);
        value = k.c2 * lap + k.keepCurrent * cur[i] - k.keepPrevious * prev[i] + leak;
    }
    next[i] = std::clamp(value, -kFieldLimit, kFieldLimit);
}

// The sponge along one row: factor by distance to the nearest edge, for the
// cells of the row that lie within the band.
void ApplySponge(const StepConstants& k, double* row, int y) {
    const int rowDepth = std::min(y, kGridHeight - 1 - y);
    if (rowDepth < kSpongeWidth) {
        for (int x = 0; x < rowDepth; ++x) row[x] *= k.sponge[x];
        const double factor = k.sponge[rowDepth];
        for (int x = rowDepth; x < kGridWidth - rowDepth; ++x) row[x] *= factor;
        for (int x = kGridWidth - rowDepth; x < kGridWidth; ++x) row[x] *= k.sponge[kGridWidth - 1 - x];
    } else {
        for (int x = 0; x < kSpongeWidth; ++x) row[x] *= k.sponge[x];
        for (int x = kGridWidth - kSpongeWidth; x < kGridWidth; ++x) row[x] *= k.sponge[kGridWidth - 1 - x];
    }
}

// Which cells of each row are walls, one bit per cell.
using RowBits = std::array<std::uint64_t, 3>;

// The wall flags of eight consecutive cells as the low eight bits, built as a
// tree rather than a chain so the loads overlap.
std::uint64_t PackWallFlags(const Cell* c) {
    const auto f = [c](int j) { return static_cast<std::uint64_t>(c[j].isWall) << j; };
    return ((f(0) | f(1)) | (f(2) | f(3))) | ((f(4) | f(5)) | (f(6) | f(7)));
}

int NextSetBit(const RowBits& bits, int x) {
    int word = x >> 6;
    std::uint64_t m = bits[word] & (~std::uint64_t{0} << (x & 63));
    while (m == 0) m = bits[++word];
    return word * 64 + std::countr_zero(m);
}

void InjectSource(Scene& s, SoundSource& src, double dt) {
    const int cx = std::clamp(static_cast<int>(src.x), 1, kGridWidth - 2);
    const int cy = std::clamp(static_cast<int>(src.y), 1, kGridHeight - 2);
    const int k = CellIndex(cx, cy);
    double sample;
    if (s.waveTableReady && !s.waveTable.empty()) {
        const auto n = static_cast<long long>(s.waveTable.size());
        const double rate =
            std::clamp(src.frequency / kTableFundamental, kPlaybackRateMin, kPlaybackRateMax);
        const double pos = src.samplePos;
        const long long i0 = static_cast<long long>(pos) % n;
        const long long i1 = (i0 + 1) % n;
        const double f = pos - std::floor(pos);
        sample = static_cast<double>(s.waveTable[i0]) * (1.0 - f) +
                 static_cast<double>(s.waveTable[i1]) * f;
        double advanced = pos + s.waveTableRate * dt * rate / kFieldPlaybackSlowdown;
        if (advanced >= static_cast<double>(n)) advanced = std::fmod(advanced, static_cast<double>(n));
        src.samplePos = advanced;
    } else {
        sample = std::sin(src.phase);
        src.phase += kTwoPi * src.frequency * dt / kFieldPlaybackSlowdown;
        if (src.phase > kTwoPi) src.phase -= kTwoPi;
    }
    // After the clamp and the sponge, so a source cell may exceed the limit until the next step.
    const double a = sample * src.amplitude * kInjectionGain;
    double* next = s.nextField.data();
    next[k] += a;
    next[k + 1] += kInjectionNeighbourShare * a;
    next[k - 1] += kInjectionNeighbourShare * a;
    next[k + kW] += kInjectionNeighbourShare * a;
    next[k - kW] += kInjectionNeighbourShare * a;
}

}  // namespace

EarValues StepSimulation(double dt) {
    Scene& s = scene;
    StepConstants k;
    const double damping = kDampingBase + kDampingDryness * (1.0 - s.humidity) +
                           std::max(0.0, kDampingPerDegreeAboveWarm * (s.temperature - kWarmTemperature));
    k.c2 = StepWaveSpeed(s.temperature, s.humidity, s.speedBoost, dt).courantSquared;
    k.keepCurrent = 2.0 - damping;
    k.keepPrevious = 1.0 - damping;
    for (int m = 0; m < kMaterialCount; ++m) {
        const double z = kMaterials[m].impedance;
        k.reflection[m] =
            std::clamp((z - kAirImpedance) / (z + kAirImpedance), kReflectionMin, kReflectionMax);
        k.wallMemory[m] = kWallMemory * (1.0 - k.reflection[m]);
        k.transmission[m] = kMaterials[m].transmission;
    }
    for (int d = 0; d < kSpongeWidth; ++d)
        k.sponge[d] = (1.0 - (double(kSpongeWidth) - d) / kSpongeWidth) * kSpongeRise +
                      kSpongeEdgeFactor;

    const Cell* grid = s.grid.data();
    const double* cur = s.curField.data();
    const double* prev = s.prevField.data();
    double* next = s.nextField.data();

    // One bit per cell, so the sweep finds the open-air stretches of a row
    // without touching the 16-byte cells; on the stack, as the step allocates nothing.
    // Each row's bits are made just before the sweep needs them (the row below
    // the one updated), so reading the cells overlaps the arithmetic.
    RowBits wallBits[kGridHeight];
    const auto packRow = [&](int y) {
        const Cell* row = grid + CellIndex(0, y);
        for (int word = 0; word < 3; ++word) {
            std::uint64_t bits = 0;
            for (int b = 0; b < 64; b += 8) bits |= PackWallFlags(row + word * 64 + b) << b;
            wallBits[y][word] = bits;
        }
    };
    packRow(0);
    packRow(1);

    for (int y = 1; y <= kGridHeight - 2; ++y) {
        packRow(y + 1);
        // A cell needs the general update when it or one of its four
        // neighbours is a wall; the ring cells 0 and 191 stop every stretch.
        const RowBits& up = wallBits[y - 1];
        const RowBits& mid = wallBits[y];
        const RowBits& down = wallBits[y + 1];
        RowBits near;
        for (int w = 0; w < 3; ++w) {
            const std::uint64_t fromLeft = (mid[w] << 1) | (w > 0 ? mid[w - 1] >> 63 : 0);
            const std::uint64_t fromRight = (mid[w] >> 1) | (w < 2 ? mid[w + 1] << 63 : 0);
            near[w] = up[w] | mid[w] | down[w] | fromLeft | fromRight;
        }
        near[0] |= 1;
        near[2] |= std::uint64_t{1} << 63;

        const int row = CellIndex(0, y);
        int x = 1;
        while (x <= kGridWidth - 2) {
            if (near[x >> 6] >> (x & 63) & 1) {
                UpdateNearWall(k, grid, cur, prev, next, x, y);
                ++x;
                continue;
            }
            const int end = NextSetBit(near, x);
            UpdateOpenAir(k, cur, prev, next, row + x, row + end);
            x = end;
        }
        ApplySponge(k, next + row, y);
    }
    ApplySponge(k, next, 0);
    ApplySponge(k, next + CellIndex(0, kGridHeight - 1), kGridHeight - 1);

    for (SoundSource& src : s.sources) InjectSource(s, src, dt);

    // Hand the buffers on: prev <- cur, cur <- next, next <- old prev.
    std::swap(s.prevField, s.curField);
    std::swap(s.curField, s.nextField);

    return SampleEars();
}

EarValues SampleEars() {
    const Scene& s = scene;
    EarValues ears;
    if (s.listener.present) {
        const std::vector<double>& field = s.curField;
        const int cx = std::clamp(static_cast<int>(s.listener.x), 1, kGridWidth - 2);
        const int cy = std::clamp(static_cast<int>(s.listener.y), 1, kGridHeight - 2);
        const int c = CellIndex(cx, cy);
        const double centre = kEarCentreWeight * field[c];
        // Linear offsets: at the row ends the outer taps reach into the next row.
        ears.earLeft =
            kEarSideWeight * (kEarInnerTap * field[c - 1] + kEarOuterTap * field[c - 2]) + centre;
        ears.earRight =
            kEarSideWeight * (kEarInnerTap * field[c + 1] + kEarOuterTap * field[c + 2]) + centre;
    }
    return ears;
}
