// The scene in words, for whoever cannot see the canvas: one cell as the
// keyboard cursor finds it, and the whole scene in a few lines.
#pragma once

#include <string>

#include "simulation/editing.h"

// "Cell 96, 58: glass wall, insulation 0.58", "Cell 40, 20: source 440 Hz, amplitude
// 0.72", "Cell 12, 7: air, pressure 0.12"; a listener there is named too. The
// caller holds sceneLock.
std::string DescribeCell(CellCoord cell);
// Counts of walls by material, the sources with their frequencies, and the
// listener: "Scene: 310 concrete wall cells, 12 glass. 2 sources: 430 Hz at
// 40, 58; 660 Hz at 150, 58. Listener at 96, 58." The caller holds sceneLock.
std::string DescribeScene();
