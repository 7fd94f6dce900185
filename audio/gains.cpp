#include "audio/gains.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/state.h"
#include "simulation/scene.h"

namespace {

// A wall sample takes away (1 - transmission) times a loss that grows with the
// wall's thickness (clamped to what painting gives), bounded.
constexpr double kThicknessMin = 0.05, kThicknessMax = 3.0;
constexpr double kLossPerThickness = 0.28;
constexpr double kLossBase = 0.35;
constexpr double kLossMin = 0.02, kLossMax = 0.995;
// Each wall sample bordering air lets this much of the lost sound round the
// wall, up to a cap.
constexpr double kLeakPerBoundaryHit = 0.022;
constexpr double kLeakCap = 0.28;
constexpr double kTransmissionMin = 0.001;

// Air absorption grows with the square of the frequency in kHz and in dry air.
constexpr double kAbsorptionPerKhzSquared = 0.00035;
constexpr double kAbsorptionBase = 0.0008;
constexpr double kAbsorptionDryness = 0.0025;
constexpr double kAbsorptionDistanceScale = 0.65;
// Distance law: 1 / (quadratic + linear + 1) in cells, never closer than one cell.
constexpr double kSpreadQuadratic = 0.004;
constexpr double kSpreadLinear = 0.07;
constexpr double kNearestDistance = 1.0;
constexpr double kPathGain = 1.35;
// Panning: full to one side 24 cells to the side. Even there the far ear keeps
// an eighth of the near one's level (18 dB below it), about what a head lets
// round to the far ear: a source off to one side never vanishes from it.
constexpr double kPanWidthCells = 24.0;
constexpr double kFarEarShare = 0.125;
// The pan offset m off the even split (left 0.5 - m, right 0.5 + m) at which
// (0.5 - m) / (0.5 + m) is that share.
constexpr double kPanLimit = 0.5 * (1.0 - kFarEarShare) / (1.0 + kFarEarShare);

// What one sample point inside a wall cell leaves of the sound.
double WallSampleFactor(std::int32_t material, double thickness) {
    const double tr = LookupMaterial(material).transmission;
    const double th = std::clamp(thickness, kThicknessMin, kThicknessMax);
    const double loss =
        std::clamp((1.0 - tr) * (th * kLossPerThickness + kLossBase), kLossMin, kLossMax);
    return 1.0 - loss;
}

// Each wall sample bordering air lets this share of the lost sound round the
// wall, up to a cap.
double WithLeak(double transmission, int boundaryHits) {
    const double leak = std::clamp(boundaryHits * kLeakPerBoundaryHit, 0.0, kLeakCap);
    return std::clamp(transmission + (1.0 - transmission) * leak, kTransmissionMin, 1.0);
}

}  // namespace

double StraightWallTransmission(MaterialId material, double thickness, int cells) {
    if (cells <= 0) return 1.0;
    // One sample point in each cell; the first and the last border the air.
    return WithLeak(std::pow(WallSampleFactor(material, thickness), cells), std::min(cells, 2));
}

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
        transmission *= WallSampleFactor(cell.material, cell.thickness);
        // A wall sample on a surface that borders air lets a little sound round it.
        const bool bordersAir = (cx > 0 && !grid[k - 1].isWall) ||
                                (cx < kGridWidth - 1 && !grid[k + 1].isWall) ||
                                (cy > 0 && !grid[k - kGridWidth].isWall) ||
                                (cy < kGridHeight - 1 && !grid[k + kGridWidth].isWall);
        if (bordersAir) ++boundaryHits;
    }
    return WithLeak(transmission, boundaryHits);
}

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

PathCache& pathCache = audioState.pathCache;

double CachedPathTransmission(std::size_t i, double fromX, double fromY, double toX, double toY) {
    if (i < pathCache.paths.size()) {
        const CachedPath& known = pathCache.paths[i];
        if (SameBits(known.fromX, fromX) && SameBits(known.fromY, fromY)) return known.transmission;
    } else {
        pathCache.paths.resize(i + 1);
    }
    const double transmission = PathTransmission(fromX, fromY, toX, toY);
    pathCache.paths[i] = {fromX, fromY, transmission};
    return transmission;
}

}  // namespace

void ComputeSourceGains(AudioSnapshot& snap) {
    snap.gains.resize(snap.sources.size());
    if (snap.sources.empty()) return;
    // Without a listener nobody hears anything: every tone fades out over the
    // mixer's ramp, and comes back the same way once one is placed.
    if (!snap.listenerPresent) {
        std::fill(snap.gains.begin(), snap.gains.end(), SourceGain{});
        return;
    }
    const double rx = snap.listenerX;
    const double ry = snap.listenerY;
    const double dryness = (1.0 - snap.humidity) * kAbsorptionDryness;
    if (!pathCache.valid || pathCache.generation != scene.grid.Generation() ||
        !SameBits(pathCache.toX, rx) || !SameBits(pathCache.toY, ry)) {
        pathCache.valid = true;
        pathCache.generation = scene.grid.Generation();
        pathCache.toX = rx;
        pathCache.toY = ry;
        pathCache.paths.clear();
        pathCache.paths.reserve(kMaxSources);
    }
    if (pathCache.paths.size() > snap.sources.size()) pathCache.paths.resize(snap.sources.size());
    for (std::size_t i = 0; i < snap.sources.size(); ++i) {
        const SoundSource& src = snap.sources[i];
        const double dx = src.x - rx;
        const double dy = src.y - ry;
        const double d = std::max(std::hypot(dx, dy), kNearestDistance);
        const double transmission = CachedPathTransmission(i, src.x, src.y, rx, ry);
        const double k = src.frequency / 1000.0;  // kHz
        const double a = k * k * kAbsorptionPerKhzSquared + kAbsorptionBase + dryness;
        const double air = std::exp(-a * d * kAbsorptionDistanceScale);
        const double spread = 1.0 / (kSpreadQuadratic * d * d + (kSpreadLinear * d + 1.0));
        const double g = spread * transmission * air * kPathGain;
        const double m = std::clamp(dx / kPanWidthCells, -1.0, 1.0) * kPanLimit;
        snap.gains[i] = SourceGain{(0.5 - m) * g, (m + 0.5) * g};
    }
}
