// The main window's paint: the whole client area composed off-screen in a fixed
// layer order (background, side panel, canvas, tooltip, audio notice, status
// bar), then copied to the window, which clips it to the invalidated area.
#pragma once

#include "platform/window.h"

// Takes sceneLock itself; must not be entered while it is held.
void PaintFrame(plat::Window window);
