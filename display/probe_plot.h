// The "Probes" plot below the listener plot, where the panel has room for
// both: each probe's pressure over the last few visible periods of the
// slowest source, one trace a probe in its colour about a centre line, scaled
// to the largest value shown (the scale written in its corner), and each
// probe's level over one visible period at the right edge, in dB of what a
// source of Amplitude 1 draws at 20 cells in the open. Read from the
// measurements at each paint; UI thread, under sceneLock.
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"

// How many visible periods the traces span.
constexpr int kProbePlotPeriods = 3;
// The heading row's legend for the levels.
inline constexpr const char* kProbeLevelLegend = "dB \u00B7 0 = Amplitude 1 at 20 cells";

// The box, or an empty rectangle when it is not shown.
plat::Rect ProbePlotRect(const plat::Rect& client);
// The box with its heading row: what the tick repaints. Empty when the box is.
plat::Rect ProbePlotArea(const plat::Rect& client);

// How far the traces reach each way: the largest magnitude among them taken up
// to 1, 2 or 5 times a power of ten (0.01 at the least).
double ProbePlotScale(double largest);

void DrawProbePlot(plat::Surface& s, const plat::Rect& client);
