#include "simulation/scene.h"

#include <algorithm>

const Material kMaterials[kMaterialCount] = {
    {L"Concrete", 0x7E6C64, 0.08, 9.8e6},
    {L"Glass", 0xDCAA5A, 0.4, 1.2e7},
    {L"Wood", 0x3E6082, 0.24, 1.8e6},
};

const Material& LookupMaterial(std::int32_t id) {
    return kMaterials[std::clamp<std::int32_t>(id, 0, kMaterialCount - 1)];
}

void ResetGrid() { scene.grid.assign(kCellCount, kDefaultCell); }

void ResetFields() {
    scene.prevField.assign(kCellCount, 0.0);
    scene.curField.assign(kCellCount, 0.0);
    scene.nextField.assign(kCellCount, 0.0);
    scene.pixels.assign(kCellCount, 0u);
}
