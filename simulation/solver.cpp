#include "simulation/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "simulation/scene.h"
#include "simulation/state.h"
#include "simulation/wall_layout.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Speed of sound in air: 331.3 m/s at 0 degrees Celsius, rising 0.606 m/s per
// degree, scaled a little by humidity relative to 10 degrees, within 0.998..1.012.
constexpr double kSpeedAtZeroCelsius = 331.3;
constexpr double kSpeedPerDegree = 0.606;
constexpr double kHumidityCoefficient = 0.0016;
constexpr double kHumidityReferenceTemperature = 10.0;
constexpr double kHumidityFactorMin = 0.998;
constexpr double kHumidityFactorMax = 1.012;

// The source waveform: a pure 440 Hz tone of level 1, so that a source sets the
// field swinging at its own frequency alone. (The tone the mixer plays has its octave.)
constexpr double kTableSampleRate = 44100.0;
constexpr double kTableFundamental = 440.0;  // Hz; a source at this frequency plays the table at rate 1
constexpr double kTableFundamentalOmega = kTwoPi * kTableFundamental;  // rad/s
constexpr double kPlaybackRateMin = kMinSourceFrequency / kTableFundamental;
constexpr double kPlaybackRateMax = kMaxSourceFrequency / kTableFundamental;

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

// The open edge: waves leaving the grid meet the one-way condition that lets
// them out unreflected when they arrive head on or at this angle, and nearly
// so at the angles between.
constexpr double kEdgeExactAngle = 0.7853981633974483;  // 45 degrees, in radians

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

double FieldFrequency(double frequency) {
    return std::clamp(frequency, kMinSourceFrequency, kMaxSourceFrequency) / kFieldPlaybackSlowdown;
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

double WaveCellsPerSecond(double temperature, double humidity, double speedBoost) {
    return std::sqrt(StepWaveSpeed(temperature, humidity, speedBoost, kFieldStep).courantSquared) /
           kFieldStep;
}

double CellSizeMetres(double temperature, double humidity, double speedBoost) {
    return SpeedOfSound(temperature, humidity) / kFieldPlaybackSlowdown /
           WaveCellsPerSecond(temperature, humidity, speedBoost);
}

double WavelengthMetres(double frequency, double temperature, double humidity) {
    return SpeedOfSound(temperature, humidity) / kFieldPlaybackSlowdown / FieldFrequency(frequency);
}

double WavelengthCells(double frequency, double temperature, double humidity, double speedBoost) {
    return WaveCellsPerSecond(temperature, humidity, speedBoost) / FieldFrequency(frequency);
}

void BuildWaveTable() {
    if (scene.waveTableReady) return;
    scene.waveTable.assign(kWaveTableLength, 0.0f);
    for (int i = 0; i < kWaveTableLength; ++i) {
        const double t = i / kTableSampleRate;
        scene.waveTable[i] = static_cast<float>(std::sin(kTableFundamentalOmega * t));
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
    // A border cell's new value from the two cells inwards of it: the
    // weights of next (the two inward cells), cur and prev (itself and the
    // two), indexed [steps back][cells inwards]; [0][0] is unused.
    double edge[3][3];
};

}  // namespace

// The edge condition's weights for waves that cross courant cells a step. Each
// one-way factor (cos(angle) d/dt - c d/dx), taken at the middle of a cell and a
// step, is a (1 - z k) + b (k - z) with z a step back, k a cell inwards,
// a = (cos + courant) / 2 and b = (cos - courant) / 2. The product of the
// factors for 0 and for kEdgeExactAngle is
//   p [1, 0, 0; 0, -2, 0; 0, 0, 1] + q [0, 1, 0; -1, 0, -1; 0, 1, 0] + r [0, 0, 1; 0, -2, 0; 1, 0, 0]
// ([steps back][cells inwards]) with p = a1 a2, q = a1 b2 + b1 a2, r = b1 b2;
// setting it to zero and solving for the border cell's new value gives the weights.
void OpenEdgeWeights(double courant, double (&weights)[3][3]) {
    const double cosine = std::cos(kEdgeExactAngle);
    const double a1 = (1.0 + courant) / 2, b1 = (1.0 - courant) / 2;
    const double a2 = (cosine + courant) / 2, b2 = (cosine - courant) / 2;
    const double p = a1 * a2, q = a1 * b2 + b1 * a2, r = b1 * b2;
    weights[0][0] = 0.0;
    weights[0][1] = -q / p;
    weights[0][2] = -r / p;
    weights[1][0] = q / p;
    weights[1][1] = 2.0 * (p + r) / p;
    weights[1][2] = q / p;
    weights[2][0] = -r / p;
    weights[2][1] = -q / p;
    weights[2][2] = -1.0;
}

namespace {

// Air cells with no wall among themselves and their four neighbours: the wave
// equation alone. Most of the grid takes this path, N cells at a time; the
// operations and their order are those of the single-cell form below.
template <int N>
void UpdateOpenAir(const StepConstants& k, const double* __restrict cur,
                   const double* __restrict prev, double* __restrict next, int begin, int end) {
    typedef double V __attribute__((vector_size(N * sizeof(double))));
    const double c2 = k.c2, keepCurrent = k.keepCurrent, keepPrevious = k.keepPrevious;
    const V lo = V{} - kFieldLimit, hi = V{} + kFieldLimit;
    int i = begin;
    for (; i + N <= end; i += N) {
        V c, left, right, up, down, before;
        std::memcpy(&c, cur + i, sizeof c);
        std::memcpy(&left, cur + i - 1, sizeof c);
        std::memcpy(&right, cur + i + 1, sizeof c);
        std::memcpy(&up, cur + i - kW, sizeof c);
        std::memcpy(&down, cur + i + kW, sizeof c);
        std::memcpy(&before, prev + i, sizeof c);
        const V lap = left + right + up + down - 4.0 * c;
        const V v = c2 * lap + keepCurrent * c - keepPrevious * before + 0.0;
        // As std::clamp, NaN included: a NaN fails both comparisons and stays.
        V clamped = lo > v ? lo : v;
        clamped = hi < clamped ? hi : clamped;
        std::memcpy(next + i, &clamped, sizeof clamped);
    }
    for (; i < end; ++i) {
        const double c = cur[i];
        const double lap = cur[i - 1] + cur[i + 1] + cur[i - kW] + cur[i + kW] - 4.0 * c;
        // The + 0.0 is the absent wall leak: it turns a -0 into +0 as the sum would.
        const double value = c2 * lap + keepCurrent * c - keepPrevious * prev[i] + 0.0;
        next[i] = std::clamp(value, -kFieldLimit, kFieldLimit);
    }
}

bool InteriorCell(int x, int y) {
    return x >= 1 && x <= kGridWidth - 2 && y >= 1 && y <= kGridHeight - 2;
}

void BuildWallLayout(const CellGrid& grid, WallLayout& layout) {
    layout.openCount = layout.wallCount = layout.airCount = 0;
    const auto interiorWall = [&](int x, int y) {
        return InteriorCell(x, y) && grid[CellIndex(x, y)].isWall;
    };
    for (int y = 1; y <= kGridHeight - 2; ++y) {
        int stretchBegin = -1;
        for (int x = 1; x <= kGridWidth - 2; ++x) {
            const int i = CellIndex(x, y);
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            bool byWall = false;
            for (int n = 0; n < 4; ++n) byWall = byWall || interiorWall(nx[n], ny[n]);
            const bool open = !grid[i].isWall && !byWall;
            if (open && stretchBegin < 0) stretchBegin = i;
            if (!open && stretchBegin >= 0) {
                layout.open[layout.openCount++] = {stretchBegin, i};
                stretchBegin = -1;
            }
            if (open) continue;
            if (grid[i].isWall) {
                layout.walls[layout.wallCount++] = {i, MaterialIndex(grid[i].material)};
                continue;
            }
            AirByWall& air = layout.airByWall[layout.airCount++];
            air.index = i;
            for (int n = 0; n < 4; ++n) {
                const bool counts = interiorWall(nx[n], ny[n]);
                const Cell& wall = grid[CellIndex(nx[n], ny[n])];
                air.share[n] = counts ? std::clamp((1.0 - kLeakPerThickness * wall.thickness) *
                                                       LookupMaterial(wall.material).transmission,
                                                   kLeakShareMin, kLeakShareMax)
                                      : 0.0;
                air.keep[n] = counts ? ~std::uint64_t{0} : 0;
            }
        }
        if (stretchBegin >= 0) layout.open[layout.openCount++] = {stretchBegin, CellIndex(kGridWidth - 1, y)};
    }
    const auto wallMaterial = [&](int i) {
        return grid[i].isWall ? MaterialIndex(grid[i].material) : -1;
    };
    int e = 0;
    for (int y = 1; y <= kGridHeight - 2; ++y) {
        layout.edge[e++] = {CellIndex(0, y), 1, wallMaterial(CellIndex(0, y))};
        layout.edge[e++] = {CellIndex(kGridWidth - 1, y), -1, wallMaterial(CellIndex(kGridWidth - 1, y))};
    }
    for (int x = 1; x <= kGridWidth - 2; ++x) {
        layout.edge[e++] = {CellIndex(x, 0), kW, wallMaterial(CellIndex(x, 0))};
        layout.edge[e++] = {CellIndex(x, kGridHeight - 1), -kW, wallMaterial(CellIndex(x, kGridHeight - 1))};
    }
    for (int c = 0; c < 4; ++c)
        layout.cornerMaterial[c] = wallMaterial(kCornerCells[c]);
    layout.generation = grid.Generation();
    layout.built = true;
}

const WallLayout& CurrentWallLayout(const CellGrid& grid) {
    WallLayout& layout = simulationState.wallLayout;
    if (!layout.built || layout.generation != grid.Generation()) BuildWallLayout(grid, layout);
    return layout;
}

// A wall cell: reflection and memory of its material, nothing of the air.
double WallValue(const StepConstants& k, int material, int i, const double* cur, const double* prev) {
    return std::clamp(k.reflection[material] * cur[i] + k.wallMemory[material] * prev[i],
                      -kFieldLimit, kFieldLimit);
}

void UpdateWalls(const StepConstants& k, const WallLayout& layout, const double* cur,
                 const double* prev, double* next) {
    for (int w = 0; w < layout.wallCount; ++w) {
        const WallCell& wall = layout.walls[w];
        next[wall.index] = WallValue(k, wall.material, wall.index, cur, prev);
    }
}

// Air beside walls: the wave equation plus the leak of each counting wall
// neighbour, without a branch on which ones count: a term that does not count
// is masked to +0, and adding +0 to the sum (which starts at +0 and so is never
// -0) leaves it as it was.
void UpdateAirByWalls(const StepConstants& k, const WallLayout& layout, const double* cur,
                      const double* prev, double* next) {
    for (int a = 0; a < layout.airCount; ++a) {
        const AirByWall& air = layout.airByWall[a];
        const int i = air.index;
        const double c = cur[i];
        const double neighbour[4] = {cur[i - 1], cur[i + 1], cur[i - kW], cur[i + kW]};
        const double lap = neighbour[0] + neighbour[1] + neighbour[2] + neighbour[3] - 4.0 * c;
        double leak = 0.0;
        for (int n = 0; n < 4; ++n) {
            const double term = air.share[n] * neighbour[n] * kLeakGain;
            leak += std::bit_cast<double>(std::bit_cast<std::uint64_t>(term) & air.keep[n]);
        }
        const double value = k.c2 * lap + k.keepCurrent * c - k.keepPrevious * prev[i] + leak;
        next[i] = std::clamp(value, -kFieldLimit, kFieldLimit);
    }
}

// The border ring, after every interior cell: air takes the edge condition
// from the two cells inwards of it, walls their own update, and each corner
// the mean of its two neighbours on the ring.
void UpdateEdge(const StepConstants& k, const WallLayout& layout, const double* cur,
                const double* prev, double* next) {
    const double(&w)[3][3] = k.edge;
    for (const EdgeCell& cell : layout.edge) {
        const int i = cell.index, d = cell.inwards;
        if (cell.wallMaterial >= 0) {
            next[i] = WallValue(k, cell.wallMaterial, i, cur, prev);
            continue;
        }
        const double value = w[0][1] * next[i + d] + w[0][2] * next[i + 2 * d] +
                             w[1][0] * cur[i] + w[1][1] * cur[i + d] + w[1][2] * cur[i + 2 * d] +
                             w[2][0] * prev[i] + w[2][1] * prev[i + d] + w[2][2] * prev[i + 2 * d];
        next[i] = std::clamp(value, -kFieldLimit, kFieldLimit);
    }
    // Each corner's neighbours along the top or bottom row and the side column.
    constexpr int kAlongRow[4] = {1, -1, 1, -1};
    constexpr int kAlongColumn[4] = {kW, kW, -kW, -kW};
    for (int c = 0; c < 4; ++c) {
        const int i = kCornerCells[c];
        next[i] = layout.cornerMaterial[c] >= 0
                      ? WallValue(k, layout.cornerMaterial[c], i, cur, prev)
                      : 0.5 * (next[i + kAlongRow[c]] + next[i + kAlongColumn[c]]);
    }
}

void UpdateOpenAirTwoLanes(const StepConstants& k, const WallLayout& layout, const double* cur,
                           const double* prev, double* next) {
    for (int n = 0; n < layout.openCount; ++n)
        UpdateOpenAir<2>(k, cur, prev, next, layout.open[n].begin, layout.open[n].end);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four cells at once where the processor has 256-bit vectors; chosen at run
// time, so the program still runs on any x86-64. No fused multiply-add, so the
// results are those of the two-lane path to the bit.
__attribute__((target("avx2"))) void UpdateOpenAirFourLanes(const StepConstants& k,
                                                             const WallLayout& layout,
                                                             const double* cur, const double* prev,
                                                             double* next) {
    for (int n = 0; n < layout.openCount; ++n)
        UpdateOpenAir<4>(k, cur, prev, next, layout.open[n].begin, layout.open[n].end);
}
const bool kWideLanes = __builtin_cpu_supports("avx2");
#else
void UpdateOpenAirFourLanes(const StepConstants& k, const WallLayout& layout, const double* cur,
                            const double* prev, double* next) {
    UpdateOpenAirTwoLanes(k, layout, cur, prev, next);
}
const bool kWideLanes = false;
#endif

// A point source that adds q to the field each step, spread over its cell and
// neighbours as the injection spreads it, draws far off a wave of amplitude
// q / (4 c2) * sqrt(2 / (pi k r)) at r cells, k in radians a cell: the 2-D wave
// equation's outgoing solution. The injection is that q for a wave of
// kFieldAmplitudeAt20Cells per unit of amplitude at 20 cells, whatever the
// frequency and the atmosphere.
constexpr double kCalibrationDistance = 20.0;  // cells

}  // namespace

double SourceInjection(double frequency, double amplitude, double dt, double courantSquared) {
    if (!(courantSquared > 0.0)) return 0.0;
    // The wave's wavenumber in radians a cell: its phase step over the cells it crosses a step.
    const double wavenumber = kTwoPi * FieldFrequency(frequency) * dt / std::sqrt(courantSquared);
    return amplitude * kFieldAmplitudeAt20Cells * 4.0 * courantSquared /
           (1.0 + 4.0 * kInjectionNeighbourShare) *
           std::sqrt(kPi * wavenumber * kCalibrationDistance / 2.0);
}

void RestartSourcePlayback(SoundSource& source) {
    // The table holds a sine of kTableFundamental at waveTableRate samples a
    // second, so a cycle is waveTableRate / kTableFundamental samples of it.
    const double cycles = std::fmod(source.startPhaseDegrees, 360.0) / 360.0;
    const double turn = cycles < 0 ? cycles + 1.0 : cycles;
    source.phase = kTwoPi * turn;
    source.samplePos = turn * scene.waveTableRate / kTableFundamental;
}

namespace {

void InjectSource(Scene& s, SoundSource& src, double dt, double c2) {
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
        src.phase += kTwoPi * FieldFrequency(src.frequency) * dt;
        if (src.phase > kTwoPi) src.phase -= kTwoPi;
    }
    // After the clamp and the edge, so a source cell may exceed the limit until the next step.
    const double a = sample * SourceInjection(src.frequency, src.amplitude, dt, c2);
    double* next = s.nextField.data();
    next[k] += a;
    next[k + 1] += kInjectionNeighbourShare * a;
    next[k - 1] += kInjectionNeighbourShare * a;
    next[k + kW] += kInjectionNeighbourShare * a;
    next[k - kW] += kInjectionNeighbourShare * a;
}

}  // namespace

namespace {

StepConstants ConstantsOfStep(const Scene& s, double dt) {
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
    }
    OpenEdgeWeights(std::sqrt(k.c2), k.edge);
    return k;
}

// The update of every cell from cur and prev into next, without the sources.
void UpdateField(const StepConstants& k, const WallLayout& layout, const double* cur,
                 const double* prev, double* next, bool wideLanes) {
    // Every interior cell's value depends on cur and prev only, so the three
    // kinds of cell are updated one kind after another, then the border ring
    // from what they wrote.
    if (wideLanes)
        UpdateOpenAirFourLanes(k, layout, cur, prev, next);
    else
        UpdateOpenAirTwoLanes(k, layout, cur, prev, next);
    UpdateWalls(k, layout, cur, prev, next);
    UpdateAirByWalls(k, layout, cur, prev, next);
    UpdateEdge(k, layout, cur, prev, next);
}

// Hand the buffers on: prev <- cur, cur <- next, next <- old prev.
void HandOn(std::vector<double>& prev, std::vector<double>& cur, std::vector<double>& next) {
    std::swap(prev, cur);
    std::swap(cur, next);
}

EarValues Step(double dt, bool wideLanes) {
    Scene& s = scene;
    const StepConstants k = ConstantsOfStep(s, dt);
    UpdateField(k, CurrentWallLayout(s.grid), s.curField.data(), s.prevField.data(),
                s.nextField.data(), wideLanes);
    for (SoundSource& src : s.sources) InjectSource(s, src, dt, k.c2);
    HandOn(s.prevField, s.curField, s.nextField);
    return SampleEars();
}

}  // namespace

EarValues StepSimulation(double dt) { return Step(dt, kWideLanes); }

EarValues StepSimulationTwoLanes(double dt) { return Step(dt, false); }

void StepFieldWithoutSources(FieldBuffers fields, double dt) {
    const StepConstants k = ConstantsOfStep(scene, dt);
    UpdateField(k, CurrentWallLayout(scene.grid), fields.cur.data(), fields.prev.data(),
                fields.next.data(), kWideLanes);
    HandOn(fields.prev, fields.cur, fields.next);
}

EarValues SampleEars() { return SampleEarsOf(scene.curField.data()); }

EarValues SampleEarsOf(const double* field) {
    const Scene& s = scene;
    EarValues ears;
    if (s.listener.present) {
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
