#include "simulation/solver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "simulation/scene.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

double HumidityFactor(double temperature, double humidity) {
    return std::clamp(1.0 + 0.0016 * humidity * (temperature - 10.0), 0.998, 1.012);
}

double SpeedOfSound(double temperature, double humidity) {
    return (331.3 + 0.606 * temperature) * HumidityFactor(temperature, humidity);
}

void BuildWaveTable() {
    if (scene.waveTableReady) return;
    scene.waveTable.assign(kWaveTableLength, 0.0f);
    for (int i = 0; i < kWaveTableLength; ++i) {
        const double t = i / 44100.0;
        const double value = 0.55 * std::sin(2764.601535159018 * t) +
                             0.18 * std::sin(5529.203070318036 * t);
        scene.waveTable[i] = static_cast<float>(value);
    }
    scene.waveTableRate = 44100;
    scene.waveTableReady = true;
}

double WallLeak(int x, int y) {
    const std::vector<Cell>& grid = scene.grid;
    if (grid[CellIndex(x, y)].isWall) return 0.0;
    const int nx[4] = {x - 1, x + 1, x, x};
    const int ny[4] = {y, y, y - 1, y + 1};
    double sum = 0.0;
    for (int n = 0; n < 4; ++n) {
        if (nx[n] < 1 || nx[n] > kGridWidth - 2 || ny[n] < 1 || ny[n] > kGridHeight - 2) continue;
        const int j = CellIndex(nx[n], ny[n]);
        const Cell& cell = grid[j];
        if (!cell.isWall) continue;
        const double t = std::clamp(
            (1.0 - 0.12 * cell.thickness) * LookupMaterial(cell.material).transmission, 0.01, 0.95);
        sum += t * scene.curField[j] * 0.06;
    }
    return sum;
}

EarValues StepSimulation(double dt) {
    Scene& s = scene;
    const double cellSpeed = SpeedOfSound(s.temperature, s.humidity) / 343.0 * 12.5;
    const double boost = 1.0 + std::clamp(s.speedBoost / 35.0, 0.0, 0.18);
    const double damping = 0.0012 + 0.0038 * (1.0 - s.humidity) +
                           std::max(0.0, 0.0002 * (s.temperature - 22.0));
    const double courant = cellSpeed * boost * dt;
    const double c2 = std::clamp(courant * courant, 0.0, 0.22);

    const std::vector<double>& cur = s.curField;
    const std::vector<double>& prev = s.prevField;
    std::vector<double>& next = s.nextField;

    for (int y = 1; y <= kGridHeight - 2; ++y) {
        for (int x = 1; x <= kGridWidth - 2; ++x) {
            const int i = CellIndex(x, y);
            const double lap = cur[i - 1] + cur[i + 1] + cur[i - kGridWidth] +
                               cur[i + kGridWidth] - 4.0 * cur[i];
            const Cell& cell = s.grid[i];
            double value;
            if (cell.isWall) {
                const double z = LookupMaterial(cell.material).impedance;
                const double r = std::clamp((z - kAirImpedance) / (z + kAirImpedance), 0.08, 0.92);
                value = r * cur[i] + 0.35 * (1.0 - r) * prev[i];
            } else {
                value = c2 * lap + (2.0 - damping) * cur[i] - (1.0 - damping) * prev[i] +
                        WallLeak(x, y);
            }
            next[i] = std::clamp(value, -kFieldLimit, kFieldLimit);
        }
    }

    for (int y = 0; y < kGridHeight; ++y) {
        for (int x = 0; x < kGridWidth; ++x) {
            const int d = std::min({x, y, kGridWidth - 1 - x, kGridHeight - 1 - y});
            if (d < kSpongeWidth)
                next[CellIndex(x, y)] *= (1.0 - (10.0 - d) / 10.0) * 0.43 + 0.55;
        }
    }

    for (SoundSource& src : s.sources) {
        const int cx = std::clamp(static_cast<int>(src.x), 1, kGridWidth - 2);
        const int cy = std::clamp(static_cast<int>(src.y), 1, kGridHeight - 2);
        const int k = CellIndex(cx, cy);
        double sample;
        if (s.waveTableReady && !s.waveTable.empty()) {
            const auto n = static_cast<long long>(s.waveTable.size());
            const double rate = std::clamp(src.frequency / 440.0, 0.25, 3.0);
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
        const double a = sample * src.amplitude * 1.35;
        next[k] += a;
        next[k + 1] += 0.35 * a;
        next[k - 1] += 0.35 * a;
        next[k + kGridWidth] += 0.35 * a;
        next[k - kGridWidth] += 0.35 * a;
    }

    std::swap(s.prevField, s.curField);
    std::swap(s.curField, s.nextField);

    EarValues ears;
    if (s.listener.present) {
        const std::vector<double>& field = s.curField;
        const int cx = std::clamp(static_cast<int>(s.listener.x), 1, kGridWidth - 2);
        const int cy = std::clamp(static_cast<int>(s.listener.y), 1, kGridHeight - 2);
        const int k = CellIndex(cx, cy);
        const double centre = 0.42 * field[k];
        ears.earLeft = 0.58 * (0.82 * field[k - 1] + 0.18 * field[k - 2]) + centre;
        ears.earRight = 0.58 * (0.82 * field[k + 1] + 0.18 * field[k + 2]) + centre;
    }
    return ears;
}
