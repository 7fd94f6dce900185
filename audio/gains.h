// Per-source stereo gains: distance law, air absorption, walls on the straight
// path to the listener, and pan. Computed on the UI thread at every publish.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/snapshot.h"

// The path transmissions of the last computation, one per source index. A path
// depends only on its two ends and the walls, so an entry is kept while its
// source's point, the reference point and the grid's generation stay as they
// were: nothing that writes the grid can leave a stale one behind.
struct CachedPath {
    double fromX, fromY;
    double transmission;
};
struct PathCache {
    bool valid = false;
    std::uint64_t generation = 0;
    double toX = 0, toY = 0;
    std::vector<CachedPath> paths;
};

// Resizes snap.gains to snap.sources and recomputes every entry; all are zero
// while no listener is placed. Reads the live scene grid, so the caller holds
// sceneLock (and audioLock for the snapshot).
void ComputeSourceGains(AudioSnapshot& snap);

// Share of pressure that reaches (toX, toY) from (fromX, fromY) through the
// walls on the straight line between them, in [0.001, 1].
double PathTransmission(double fromX, double fromY, double toX, double toY);

// The same for a straight path across a wall `cells` thick of one material
// and thickness, with air on both sides and along its faces: what such a wall
// lets through, the figure a user is told of a thickness.
double StraightWallTransmission(MaterialId material, double thickness, int cells);
