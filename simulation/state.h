// Every program-wide object of the simulation in one record: the scene, the
// lock that guards it, the flag a scene load raises for the mixer, the Pause
// flag, the solver's wall layout, the count of grid generations and what the
// field's measurements keep. The names the rest of the program uses (scene,
// sceneLock, phaseResetPending, fieldPaused, measurements) are references
// into it, declared beside their types.
#pragma once

#include <atomic>
#include <mutex>

#include "simulation/measurements.h"
#include "simulation/scene.h"
#include "simulation/wall_layout.h"

struct SimulationState {
    Scene scene;
    std::mutex sceneLock;
    std::atomic<bool> phaseResetPending{false};
    bool fieldPaused = false;
    WallLayout wallLayout;  // the solver's, kept while the grid's generation stays
    // Generations of every grid, counted together so that none is given twice
    // (not after a reset either). Grids change on the user-interface thread
    // only, under sceneLock.
    std::uint64_t lastGridGeneration = 0;
    std::uint64_t lastFieldGeneration = 0;  // the same for the fields at rest
    Measurements measurements;  // what the probes, the ears and a clap measured
};

extern SimulationState simulationState;

// The scene as at program start: default grid, silent fields and image, no
// sources or probes, an absent listener at (0, 0), the start atmosphere, the
// waveform table built; nothing measured, no phase reset pending and the field
// not held; the wall layout to be worked out again. Only while no audio
// thread runs.
void ResetSimulationState();
