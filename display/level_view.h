// The Level view of the heat map: every air cell's level on the level map
// (each cell's mean square averaged over about one visible period of the
// slowest source, simulation/measurements.h), in dB of what a source of
// Amplitude 1 draws at 20 cells in the open, on a perceptual sequential map
// from kLevelViewFloorDb (dark) to kLevelViewTopDb (bright); walls in their
// material's colour. Nodal lines and shadows show as steady dark bands.
#pragma once

#include <cstdint>

inline constexpr double kLevelViewFloorDb = -40.0;
inline constexpr double kLevelViewTopDb = 10.0;

// Rewrites every scene pixel from the grid and the level map. Caller holds sceneLock.
void RenderLevelView();

// The map's colour (0x00RRGGBB) for a level in dB, held at the ends of the range.
std::uint32_t LevelViewColour(double db);
