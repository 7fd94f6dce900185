// The heat map: one pixel per grid cell, walls in their material's colour and
// air through a dark-to-light ramp of the smoothed pressure magnitude.
#pragma once

#include <cstdint>

// Rewrites every scene pixel from the grid and the current field. Caller holds sceneLock.
void RenderHeatmap();

// The ramp's colour (0x00RRGGBB) for a level, clamped to [0, 1]: what an air
// cell of that level shows.
std::uint32_t HeatmapRampColour(double level);

// An air cell's level is this gain times its smoothed magnitude, times its
// row's shade (1 on the top row), so on the top row a magnitude m shows as
// HeatmapRampColour(kHeatmapLevelGain * m).
inline constexpr double kHeatmapLevelGain = 1.18;
