// The main window's paint: the whole client area composed off-screen in a fixed
// layer order (background, side panel, canvas, tooltip, audio notice, status
// bar), then copied to the window, which clips it to the invalidated area.
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/window.h"

// Where the wall tooltip lies for a pointer at p: below and right of it.
plat::Rect WallTooltipBox(plat::Point p);

// Composes every layer of the frame for the client rectangle into back, which
// must be the client's size. Takes sceneLock for the layers that read the scene.
void ComposeFrame(plat::Surface& back, const plat::Rect& client);

// Takes sceneLock itself; must not be entered while it is held.
void PaintFrame(plat::Window window);
