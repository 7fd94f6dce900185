// Mouse input over the simulation canvas: the left button drives the selected
// tool (rectangle, freehand, eraser, source, listener) through a small drag state
// machine, pointer movement feeds the wall tooltip's hover counter, and the right
// button opens the clicked cell's context menu.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/window.h"
#include "simulation/editing.h"
#include "simulation/scene.h"

// Context-menu command ids.
enum : int {
    IDM_DELETE_WALL = 2001,
    IDM_MATERIAL_CONCRETE = 2002,
    IDM_MATERIAL_GLASS = 2003,
    IDM_MATERIAL_WOOD = 2004,
    IDM_THICKNESS_THIN = 2005,
    IDM_THICKNESS_MEDIUM = 2006,
    IDM_THICKNESS_THICK = 2007,
    IDM_DELETE_SOURCE = 2008,
    IDM_APPLY_SOURCE = 2009,
    IDM_DELETE_LISTENER = 2010,
    // The same edits on the whole wall the cell belongs to.
    IDM_DELETE_WHOLE_WALL = 2011,
    IDM_WHOLE_CONCRETE = 2012,
    IDM_WHOLE_GLASS = 2013,
    IDM_WHOLE_WOOD = 2014,
    IDM_WHOLE_THIN = 2015,
    IDM_WHOLE_MEDIUM = 2016,
    IDM_WHOLE_THICK = 2017,
    IDM_DELETE_PROBE = 2018,
};

// The hint over a wall cell is due once more than this many further events
// arrived in the same cell, or once the pointer has stayed in it this long
// (a resting mouse sends no events at all).
constexpr int kTooltipHoverEvents = 15;
constexpr std::uint64_t kTooltipRestMs = 600;

// One line of a cell's context menu; id 0 is a separator.
struct MenuEntry {
    int id;
    std::string text;
    bool checked = false;   // the wall's current material or thickness
    bool disabled = false;  // a line that only informs
};
// The lines offered for a cell: for its wall (nullptr: none) and the whole
// wall of wallCells cells it belongs to, the source within reach (nullptr:
// none) and the listener when within reach, in menu order. The cell's material
// and insulation are marked; a wall of more than one cell offers each edit for
// the whole wall too, beside the one for the cell. The source's own frequency
// and amplitude are shown above what can be done with it. A probe within
// reach (its number; 0: none) comes last.
std::vector<MenuEntry> ContextMenuEntries(const Cell* wall, std::size_t wallCells,
                                          const SoundSource* source, bool listenerHit,
                                          int probeNumber = 0);

// A pointer position as a mouse message gives it: the logical client point,
// and the device pixel it came from at the window's display scale, which tells
// the cell under it exactly as the image is drawn there.
struct PointerPoint {
    plat::Point logical;
    plat::Point device;
    int scale = plat::kScaleOne;
};
PointerPoint PointerPointOf(const plat::Message& m);
// At 100 %, where device and logical pixels are one.
PointerPoint LogicalPointer(plat::Point p);

bool PointInCanvas(plat::Point p);
// The grid cell whose image pixels lie under the pointer, clamped into the grid.
CellCoord CellUnderPointer(const PointerPoint& p);
// The same for a client point at 100 %.
CellCoord PixelToCell(plat::Point p);
void UpdateHover(const PointerPoint& p);
// The pointer left the main window (or went onto one of its controls): as an
// event outside the canvas, it clears the hover state and hides the hint.
void PointerLeftCanvas();
// Called at every tick: shows the hint once the pointer has rested on a wall
// cell for kTooltipRestMs. It never hides it; pointer events do.
void ShowHintAfterRest();
// What a release of the tool does at `end` after a press at `start`: a wall
// rectangle between the two, a source or the listener at `end` (freehand and
// eraser paint while they move, so nothing here). A source refused at the
// limit sets the canvas's notice. Caller holds sceneLock, inside an edit.
void ApplyToolRelease(Tool tool, CellCoord start, CellCoord end);
// Ends a drag at a left-button release and applies the selected tool.
void FinishDrag(const PointerPoint& p);
// Entered with sceneLock held through `lock`; releases it while the menu is
// tracked (the menu's loop goes on delivering ticks and paints, which take the
// lock themselves) and holds it again to apply the chosen command.
void ShowContextMenu(plat::Window window, plat::Point screenPoint, CellCoord cell,
                     std::unique_lock<std::mutex>& lock);

// The three left-button and movement handlers run with sceneLock held by the
// caller; the right-button handler takes the lock itself, inside the canvas only.
void OnLeftButtonDown(const PointerPoint& p);
void OnMouseMove(const PointerPoint& p);
void OnLeftButtonUp(const PointerPoint& p);
void OnRightButtonDown(plat::Window window, const PointerPoint& p);
// Escape during a drag that began in the canvas: the drag ends with nothing
// applied, and the cells a freehand or eraser stroke painted get their former
// state back. False when no such drag is going on. Caller holds sceneLock.
bool CancelDrag();
