// Editing the scene by hand: painting and erasing walls, sources, the listener,
// and the per-cell edits of the context menu. Knows nothing of the interface:
// brush, source settings and listener steps come in as arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "simulation/scene.h"

struct CellCoord {
    std::int32_t x;
    std::int32_t y;
};

// In the order of the tool list.
enum class Tool : std::int32_t {
    WallRectangle = 0,
    WallFreehand = 1,
    Eraser = 2,
    SoundSource = 3,
    Listener = 4,
    Probe = 5,  // places, moves and picks the probes (simulation/probes.h)
    Ruler = 6,  // measures; changes nothing
};
constexpr int kToolCount = 7;

struct WallBrush {
    MaterialId material;
    double thickness;
};

struct SourceSettings {
    double frequency;
    double amplitude;
};

constexpr double kErasedThickness = 0.2;
constexpr double kThicknessThin = 0.1;
constexpr double kThicknessMedium = 0.55;
constexpr double kThicknessThick = 1.4;
constexpr double kMenuHitRadius = 1.8;  // cells, for the context menu's hit tests

// Paints (any mode but Eraser) or erases one cell; cells outside the grid are ignored.
void PaintCell(std::int32_t x, std::int32_t y, Tool mode, const WallBrush& brush);
// Paints the inclusive rectangle between two corners given in any order.
void FillWallRectangle(CellCoord a, CellCoord b, const WallBrush& brush);
// Appends a source; places the listener at the grid centre if none is present.
// With kMaxSources already in the scene it changes nothing and returns false.
bool AddSource(CellCoord cell, const SourceSettings& settings);
void PlaceListener(CellCoord cell);
// One step of the listener (dx, dy each -1, 0 or 1), clamped to the grid and
// refused into a wall.
void MoveListener(std::int32_t dx, std::int32_t dy);

// The first source in list order within kMenuHitRadius of the cell.
std::optional<std::size_t> FindSourceNear(CellCoord cell);
// The first source standing on the cell itself.
std::optional<std::size_t> FindSourceAt(CellCoord cell);
bool ListenerNear(CellCoord cell);

void DeleteWall(CellCoord cell);
void SetWallMaterial(CellCoord cell, MaterialId material);
void SetWallThickness(CellCoord cell, double thickness);

// What a user sees as one wall: the cell and every wall cell of its material
// joined to it through their four sides (diagonal corners do not join), as
// cell indices; empty for an air cell.
std::vector<std::int32_t> WholeWallAt(CellCoord cell);
// The edits above, on every cell of the whole wall at the cell.
void DeleteWholeWall(CellCoord cell);
void SetWholeWallMaterial(CellCoord cell, MaterialId material);
void SetWholeWallThickness(CellCoord cell, double thickness);
void DeleteSource(std::size_t index);
void ApplySourceSettings(std::size_t index, const SourceSettings& settings);
void DeleteListener();
// What the eraser takes from a cell besides its wall: every source and probe
// on it, and the listener when it stands there. True when it took anything.
bool EraseMarkersAt(CellCoord cell);

// Silence: the three fields back to rest (the level map and a clap's decay
// under way with them) and every source's playback from its start; the grid,
// the sources, the listener and the probes stay.
void SilenceField();
