/*
 * Paints a pointer stroke into the scene cell by cell and keeps what is needed to take it back.
 * StrokeTo walks the line to the new cell, PaintStrokeCell saves a cell's old state at its first
 * touch and then paints it, and UndoStroke puts the saved states back.
 */
#include "app/stroke.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "simulation/scene.h"

#include "app/state.h"

namespace {

Stroke& stroke = appState.stroke;

bool ListenerOn(CellCoord c) {
    const Listener& l = scene.listener;
    // The position is cut to whole cells: a listener at x 12.7, y 5.2 is on cell (12, 5).
    return l.present && int(l.x) == c.x && int(l.y) == c.y;
}

void EraseMarkers(CellCoord c) {
    if (!ListenerOn(c) && !FindSourceAt(c)) return;
    // Copied once, before the first removal; a later copy would already lack the markers erased
    // earlier in the stroke.
    if (!stroke.markersTaken) {
        stroke.markersTaken = true;
        stroke.sourcesBefore = scene.sources;
        stroke.listenerBefore = scene.listener;
    }
    EraseMarkersAt(c);
}

void PaintStrokeCell(int x, int y, Tool tool, const WallBrush& brush) {
    if (x < 0 || x >= kGridWidth || y < 0 || y >= kGridHeight) return;
    const int i = CellIndex(x, y);
    if (!stroke.touched[std::size_t(i)]) {
        stroke.touched[std::size_t(i)] = 1;
        stroke.before.emplace_back(i, scene.grid[std::size_t(i)]);
    }
    PaintCell(x, y, tool, brush);
    if (tool == Tool::Eraser) EraseMarkers({x, y});
}

}  // namespace

void StartStroke() {
    // Only recorded cells are marked, so the marks are cleared from the list, before it is
    // emptied, and not over the whole grid.
    for (const auto& [i, cell] : stroke.before) stroke.touched[std::size_t(i)] = 0;
    stroke.before.clear();
    stroke.joined = false;
    stroke.markersTaken = false;
    stroke.sourcesBefore.clear();
}

void StrokeTo(CellCoord cell, Tool tool, const WallBrush& brush) {
    // The cells of an eight-connected line (Bresenham), both ends included; the
    // start was painted by the previous step already and is left alone.
    CellCoord p = stroke.joined ? stroke.last : cell;
    const int dx = std::abs(cell.x - p.x), sx = p.x < cell.x ? 1 : -1;
    const int dy = -std::abs(cell.y - p.y), sy = p.y < cell.y ? 1 : -1;
    int err = dx + dy;
    const bool skipFirst = stroke.joined;
    for (bool first = true;; first = false) {
        if (!(first && skipFirst)) PaintStrokeCell(p.x, p.y, tool, brush);
        if (p.x == cell.x && p.y == cell.y) break;
        // Both tests use the error from before this step, so one step can go diagonally: (0,0) to
        // (3,1) starts with err 2 and visits (0,0), (1,0), (2,1), (3,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
    stroke.last = cell;
    stroke.joined = true;
}

void BreakStroke() { stroke.joined = false; }

void UndoStroke() {
    // Each cell is recorded once, at its first touch, so the order is free.
    for (const auto& [i, cell] : stroke.before) scene.grid.Set(std::size_t(i), cell);
    if (stroke.markersTaken) {
        scene.sources = stroke.sourcesBefore;
        scene.listener = stroke.listenerBefore;
    }
    StartStroke();
}
