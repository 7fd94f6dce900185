// The simulation canvas: frame, heat-map image, guide grid, source and listener
// markers and the wall-rectangle drag preview, drawn into the frame being painted.
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"
#include "simulation/editing.h"

// Reads the scene and the drag state; the caller holds sceneLock.
void DrawCanvas(plat::Surface& s);

// The frame around the canvas, which DrawCanvas covers wholly (frame colour or
// image); empty when the canvas has no room.
plat::Rect CanvasFrameArea();
// The drag preview's dotted outline as drawn now, or the keyboard's between the
// marked corner and the cursor; empty when none is drawn.
plat::Rect DragPreviewOutline();
// Where a cell is drawn on the canvas.
plat::Rect CanvasCellRect(CellCoord cell);
// Where a marker of a point at these cell coordinates is centred.
plat::Point CanvasMarkerCentre(double x, double y);
// The keyboard cursor's outline as drawn now: around the cursor's cell while
// the canvas has the focus and the cursor is shown; empty otherwise.
plat::Rect KeyboardCursorOutline();
