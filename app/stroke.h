// A freehand or eraser stroke in progress: every cell on the straight line
// between two successive pointer cells is painted, so a stroke has no gaps at
// any pointer speed, and what each cell held before the stroke is kept so that
// the whole stroke can be taken back (Escape during the drag). The eraser
// takes the sources and the listener it passes over too; the sources and the
// listener from before are then kept as well.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "simulation/editing.h"
#include "simulation/scene.h"

// The stroke in progress; in the app's record (app/state.h).
struct Stroke {
    std::vector<std::pair<int, Cell>> before;  // cell index and its state before the stroke
    std::vector<std::uint8_t> touched = std::vector<std::uint8_t>(kCellCount, 0);
    CellCoord last{0, 0};
    bool joined = false;  // the next cell continues from `last`
    bool markersTaken = false;  // the eraser took a source or the listener
    std::vector<SoundSource> sourcesBefore;
    Listener listenerBefore;
};

// Forgets the previous stroke; the next StrokeTo starts a new one.
void StartStroke();
// Paints with the tool and brush the cells from the stroke's last cell to this
// one (only this one at the start of the stroke or after a break).
void StrokeTo(CellCoord cell, Tool tool, const WallBrush& brush);
// The pointer left the canvas: the next cell is not joined to the last one, so
// no line is drawn across where the pointer never was over the canvas.
void BreakStroke();
// Gives every cell the stroke changed its state from before the stroke, then
// forgets the stroke.
void UndoStroke();
