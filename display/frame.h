// The main window's paint: the frame composed in a fixed layer order
// (background, side panel, canvas, legend, tooltip, notices, status bar) within the
// invalid area only, onto the layer's frame, which keeps every pixel outside it
// as last shown.
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/window.h"

// Composes every layer of the frame for the client rectangle into back, which
// must be the client's size; only pixels inside back's clip are written, and
// each is what a whole-frame composition gives. Takes sceneLock for the layers
// that read the scene.
void ComposeFrame(plat::Surface& back, const plat::Rect& client);

// Takes sceneLock itself; must not be entered while it is held.
void PaintFrame(plat::Window window);

// Where the wall tooltip for a pointer at mouse draws (box and text).
plat::Rect WallTooltipArea(plat::Point mouse);

// The parts of the canvas layer that follow pointer input; empty where nothing
// is drawn. Taken before and after an input, they say what to repaint.
struct PointerMarks {
    plat::Rect tooltip;
    plat::Rect dragOutline;
};
// Reads the interaction state (and the tool list); the caller holds sceneLock.
PointerMarks CurrentPointerMarks();
