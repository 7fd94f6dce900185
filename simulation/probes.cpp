/*
 * Keeps the probes in fixed slots of the scene, where present tells a used slot from a free one. A
 * slot number stays valid while other probes come and go, which matters because it is also the
 * probe's channel in the measurement history. Functions taking a slot need it within 0 to
 * kMaxProbes - 1, as none checks it.
 */
#include "simulation/probes.h"

#include <algorithm>
#include <cmath>

std::optional<int> PlaceProbe(CellCoord cell) {
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        Probe& probe = scene.probes[std::size_t(slot)];
        if (probe.present) continue;
        probe = {double(cell.x), double(cell.y), true};
        return slot;
    }
    return std::nullopt;
}

void MoveProbe(int slot, CellCoord cell) {
    Probe& probe = scene.probes[std::size_t(slot)];
    if (!probe.present) return;
    probe.x = cell.x;
    probe.y = cell.y;
}

void DeleteProbe(int slot) { scene.probes[std::size_t(slot)] = Probe{}; }

std::optional<int> FindProbeNear(CellCoord cell) {
    std::optional<int> nearest;
    double best = kMenuHitRadius;
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        const Probe& probe = scene.probes[std::size_t(slot)];
        if (!probe.present) continue;
        const double d = std::hypot(probe.x - cell.x, probe.y - cell.y);
        // A probe exactly at the radius still counts while none is found; after that an equal
        // distance loses, which keeps the lower slot.
        if (d > best || (nearest && d == best)) continue;
        best = d;
        nearest = slot;
    }
    return nearest;
}

int ProbeCount() {
    return int(std::count_if(scene.probes.begin(), scene.probes.end(),
                             [](const Probe& p) { return p.present; }));
}

// Keeps the field lookup in bounds wherever the probe stands: x = -3 reads column 0, and x =
// kGridWidth + 3 the last column.
int ProbeCellIndex(const Probe& probe) {
    // As every reader of a coordinate: truncated toward zero, then clamped.
    const int x = std::clamp(static_cast<int>(probe.x), 0, kGridWidth - 1);
    const int y = std::clamp(static_cast<int>(probe.y), 0, kGridHeight - 1);
    return CellIndex(x, y);
}

double ProbePressure(const Probe& probe) { return scene.curField[std::size_t(ProbeCellIndex(probe))]; }
