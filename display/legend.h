// The legend under the canvas image: the colour map of the view in use as a
// bar with the values it stands for and a note on how to read it; a bar of a
// metre on the canvas with how slowed and how large what it shows is; the
// three wall materials and the markers of a source, the listener and a probe,
// each named.
#pragma once

#include <cstdint>

#include "display/slider_values.h"
#include "platform/geometry.h"
#include "platform/surface.h"

// Where the legend is drawn: under the image, as wide as its frame, in the band
// the layout keeps free for it; empty when that band does not fit above the
// status bar.
plat::Rect LegendArea();
// The colour bar within it, and what each of its columns shows: in the
// Classic view a level of the ramp (0 at the left end, 1 at the right), in the
// Pressure view a pressure (-1 at the left end, +1 at the right), in the Level
// view a level in dB (the view's floor at the left end, its top at the right).
plat::Rect LegendBarArea();
double LegendBarLevel(int column);
double LegendBarPressure(int column);
double LegendBarDb(int column);
// The Level view's note: how long the map averages, and what 0 dB is.
SliderTipText LegendLevelNote();
// The scale bar: a metre at the canvas's size, in the scene's atmosphere.
plat::Rect LegendScaleBarArea();
// "Waves shown 784 × slower than sound · 1 cell = 3.2 cm", in the scene's atmosphere.
SliderTipText LegendScaleText();

// Draws the legend when any of it lies within the surface's clip, so a paint
// that leaves it alone costs nothing here. Reads the layout and the panel's fonts.
void DrawLegend(plat::Surface& s);
