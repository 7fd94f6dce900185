#include "audio/gains.h"

#include <algorithm>
#include <cmath>

#include "simulation/scene.h"

double PathTransmission(double fromX, double fromY, double toX, double toY) {
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    const double dist = std::hypot(dx, dy);
    const int steps = std::max(1, static_cast<int>(dist));
    const Cell* grid = scene.grid.data();
    double transmission = 1.0;
    int boundaryHits = 0;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double px = fromX + t * dx;
        const double py = fromY + t * dy;
        const int cx = std::clamp(static_cast<int>(px), 0, kGridWidth - 1);
        const int cy = std::clamp(static_cast<int>(py), 0, kGridHeight - 1);
        const int k = CellIndex(cx, cy);
        const Cell& cell = grid[k];
        if (!cell.isWall) continue;
        const double tr = LookupMaterial(cell.material).transmission;
        const double th = std::clamp(cell.thickness, 0.05, 3.0);
        const double loss = std::clamp((1.0 - tr) * (th * 0.28 + 0.35), 0.02, 0.995);
        transmission *= 1.0 - loss;
        // A wall sample on a surface that borders air lets a little sound round it.
        const bool bordersAir = (cx > 0 && !grid[k - 1].isWall) ||
                                (cx < kGridWidth - 1 && !grid[k + 1].isWall) ||
                                (cy > 0 && !grid[k - kGridWidth].isWall) ||
                                (cy < kGridHeight - 1 && !grid[k + kGridWidth].isWall);
        if (bordersAir) ++boundaryHits;
    }
    const double leak = std::clamp(boundaryHits * 0.022, 0.0, 0.28);
    return std::clamp(transmission + (1.0 - transmission) * leak, 0.001, 1.0);
}

void ComputeSourceGains(AudioSnapshot& snap) {
    snap.gains.resize(snap.sources.size());
    if (snap.sources.empty()) return;
    double rx = snap.sources.front().x;
    double ry = snap.sources.front().y;
    if (snap.listenerPresent) {
        rx = snap.listenerX;
        ry = snap.listenerY;
    }
    const double dryness = (1.0 - snap.humidity) * 0.0025;
    for (std::size_t i = 0; i < snap.sources.size(); ++i) {
        const SoundSource& src = snap.sources[i];
        const double dx = src.x - rx;
        const double dy = src.y - ry;
        const double d = std::max(std::hypot(dx, dy), 1.0);
        const double transmission = PathTransmission(src.x, src.y, rx, ry);
        const double k = src.frequency / 1000.0;
        const double a = k * k * 0.00035 + 0.0008 + dryness;
        const double air = std::exp(-a * d * 0.65);
        const double spread = 1.0 / (0.004 * d * d + (0.07 * d + 1.0));
        const double g = spread * transmission * air * 1.35;
        const double m = std::clamp(dx / 24.0, -1.0, 1.0) * 0.48;
        snap.gains[i] = SourceGain{(0.5 - m) * g, (m + 0.5) * g};
    }
}
