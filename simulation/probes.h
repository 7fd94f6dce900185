// Placing, moving and deleting the scene's probes, and what a probe reads.
// Knows nothing of the interface: cells come in as arguments. A probe may
// stand on any cell, a wall's included (it then reads the wall's value).
#pragma once

#include <optional>

#include "simulation/editing.h"
#include "simulation/scene.h"

// Puts a probe on the cell in the first free slot and returns that slot; with
// every slot taken it changes nothing and returns nullopt.
std::optional<int> PlaceProbe(CellCoord cell);
// Moves the probe of a slot (one that is present) to the cell.
void MoveProbe(int slot, CellCoord cell);
void DeleteProbe(int slot);
// The present probe nearest to the cell within kMenuHitRadius, lowest slot
// first among equals.
std::optional<int> FindProbeNear(CellCoord cell);
int ProbeCount();

// The grid cell a probe reads, its coordinates clamped into the grid.
int ProbeCellIndex(const Probe& probe);
// The pressure at the probe's cell in the current field.
double ProbePressure(const Probe& probe);
