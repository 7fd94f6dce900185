/*
 * Holds the one simulation record and binds the short global names to its members, so both
 * spellings reach the same object. The reset refills that record in place, which keeps those
 * references valid.
 */
#include "simulation/state.h"

#include "simulation/measurements.h"
#include "simulation/run_state.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"

SimulationState simulationState;

Scene& scene = simulationState.scene;
std::mutex& sceneLock = simulationState.sceneLock;
std::atomic<bool>& phaseResetPending = simulationState.phaseResetPending;
bool& fieldPaused = simulationState.fieldPaused;
Measurements& measurements = simulationState.measurements;

void ResetSimulationState() {
    ResetGrid();
    ResetFields();
    scene.sources.clear();
    scene.listener = Listener{};
    scene.probes = {};
    ResetMeasurements();
    // A default-made Scene supplies the start atmosphere, so no second copy of its defaults is
    // kept here.
    const Scene start;
    scene.temperature = start.temperature;
    scene.humidity = start.humidity;
    scene.speedBoost = start.speedBoost;
    BuildWaveTable();
    phaseResetPending.store(false);
    fieldPaused = false;
    simulationState.wallLayout.built = false;
}
