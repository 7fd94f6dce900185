// The colour legend under the canvas image: the heat map's ramp as a bar with
// the pressure magnitudes it stands for on the top row, a note that lower rows
// are drawn darker, the three wall materials and the two markers, each named.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/surface.h"

// Where the legend is drawn: under the image, as wide as its frame, in the band
// the layout keeps free for it; empty when that band does not fit above the
// status bar.
plat::Rect LegendArea();
// The ramp bar within it, and the level on the ramp each of its columns shows
// (0 at the left end, 1 at the right).
plat::Rect LegendBarArea();
double LegendBarLevel(int column);

// Draws the legend when any of it lies within the surface's clip, so a paint
// that leaves it alone costs nothing here. Reads the layout and the panel's fonts.
void DrawLegend(plat::Surface& s);
