/*
 * Holds the material table and the scene's basic resets, and keeps the grid's derived data true to
 * its cells. Set and Fill update cells, wall bits and generation together, so writing a cell any
 * other way would break that match.
 */
#include "simulation/scene.h"

#include <algorithm>

#include "simulation/state.h"

const Material kMaterials[kMaterialCount] = {
    {L"Concrete", 0x7E6C64, 0.08, 9.8e6},
    {L"Glass", 0xDCAA5A, 0.4, 1.2e7},
    {L"Wood", 0x3E6082, 0.24, 1.8e6},
};

const Material& LookupMaterial(std::int32_t id) {
    return kMaterials[MaterialIndex(id)];
}

void CellGrid::Set(std::size_t i, const Cell& cell) {
    Cell& old = cells[i];
    // An equal cell returns early, so an unchanged generation means no cell changed.
    if (old.isWall == cell.isWall && old.material == cell.material &&
        old.thickness == cell.thickness)
        return;
    old = cell;
    const int x = static_cast<int>(i) % kGridWidth, y = static_cast<int>(i) / kGridWidth;
    // One bit a cell, 64 to a word: x = 70 is bit 6 of word 1.
    std::uint64_t& word = wallBits[static_cast<std::size_t>(y)][static_cast<std::size_t>(x / 64)];
    const std::uint64_t bit = std::uint64_t{1} << (x % 64);
    word = cell.isWall ? word | bit : word & ~bit;
    generation = ++simulationState.lastGridGeneration;
}

void CellGrid::Fill(const Cell& cell) {
    cells.assign(kCellCount, cell);
    for (auto& row : wallBits) {
        row.fill(0);
        if (cell.isWall)
            for (int x = 0; x < kGridWidth; ++x) row[static_cast<std::size_t>(x / 64)] |= std::uint64_t{1} << (x % 64);
    }
    // Unlike Set, this raises the generation even when the grid already held that cell everywhere.
    generation = ++simulationState.lastGridGeneration;
}

void ResetGrid() { scene.grid.Fill(kDefaultCell); }

void RestFields() {
    scene.prevField.assign(kCellCount, 0.0);
    scene.curField.assign(kCellCount, 0.0);
    scene.nextField.assign(kCellCount, 0.0);
    // Raised on each reset, so a reader comparing generations can tell the field was replaced. The
    // pixels are left to ResetFields.
    scene.fieldGeneration = ++simulationState.lastFieldGeneration;
}

void ResetFields() {
    RestFields();
    scene.pixels.assign(kCellCount, 0u);
}
