// The Probe and Ruler tools on the canvas. A Probe-tool press on a probe picks
// it up and the drag carries it; a click elsewhere places a new one (at most
// four: a fifth is refused with a notice). Either way that probe becomes the
// selected one, where a clap goes. A Ruler drag draws a line from the press to
// the pointer, which stays with its length until the next drag or Escape.
// Called by the canvas's mouse and key handlers, with sceneLock held, inside
// the drag's edit step.
#pragma once

#include "simulation/editing.h"

// At the press, with the tool selected then.
void PressMeasureTool(Tool tool, CellCoord cell);
// At a movement of the drag; true when the canvas shows something new (a
// carried probe, the ruler's line).
bool DragMeasureTool(Tool tool, CellCoord cell);
// At the release (or Enter): the Probe tool's placing or dropping, the ruler's
// line from start to end.
void ReleaseMeasureTool(Tool tool, CellCoord start, CellCoord end);
// Escape during a drag: a carried probe goes back where it was. False when
// no probe was being carried.
bool CancelMeasureDrag();
// Escape otherwise: the ruler's line goes. False when none was shown.
bool ClearRuler();

// Where a clap goes: the selected probe, else the listener. False when there
// is neither.
bool ClapPoint(CellCoord& at);
