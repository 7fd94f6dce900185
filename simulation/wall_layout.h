// The solver's wall layout: which cells of the grid are open air, walls, or air
// beside a wall (with the share of each neighbour's value it passes on),
// worked out once per change of the grid rather than from its cells every
// step. Kept in the simulation's record (simulation/state.h); built by the
// solver.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/scene.h"

// Which cells take which update, worked out from the grid once per change of
// it rather than from its 16-byte cells every step.
struct WallCell {
    int index;
    int material;  // clamped
};
// An air cell beside an interior wall. Its four neighbours in the order of the
// leak's sum (left, right, up, down), each with the share of its value that
// it passes on and a mask that keeps the term (all ones) or makes it +0 (zero).
struct AirByWall {
    int index;
    double share[4];
    std::uint64_t keep[4];
};
struct OpenStretch {
    int begin, end;  // cell indices; end excluded
};
// A cell of the border ring but the corners: the step from it to the next cell
// inwards, and its material if it is a wall (else -1).
struct EdgeCell {
    int index;
    int inwards;
    int wallMaterial;
};
constexpr int kEdgeCells = 2 * (kGridWidth - 2) + 2 * (kGridHeight - 2);
constexpr int kInteriorCells = (kGridWidth - 2) * (kGridHeight - 2);
inline constexpr int kCornerCells[4] = {CellIndex(0, 0), CellIndex(kGridWidth - 1, 0),
                                 CellIndex(0, kGridHeight - 1),
                                 CellIndex(kGridWidth - 1, kGridHeight - 1)};

struct WallLayout {
    bool built = false;
    std::uint64_t generation = 0;
    int openCount = 0, wallCount = 0, airCount = 0;
    // Static storage: the step allocates nothing, after an edit either.
    std::array<OpenStretch, kInteriorCells / 2 + kGridHeight> open;
    std::array<WallCell, kInteriorCells> walls;
    std::array<AirByWall, kInteriorCells> airByWall;
    std::array<EdgeCell, kEdgeCells> edge;
    int cornerMaterial[4];  // top left, top right, bottom left, bottom right; -1 for air
};
