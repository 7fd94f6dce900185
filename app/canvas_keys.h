// The canvas by keyboard: while the main window has the focus (Tab reaches it
// after the panel's last control) a cursor cell stands for the pointer. Arrows
// move it (Shift: ten cells), Enter or Space does there what a click with the
// selected tool does (the Wall rectangle takes two: a corner, then the
// opposite one; Escape forgets the first), the context-menu key or Shift+F10
// opens the cell's menu, and I reads out a summary of the scene.
#pragma once

#include "platform/window.h"

// How far Shift and an arrow move the cursor.
constexpr int kCursorBigStep = 10;

// A key that reached the main window; true when the canvas used it.
bool OnCanvasKey(plat::Window window, const plat::Message& m);
// The main window gained or lost the focus: the cursor shows once the focus
// came by keyboard (from one of the controls), and is redrawn either way.
void OnCanvasFocus(plat::Window window, const plat::Message& m);
