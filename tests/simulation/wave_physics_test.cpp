// The waves against the physics they stand for: an edge that lets them out,
// and an open scene that behaves as free space. Each test steps the solver (or
// its edge condition) directly, in the atmosphere of the sliders' start.
#include <cmath>
#include <complex>
#include <vector>

#include "fresh_scene.h"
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

// Measured: 0.002 to 0.016 of a bare edge's from 8 to 180 cells, head on and at 45 degrees.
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

}  // namespace
