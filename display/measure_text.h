// The texts of what the probes, the ruler and a clap measure: a level in dB,
// a ruler's length, a decay time. Held without allocation, as the frame draws
// them on every paint.
#pragma once

#include "display/slider_values.h"
#include "simulation/editing.h"

// "−3.2 dB", "−∞ dB" for a level of nothing, "—" for no level at all (NaN).
SliderTipText LevelText(double db);

// The ruler's length in cells between the centres of two cells.
double RulerCells(CellCoord from, CellCoord to);
// "1.62 m · 50 cells · 2.0 λ": the length in metres of air at this cell size,
// in cells (a whole number when it is one), and in wavelengths of this many
// cells.
SliderTipText RulerText(double cells, double cellMetres, double wavelengthCells);

// "Decay time (T20) 0.25 s" once a clap's decay has been measured, "Decay time
// (T20) —" while it has not (or could not be), nothing before any clap.
SliderTipText DecayText(bool clapGiven, double decaySeconds);
