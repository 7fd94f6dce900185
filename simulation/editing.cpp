/*
 * Applies edits made by hand to the one global scene. Wall edits end in ChangeCell, which writes
 * through the grid's Set so that wall bits and generation follow the cells; the whole-wall edits
 * first collect their cells with WholeWallAt, then change them one by one. Sources, listener and
 * probes are written directly. An index from FindSourceNear or FindSourceAt holds only until a
 * source is erased.
 */
#include "simulation/editing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "simulation/measurements.h"
#include "simulation/solver.h"

namespace {

std::size_t IndexOf(CellCoord cell) { return static_cast<std::size_t>(CellIndex(cell.x, cell.y)); }

// Changes one cell through the grid, so its generation follows.
template <typename Change>
void ChangeCell(std::size_t i, Change change) {
    // Works on a copy because Set compares the new cell with the stored one; a cell already
    // changed in place would look unchanged, and generation and wall bits would stay behind.
    Cell cell = scene.grid[i];
    change(cell);
    scene.grid.Set(i, cell);
}

}  // namespace

void PaintCell(std::int32_t x, std::int32_t y, Tool mode, const WallBrush& brush) {
    // The unsigned cast tests both bounds at once: x = -1 becomes 4294967295, which is not below
    // kGridWidth.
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
    // Corners (5, 2) and (3, 4) give x 3 to 5 and y 2 to 4, nine cells; PaintCell drops those off
    // the grid.
    for (std::int32_t y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
        for (std::int32_t x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
            PaintCell(x, y, Tool::WallRectangle, brush);
}

bool AddSource(CellCoord cell, const SourceSettings& settings) {
    if (scene.sources.size() >= static_cast<std::size_t>(kMaxSources)) return false;
    scene.sources.push_back(SoundSource{static_cast<double>(cell.x), static_cast<double>(cell.y),
                                        settings.frequency, settings.amplitude, 0.0, 0.0});
    // Reached only once the source is in, so a refused call leaves the listener alone too.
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
    // A step outward at the edge clamps back to the same column or row. A diagonal step into a
    // wall is refused whole, not slid along it.
    const int nx = std::clamp(static_cast<int>(listener.x) + dx, 0, kGridWidth - 1);
    const int ny = std::clamp(static_cast<int>(listener.y) + dy, 0, kGridHeight - 1);
    if (scene.grid[CellIndex(nx, ny)].isWall) return;
    listener.x = nx;
    listener.y = ny;
}

std::optional<std::size_t> FindSourceNear(CellCoord cell) {
    for (std::size_t i = 0; i < scene.sources.size(); ++i) {
        const SoundSource& src = scene.sources[i];
        // The radius of 1.8 takes in a diagonal neighbour (distance 1.41) but not a source two
        // cells away.
        if (std::hypot(src.x - cell.x, src.y - cell.y) <= kMenuHitRadius) return i;
    }
    return std::nullopt;
}

bool ListenerNear(CellCoord cell) {
    const Listener& listener = scene.listener;
    // present has to be tested: DeleteListener clears only that flag and leaves the old
    // coordinates behind.
    return listener.present &&
           std::hypot(listener.x - cell.x, listener.y - cell.y) <= kMenuHitRadius;
}

void DeleteWall(CellCoord cell) {
    ChangeCell(IndexOf(cell), [](Cell& c) { c.isWall = false; });
}

// On an air cell this makes a wall of whatever thickness the cell still holds, 0.2 after the
// eraser.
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

// Cells join by material alone, so a wall of mixed thickness counts as one.
std::vector<std::int32_t> WholeWallAt(CellCoord cell) {
    std::vector<std::int32_t> cells;
    const Cell& first = scene.grid[IndexOf(cell)];
    if (!first.isWall) return cells;
    const std::int32_t material = first.material;
    std::vector<std::uint8_t> seen(kCellCount, 0);
    cells.push_back(CellIndex(cell.x, cell.y));
    seen[IndexOf(cell)] = 1;
    // Breadth first: the list itself is the queue.
    for (std::size_t next = 0; next < cells.size(); ++next) {
        const int x = cells[next] % kGridWidth;
        const int y = cells[next] / kGridWidth;
        const CellCoord sides[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const CellCoord& n : sides) {
            // Must come before IndexOf: x - 1 at x = 0 would otherwise name the last cell of the
            // row before.
            if (n.x < 0 || n.x >= kGridWidth || n.y < 0 || n.y >= kGridHeight) continue;
            const std::size_t i = IndexOf(n);
            if (seen[i]) continue;
            // Marked whether or not it joins, so no cell is tested or listed twice.
            seen[i] = 1;
            const Cell& c = scene.grid[i];
            if (c.isWall && c.material == material) cells.push_back(static_cast<std::int32_t>(i));
        }
    }
    return cells;
}

namespace {

template <typename Change>
void ChangeWholeWall(CellCoord cell, Change change) {
    // The list is complete before the first change, so a new material given to one cell cannot cut
    // the search short. An air cell gives an empty list and nothing changes.
    for (std::int32_t i : WholeWallAt(cell)) ChangeCell(static_cast<std::size_t>(i), change);
}

}  // namespace

void DeleteWholeWall(CellCoord cell) {
    ChangeWholeWall(cell, [](Cell& c) { c.isWall = false; });
}

void SetWholeWallMaterial(CellCoord cell, MaterialId material) {
    ChangeWholeWall(cell, [&](Cell& c) { c.material = material; });
}

void SetWholeWallThickness(CellCoord cell, double thickness) {
    ChangeWholeWall(cell, [&](Cell& c) { c.thickness = thickness; });
}

std::optional<std::size_t> FindSourceAt(CellCoord cell) {
    for (std::size_t i = 0; i < scene.sources.size(); ++i) {
        const SoundSource& src = scene.sources[i];
        // Coordinates are truncated, so a source at 10.9 stands on cell 10.
        if (static_cast<int>(src.x) == cell.x && static_cast<int>(src.y) == cell.y) return i;
    }
    return std::nullopt;
}

bool EraseMarkersAt(CellCoord cell) {
    const std::size_t before = scene.sources.size();
    std::erase_if(scene.sources, [&](const SoundSource& src) {
        return static_cast<int>(src.x) == cell.x && static_cast<int>(src.y) == cell.y;
    });
    bool erased = scene.sources.size() != before;
    Listener& listener = scene.listener;
    if (listener.present && static_cast<int>(listener.x) == cell.x &&
        static_cast<int>(listener.y) == cell.y) {
        listener.present = false;
        erased = true;
    }
    for (Probe& probe : scene.probes) {
        if (!probe.present || static_cast<int>(probe.x) != cell.x || static_cast<int>(probe.y) != cell.y)
            continue;
        // Empties the slot in place; the other probes keep their slot numbers.
        probe = Probe{};
        erased = true;
    }
    return erased;
}

void DeleteSource(std::size_t index) {
    // index must be below the source count. Later sources move down by one, so an index kept from
    // before may now name another source.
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
    // Recorded probe and ear samples stay; only the level map and a running clap are put to rest.
    RestMeasuredField();
    for (SoundSource& src : scene.sources) RestartSourcePlayback(src);
}
