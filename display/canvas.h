// The simulation canvas: frame, heat-map image, guide grid, source and listener
// markers and the wall-rectangle drag preview, drawn into the frame being painted.
#pragma once

#include "platform/surface.h"

// Reads the scene and the drag state; the caller holds sceneLock.
void DrawCanvas(plat::Surface& s);
