// The heat map: one pixel per grid cell, walls in their material's colour and
// air as the view in use shows the field: the signed pressure through a
// diverging colour map, the classic dark-to-light ramp of the smoothed
// pressure magnitude, shaded by row, or each cell's level averaged over a
// visible period (display/level_view.h).
#pragma once

#include <cstdint>

enum class HeatmapView { Pressure, Classic, Level };
inline constexpr int kHeatmapViewCount = 3;

// The view in use: a plain value in the display's record (display/state.h).
extern HeatmapView& heatmapView;
// Shows the field in this view from now on: selects it in the View list (when
// there is one) and renders the image again, so a held field shows it too.
// Caller holds sceneLock and repaints the canvas and the legend.
void SetHeatmapView(HeatmapView view);

// Rewrites every scene pixel from the grid and the current field. Caller holds sceneLock.
void RenderHeatmap();
// The same one pixel at a time whatever the processor has, as one without
// 256-bit vectors renders it: the two give the same pixels.
void RenderHeatmapOneAtATime();

// The Pressure view's colour for a pressure: the diverging map from -1 to +1,
// eased so that small pressures show, held at its ends beyond them.
std::uint32_t HeatmapPressureColour(double pressure);

// The ramp's colour (0x00RRGGBB) for a level, clamped to [0, 1]: what an air
// cell of that level shows.
std::uint32_t HeatmapRampColour(double level);

// An air cell's level is this gain times its smoothed magnitude, times its
// row's shade (1 on the top row), so on the top row a magnitude m shows as
// HeatmapRampColour(kHeatmapLevelGain * m).
inline constexpr double kHeatmapLevelGain = 1.18;
