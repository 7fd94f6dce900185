// The simulation canvas: frame, heat-map image, guide grid, source and listener
// markers and the wall-rectangle drag preview, drawn into the frame being painted.
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"

// Reads the scene and the drag state; the caller holds sceneLock.
void DrawCanvas(plat::Surface& s);

// The frame around the canvas, which DrawCanvas covers wholly (frame colour or
// image); empty when the canvas has no room.
plat::Rect CanvasFrameArea();
// The drag preview's dotted outline as drawn now; empty when none is drawn.
plat::Rect DragPreviewOutline();
