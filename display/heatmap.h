// The heat map: one pixel per grid cell, walls in their material's colour and
// air through a dark-to-light ramp of the smoothed pressure magnitude.
#pragma once

// Rewrites every scene pixel from the grid and the current field. Caller holds sceneLock.
void RenderHeatmap();
