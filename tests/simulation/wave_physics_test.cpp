// The waves against the physics they stand for: every frequency its own
// wavelength at the same amplitude, an edge that lets them out, an open scene
// that behaves as free space, interference and diffraction where theory puts
// them, and no value near the clamp. Each test steps the solver (or its edge
// condition) directly, in the atmosphere of the sliders' start.
#include <cmath>
#include <complex>
#include <vector>

#include "fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/scenes.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kTemperature = 17.8, kHumidity = 0.7, kSpeedBoost = 3.6;

double Courant() {
    return std::sqrt(StepWaveSpeed(kTemperature, kHumidity, kSpeedBoost, kFieldStep).courantSquared);
}

// The air's damping per step in that atmosphere (below 22 degrees: no heat term).
double Damping() { return 0.0012 + 0.0038 * (1.0 - kHumidity); }

// The solver's update of open air, on a grid of any size whose border stays 0.
struct FreeField {
    int width, height;
    std::vector<double> prev, cur, next;
    FreeField(int w, int h) : width(w), height(h), prev(w * h), cur(w * h), next(w * h) {}
    double& at(int x, int y) { return cur[std::size_t(x + width * y)]; }
    void Step(double c2, double damping) {
        for (int y = 1; y < height - 1; ++y)
            for (int x = 1; x < width - 1; ++x) {
                const int i = x + width * y;
                const double lap = cur[i - 1] + cur[i + 1] + cur[i - width] + cur[i + width] - 4.0 * cur[i];
                next[i] = c2 * lap + (2.0 - damping) * cur[i] - (1.0 - damping) * prev[i];
            }
        std::swap(prev, cur);
        std::swap(cur, next);
    }
};

// The reflection of a plane wave of about this wavelength (cells) from the
// open edge, or from a bare one held at 0, head on or at 45 degrees. A strip
// that wraps around across, its edge at x = 0, a line of cells at x = 30
// playing a steady tone with the phase of the plane wave along it; once steady,
// the field between is the outgoing wave plus what the edge sends back, and
// the two are told apart by how their phase runs along x.
double EdgeReflection(double wavelength, bool diagonal, bool bare) {
    const double courant = Courant(), c2 = courant * courant, damping = Damping();
    double weights[3][3];
    OpenEdgeWeights(courant, weights);
    // Across: one period of the wave at 45 degrees, nothing head on.
    const int across = diagonal ? int(std::lround(wavelength * std::sqrt(2.0))) : 1;
    const double ky = diagonal ? 2 * kPi / across : 0.0;
    const double kx = diagonal ? ky : 2 * kPi / wavelength;
    // The scheme's own frequency for that wave.
    const double omega = 2 * std::asin(courant * std::hypot(std::sin(kx / 2), std::sin(ky / 2)));
    constexpr int kLength = 60, kSourceX = 30;
    const auto index = [&](int x, int y) { return x + kLength * ((y + across) % across); };
    std::vector<double> prev(kLength * across), cur(prev), next(prev);
    const double period = 2 * kPi / omega;
    const int settle = int(4 * period + 4 * kLength / courant), lock = int(std::lround(2 * period));
    std::vector<Complex> amplitude(kLength);
    for (int n = 0; n < settle + lock; ++n) {
        for (int y = 0; y < across; ++y)
            for (int x = 1; x < kLength - 1; ++x) {
                const int i = index(x, y);
                const double lap = cur[index(x - 1, y)] + cur[index(x + 1, y)] + cur[index(x, y - 1)] +
                                   cur[index(x, y + 1)] - 4.0 * cur[i];
                next[i] = c2 * lap + (2.0 - damping) * cur[i] - (1.0 - damping) * prev[i];
            }
        // Both ends open (the far one only to settle sooner); the near one bare if asked.
        for (int y = 0; y < across; ++y)
            for (const auto& [x, in] : {std::pair{0, 1}, std::pair{kLength - 1, -1}}) {
                const int i = index(x, y);
                next[i] = bare && x == 0
                              ? 0.0
                              : weights[0][1] * next[i + in] + weights[0][2] * next[i + 2 * in] +
                                    weights[1][0] * cur[i] + weights[1][1] * cur[i + in] +
                                    weights[1][2] * cur[i + 2 * in] + weights[2][0] * prev[i] +
                                    weights[2][1] * prev[i + in] + weights[2][2] * prev[i + 2 * in];
            }
        const double ramp = std::min(1.0, n / (3 * period));
        for (int y = 0; y < across; ++y) next[index(kSourceX, y)] += 0.1 * ramp * std::cos(omega * (n + 1) - ky * y);
        std::swap(prev, cur);
        std::swap(cur, next);
        if (n >= settle) {
            const Complex turn = std::polar(1.0, -omega * (n + 1));
            for (int x = 0; x < kLength; ++x) amplitude[x] += cur[index(x, 0)] * turn;
        }
    }
    // Between edge and source every solution of the scheme at this frequency
    // is out * g^x + back * g^-x, with g + 1/g = d from the update's stencil.
    const Complex z = std::polar(1.0, omega);
    const Complex d = (z - (2.0 - damping) + (1.0 - damping) / z) / c2 + 4.0 - 2.0 * std::cos(ky);
    Complex g = (d + std::sqrt(d * d - 4.0)) / 2.0;
    if (std::arg(g) < 0) g = 1.0 / g;  // the wave whose phase grows with x: it runs towards the edge
    // Least squares over the cells clear of both.
    Complex suu = 0, suv = 0, svv = 0, su = 0, sv = 0;
    for (int x = 4; x <= kSourceX - 4; ++x) {
        const Complex u = std::pow(g, x), v = std::pow(g, -x);
        suu += std::conj(u) * u;
        suv += std::conj(u) * v;
        svv += std::conj(v) * v;
        su += std::conj(u) * amplitude[x];
        sv += std::conj(v) * amplitude[x];
    }
    const Complex det = suu * svv - suv * std::conj(suv);
    const Complex out = (su * svv - suv * sv) / det, back = (suu * sv - std::conj(suv) * su) / det;
    return std::abs(back / out);
}

// Measured: 0.0003 to 0.016 of a bare edge's from 8 to 180 cells, head on and at 45 degrees.
TEST(OpenEdge, SendsBackAtMostAFiftiethOfWhatABareEdgeDoes) {
    for (const double wavelength : {8.0, 24.0, 180.0})
        for (const bool diagonal : {false, true}) {
            const double open = EdgeReflection(wavelength, diagonal, false);
            const double bare = EdgeReflection(wavelength, diagonal, true);
            EXPECT_GT(bare, 0.95) << wavelength << (diagonal ? " at 45 degrees" : " head on");
            EXPECT_LE(open / bare, 0.05) << wavelength << (diagonal ? " at 45 degrees" : " head on");
        }
}

// The table's sample a source plays at its playback position.
double TableSample(const SoundSource& s) {
    const auto n = static_cast<long long>(scene.waveTable.size());
    const long long i0 = static_cast<long long>(s.samplePos) % n;
    const double f = s.samplePos - std::floor(s.samplePos);
    return scene.waveTable[std::size_t(i0)] * (1.0 - f) + scene.waveTable[std::size_t((i0 + 1) % n)] * f;
}

using OpenScene = FreshScene;

// The Open scene against free space: the same source in a field so large that
// nothing comes back from its border while the run lasts. Measured: the
// difference is 0.04 of the field for 330 Hz (0.02 at 1600, 0.12 at 60 Hz).
TEST_F(OpenScene, StaysCloseToFreeSpace) {
    LoadOpenScene();
    scene.temperature = kTemperature;
    scene.humidity = kHumidity;
    scene.speedBoost = kSpeedBoost;
    SoundSource& source = scene.sources[0];
    source.frequency = 330;
    constexpr int kSteps = 600;
    const double courant = Courant(), c2 = courant * courant;
    const int pad = int(courant * kSteps / 2) + 4;
    FreeField free(kGridWidth + 2 * pad, kGridHeight + 2 * pad);
    double difference = 0, field = 0;
    for (int n = 0; n < kSteps; ++n) {
        const double a = TableSample(source) * SourceInjection(source.frequency, source.amplitude, kFieldStep, c2);
        StepSimulation(kFieldStep);
        free.Step(c2, Damping());
        const int sx = int(source.x) + pad, sy = int(source.y) + pad;
        free.at(sx, sy) += a;
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            free.at(sx + dx, sy + dy) += kInjectionNeighbourShare * a;
        if (n < kSteps / 2) continue;
        for (int y = 1; y < kGridHeight - 1; ++y)
            for (int x = 1; x < kGridWidth - 1; ++x) {
                const double p = scene.curField[CellIndex(x, y)], q = free.at(x + pad, y + pad);
                difference += (p - q) * (p - q);
                field += q * q;
            }
    }
    EXPECT_LT(std::sqrt(difference / field), 0.15);
}

void UseStartAtmosphere() {
    scene.temperature = kTemperature;
    scene.humidity = kHumidity;
    scene.speedBoost = kSpeedBoost;
}

// Steps the field, then sums each cell's value against the tone of this
// frequency over `periods` of its field periods: the complex amplitude of
// every cell at that frequency.
std::vector<Complex> LockIn(double frequency, int settleSteps, int periods) {
    const double omega = 2 * kPi * FieldFrequency(frequency) * kFieldStep;  // a step
    const int steps = int(std::lround(periods * 2 * kPi / omega));
    for (int n = 0; n < settleSteps; ++n) StepSimulation(kFieldStep);
    std::vector<Complex> amplitude(kCellCount);
    for (int n = 0; n < steps; ++n) {
        StepSimulation(kFieldStep);
        const Complex turn = std::polar(2.0 / steps, -omega * n);
        for (int i = 0; i < kCellCount; ++i) amplitude[std::size_t(i)] += scene.curField[std::size_t(i)] * turn;
    }
    return amplitude;
}

struct RowFit {
    double wavelength;  // cells
    double amplitude;   // at 20 cells from the source
};

// One source of amplitude 1 at (48, 58) in the Open scene: the wavelength from
// the phase's slope along its row, 10 to 70 cells from it, and the amplitude 20
// cells from it, once the waves have passed the end of that stretch.
RowFit OpenRowFit(double frequency) {
    LoadOpenScene();
    UseStartAtmosphere();
    scene.sources[0].frequency = frequency;
    scene.sources[0].amplitude = 1.0;
    const int settle = int(90 / Courant());
    const std::vector<Complex> a = LockIn(frequency, settle, 2);
    double sx = 0, sy = 0, sxx = 0, sxy = 0, phase = 0, last = 0;
    int n = 0;
    for (int x = 58; x <= 118; ++x) {
        const double now = std::arg(a[std::size_t(CellIndex(x, 58))]);
        if (x > 58) phase += std::remainder(now - last, 2 * kPi);
        last = now;
        sx += x, sy += phase, sxx += double(x) * x, sxy += x * phase, ++n;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {2 * kPi / std::fabs(slope), std::abs(a[std::size_t(CellIndex(68, 58))])};
}

using Waves = FreshScene;

// Measured (wavelength in cells, amplitude at 20 cells): 60 Hz 174, 0.44;
// 110 Hz 95.4, 0.45; 330 Hz 32.8, 0.47; 660 Hz 16.4, 0.47; 1320 Hz 8.08, 0.46;
// 1600 Hz 6.59, 0.45, so within -1.1 .. -0.5 dB of the calibration.
// Wavelength times frequency within -3.0 .. -0.3 % of the continuum's from
// 330 Hz up (the grid slows the shortest waves a little).
TEST_F(Waves, EveryFrequencyItsOwnWavelengthAndTheSameAmplitude) {
    std::vector<RowFit> fits;
    const double frequencies[] = {60, 110, 330, 660, 1320, 1600};
    for (const double f : frequencies) fits.push_back(OpenRowFit(f));
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const double f = frequencies[i];
        if (f >= 330) {
            EXPECT_NEAR(fits[i].wavelength * f / (WaveCellsPerSecond(kTemperature, kHumidity, kSpeedBoost) *
                                                  kFieldPlaybackSlowdown),
                        1.0, 0.04)
                << f;
            EXPECT_NEAR(fits[i].wavelength / WavelengthCells(f, kTemperature, kHumidity, kSpeedBoost), 1.0, 0.04) << f;
        }
        // Within 2 dB of the calibration.
        EXPECT_NEAR(20 * std::log10(fits[i].amplitude / kFieldAmplitudeAt20Cells), 0.0, 2.0) << f;
    }
    EXPECT_GT(fits[0].wavelength, 1.3 * fits[1].wavelength);  // 60 and 110 Hz
    EXPECT_GT(fits[4].wavelength, 1.1 * fits[5].wavelength);  // 1320 and 1600 Hz
}

// The time-averaged power of a steady field, from its lock-in amplitudes, at a
// point between cells.
double PowerAt(const std::vector<Complex>& a, double x, double y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const auto p = [&](int cx, int cy) { return std::norm(a[std::size_t(CellIndex(cx, cy))]); };
    return (1 - fy) * ((1 - fx) * p(x0, y0) + fx * p(x0 + 1, y0)) + fy * ((1 - fx) * p(x0, y0 + 1) + fx * p(x0 + 1, y0 + 1));
}

// Two in-phase 440 Hz sources 30 cells apart: the quiet lines leave their
// midpoint where the paths differ by half a wavelength. On a circle of 80 cells
// that is at 24.7 degrees either side; measured 25.1 and -25.1, the power there
// 0.003 of the loud line's between.
TEST_F(Waves, TwoSourcesInPhaseHaveTheirQuietLinesWhereTheoryPutsThem) {
    ClearScene();
    UseStartAtmosphere();
    constexpr double kCx = 50, kCy = 58, kHalf = 15, kRadius = 80;
    AddSource({int(kCx), int(kCy - kHalf)}, {440, 1.0});
    AddSource({int(kCx), int(kCy + kHalf)}, {440, 1.0});
    const std::vector<Complex> a = LockIn(440, int(1.4 * kRadius / Courant()), 3);
    // Theory: the angle on that circle where the two paths differ by half a wavelength.
    const double wavelength = WavelengthCells(440, kTemperature, kHumidity, kSpeedBoost);
    const auto difference = [&](double degrees) {
        const double t = degrees * kPi / 180, x = kRadius * std::cos(t), y = kRadius * std::sin(t);
        return std::hypot(x, y + kHalf) - std::hypot(x, y - kHalf) - wavelength / 2;
    };
    double lo = 5, hi = 60;
    for (int i = 0; i < 60; ++i) (difference((lo + hi) / 2) > 0 ? hi : lo) = (lo + hi) / 2;
    const double theory = lo;
    const auto power = [&](double degrees) {
        const double t = degrees * kPi / 180;
        return PowerAt(a, kCx + kRadius * std::cos(t), kCy + kRadius * std::sin(t));
    };
    for (const double side : {1.0, -1.0}) {
        double quietest = 10;
        for (double d = 10; d <= 40; d += 0.1)
            if (power(side * d) < power(side * quietest)) quietest = d;
        EXPECT_NEAR(quietest, theory, 3.0) << side;
        EXPECT_LT(power(side * quietest), 0.05 * power(0.0)) << side;
    }
}

// A tone through a gap: the angle at which the time-averaged power on a circle
// beyond it has fallen to half its value straight ahead, the mean of both sides.
double HalfPowerAngle(double frequency) {
    ClearScene();
    UseStartAtmosphere();
    constexpr int kWallX = 70, kGap = 24, kRadius = 60;
    constexpr int kGapTop = 58 - kGap / 2;
    FillWallRectangle({kWallX, 1}, {kWallX, kGapTop - 1}, {Concrete, 1.0});
    FillWallRectangle({kWallX, kGapTop + kGap}, {kWallX, kGridHeight - 2}, {Concrete, 1.0});
    AddSource({30, 58}, {frequency, 1.0});
    const std::vector<Complex> a = LockIn(frequency, int((40 + 1.4 * kRadius) / Courant()), 2);
    const auto power = [&](double degrees) {
        const double t = degrees * kPi / 180;
        return PowerAt(a, kWallX + kRadius * std::cos(t), 58 + kRadius * std::sin(t));
    };
    double sum = 0;
    for (const double side : {1.0, -1.0}) {
        double d = 0;
        while (d < 60 && power(side * d) > 0.5 * power(0)) d += 0.25;
        sum += d;
    }
    return sum / 2;
}

// Measured: 660 Hz (16.4 cells, two thirds of the gap) spreads to 17 degrees,
// 220 Hz (49 cells, twice the gap) to 39.
TEST_F(Waves, AGapNarrowerThanTheWavelengthSpreadsTheBeamWide) {
    const double high = HalfPowerAngle(660), low = HalfPowerAngle(220);
    EXPECT_LT(high, low - 15) << high << " against " << low;
}

// Over a minute, in the atmosphere of the start and in the coldest, most humid
// air with no speed-up (where the waves are slowest and so shortest), no value
// outside a source's own cell comes near the clamp. Measured: at most 1.85 and
// 2.80 (the Corridor, whose 220 Hz rings its walls).
TEST_F(Waves, NoBuiltInSceneReachesTheClampInAMinute) {
    struct Air { double temperature, humidity, speedBoost; };
    for (const Air air : {Air{kTemperature, kHumidity, kSpeedBoost}, Air{-20, 1, 0}})
        for (auto load : {LoadOpenScene, LoadRoomScene, LoadCorridorScene, LoadDemoScene}) {
            load();
            scene.temperature = air.temperature;
            scene.humidity = air.humidity;
            scene.speedBoost = air.speedBoost;
            // 0 at the sources' own cells, 1 elsewhere.
            std::vector<double> counts(kCellCount, 1.0);
            for (const SoundSource& s : scene.sources) counts[std::size_t(CellIndex(int(s.x), int(s.y)))] = 0.0;
            double largest = 0;
            for (int n = 0; n < 60 * 30; ++n) {
                StepSimulation(kFieldStep);
                const double* field = scene.curField.data();
                for (int i = 0; i < kCellCount; ++i) largest = std::max(largest, counts[std::size_t(i)] * std::fabs(field[i]));
            }
            EXPECT_LT(largest, 0.95 * kFieldLimit) << air.temperature;
        }
}

}  // namespace
