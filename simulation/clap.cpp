#include "simulation/clap.h"

#include <algorithm>
#include <cmath>

#include "simulation/measurements.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

namespace {

ClapDecay& clap() { return measurements.clap; }

// Adds the bell to a field (the same value to its last two states, so the
// pressure starts at rest and leaves no drift behind).
void AddBurst(std::vector<double>& prev, std::vector<double>& cur, CellCoord at) {
    const int cx = std::clamp(at.x, 0, kGridWidth - 1), cy = std::clamp(at.y, 0, kGridHeight - 1);
    const double spread = 2.0 * kClapWidthCells * kClapWidthCells;
    for (int y = std::max(cy - kClapReachCells, 0); y <= std::min(cy + kClapReachCells, kGridHeight - 1); ++y) {
        for (int x = std::max(cx - kClapReachCells, 0); x <= std::min(cx + kClapReachCells, kGridWidth - 1); ++x) {
            const int i = CellIndex(x, y);
            if (scene.grid[std::size_t(i)].isWall) continue;
            const double r2 = double((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const double v = kClapPeak * std::exp(-r2 / spread);
            prev[std::size_t(i)] += v;
            cur[std::size_t(i)] += v;
        }
    }
}

double Energy(const std::vector<double>& field) {
    double sum = 0.0;
    for (const double v : field) sum += v * v;
    return sum;
}

double Db(double energy, double peak) { return 10.0 * std::log10(energy / peak); }

// A clap record with nothing measured, keeping the buffers of the last one.
void Restart(ClapDecay& c) {
    std::vector<double> prev = std::move(c.prev), cur = std::move(c.cur), next = std::move(c.next);
    c = ClapDecay{};
    c.prev = std::move(prev);
    c.cur = std::move(cur);
    c.next = std::move(next);
}

}  // namespace

void Clap(CellCoord at) {
    ClapDecay& c = clap();
    Restart(c);
    c.prev.assign(kCellCount, 0.0);
    c.cur.assign(kCellCount, 0.0);
    c.next.assign(kCellCount, 0.0);
    AddBurst(c.prev, c.cur, at);
    AddBurst(scene.prevField, scene.curField, at);
    c.given = true;
    c.running = true;
    c.peakEnergy = Energy(c.cur);
}

void StepClap(double dt) {
    ClapDecay& c = clap();
    if (!c.running) return;
    StepFieldWithoutSources({c.prev, c.cur, c.next}, dt);
    ++c.steps;
    const double energy = Energy(c.cur);
    c.peakEnergy = std::max(c.peakEnergy, energy);
    const double db = Db(energy, c.peakEnergy);
    // The fit starts at the first fall past its start and takes every step
    // from there to the first past its end, ups and downs included.
    if (c.n == 0 && db <= kDecayFitStartDb) c.fitStart = c.steps;
    if (c.n > 0 || db <= kDecayFitStartDb) {
        const double t = (c.steps - c.fitStart) * kFieldStep;
        c.n += 1;
        c.t += t;
        c.d += db;
        c.tt += t * t;
        c.td += t * db;
    }
    if (db <= kDecayFitEndDb) {
        const double slope = (c.n * c.td - c.t * c.d) / (c.n * c.tt - c.t * c.t);  // dB a second
        if (slope < 0) c.decaySeconds = -60.0 / slope / kFieldPlaybackSlowdown;
        c.running = false;
    } else if (c.steps >= kClapPatienceSteps) {
        c.running = false;
    }
}

void ForgetClap() { Restart(clap()); }

double ClapDecaySeconds() { return clap().decaySeconds; }

double ClapEnergyDb() {
    const ClapDecay& c = clap();
    if (!c.given || c.cur.empty() || !(c.peakEnergy > 0)) return -std::numeric_limits<double>::infinity();
    return Db(Energy(c.cur), c.peakEnergy);
}
