#include "simulation/scene.h"

#include <algorithm>

#include "simulation/run_state.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"

const Material kMaterials[kMaterialCount] = {
    {L"Concrete", 0x7E6C64, 0.08, 9.8e6},
    {L"Glass", 0xDCAA5A, 0.4, 1.2e7},
    {L"Wood", 0x3E6082, 0.24, 1.8e6},
};

Scene scene;
std::mutex sceneLock;

const Material& LookupMaterial(std::int32_t id) {
    return kMaterials[std::clamp<std::int32_t>(id, 0, kMaterialCount - 1)];
}

void ResetGrid() { scene.grid.assign(kCellCount, kDefaultCell); }

void WriteCell(int index, const Cell& cell) { scene.grid[index] = cell; }

void ResetFields() {
    scene.prevField.assign(kCellCount, 0.0);
    scene.curField.assign(kCellCount, 0.0);
    scene.nextField.assign(kCellCount, 0.0);
    scene.pixels.assign(kCellCount, 0u);
}

void ResetScene() {
    ResetGrid();
    ResetFields();
    scene.sources.clear();
    scene.listener = Listener{};
    const Scene start;
    scene.temperature = start.temperature;
    scene.humidity = start.humidity;
    scene.speedBoost = start.speedBoost;
    BuildWaveTable();
    phaseResetPending.store(false);
    fieldPaused = false;
}
