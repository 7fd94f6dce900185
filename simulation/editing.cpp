#include "simulation/editing.h"

#include <algorithm>
#include <cmath>

namespace {

std::size_t IndexOf(CellCoord cell) { return static_cast<std::size_t>(CellIndex(cell.x, cell.y)); }

// Changes one cell through the grid, so its generation follows.
template <typename Change>
void ChangeCell(std::size_t i, Change change) {
    Cell cell = scene.grid[i];
    change(cell);
    scene.grid.Set(i, cell);
}

}  // namespace

void PaintCell(std::int32_t x, std::int32_t y, Tool mode, const WallBrush& brush) {
    if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(kGridWidth) ||
        static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(kGridHeight))
        return;
    ChangeCell(static_cast<std::size_t>(CellIndex(x, y)), [&](Cell& cell) {
        if (mode == Tool::Eraser) {
            cell.isWall = false;
            cell.thickness = kErasedThickness;
        } else {
            cell.isWall = true;
            cell.material = brush.material;
            cell.thickness = brush.thickness;
        }
    });
}

void FillWallRectangle(CellCoord a, CellCoord b, const WallBrush& brush) {
    for (std::int32_t y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
        for (std::int32_t x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
            PaintCell(x, y, Tool::WallRectangle, brush);
}

bool AddSource(CellCoord cell, const SourceSettings& settings) {
    if (scene.sources.size() >= static_cast<std::size_t>(kMaxSources)) return false;
    scene.sources.push_back(SoundSource{static_cast<double>(cell.x), static_cast<double>(cell.y),
                                        settings.frequency, settings.amplitude, 0.0, 0.0});
    if (!scene.listener.present) {
        scene.listener.x = kGridCentreX;
        scene.listener.y = kGridCentreY;
        scene.listener.present = true;
    }
    return true;
}

void PlaceListener(CellCoord cell) {
    scene.listener.x = cell.x;
    scene.listener.y = cell.y;
    scene.listener.present = true;
}

void MoveListener(std::int32_t dx, std::int32_t dy) {
    Listener& listener = scene.listener;
    if (!listener.present || (dx == 0 && dy == 0)) return;
    const int nx = std::clamp(static_cast<int>(listener.x) + dx, 0, kGridWidth - 1);
    const int ny = std::clamp(static_cast<int>(listener.y) + dy, 0, kGridHeight - 1);
    if (scene.grid[CellIndex(nx, ny)].isWall) return;
    listener.x = nx;
    listener.y = ny;
}

std::optional<std::size_t> FindSourceNear(CellCoord cell) {
    for (std::size_t i = 0; i < scene.sources.size(); ++i) {
        const SoundSource& src = scene.sources[i];
        if (std::hypot(src.x - cell.x, src.y - cell.y) <= kMenuHitRadius) return i;
    }
    return std::nullopt;
}

bool ListenerNear(CellCoord cell) {
    const Listener& listener = scene.listener;
    return listener.present &&
           std::hypot(listener.x - cell.x, listener.y - cell.y) <= kMenuHitRadius;
}

void DeleteWall(CellCoord cell) {
    ChangeCell(IndexOf(cell), [](Cell& c) { c.isWall = false; });
}

void SetWallMaterial(CellCoord cell, MaterialId material) {
    ChangeCell(IndexOf(cell), [&](Cell& c) {
        c.isWall = true;
        c.material = material;
    });
}

void SetWallThickness(CellCoord cell, double thickness) {
    ChangeCell(IndexOf(cell), [&](Cell& c) {
        c.isWall = true;
        c.thickness = thickness;
    });
}

void DeleteSource(std::size_t index) {
    scene.sources.erase(scene.sources.begin() + static_cast<std::ptrdiff_t>(index));
}

void ApplySourceSettings(std::size_t index, const SourceSettings& settings) {
    SoundSource& src = scene.sources[index];
    src.frequency = settings.frequency;
    src.amplitude = settings.amplitude;
}

void DeleteListener() { scene.listener.present = false; }

void SilenceField() {
    RestFields();
    for (SoundSource& src : scene.sources) {
        src.phase = 0.0;
        src.samplePos = 0.0;
    }
}
