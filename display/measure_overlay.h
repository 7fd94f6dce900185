// What the measuring tools draw over the canvas: the probes' markers, each a
// small numbered square in its colour (no circle, so none is taken for a
// source or the listener) with its level beside it, the selected one ringed; and the ruler's line with
// its length. Caller holds sceneLock.
#pragma once

#include "display/slider_values.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "simulation/editing.h"

// Half a probe marker's side, beyond its centre pixel: a 9-pixel square.
inline constexpr int kProbeMarkerHalfSide = 4;

void DrawProbeMarkers(plat::Surface& s);

// A probe's label beside its marker: its number and its level ("2 · −21.9 dB"),
// the number alone until it has one; and where it goes on the canvas, its
// shadow included, always inside the image.
SliderTipText ProbeLabelText(int slot);
plat::Rect ProbeLabelRect(int slot);
void DrawRuler(plat::Surface& s);

// The ruler's two ends now: the drag under way with the Ruler tool, the
// keyboard's from its marked start to the cursor, or the last line kept.
// False when none is shown.
bool RulerEnds(CellCoord& from, CellCoord& to);
