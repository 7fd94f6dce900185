// The scene the frame tests and the paint benchmark look at: Demo after three
// seconds of ticks with the sliders at their start positions.
#pragma once

#include <mutex>

#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/state.h"
#include "engine/tick.h"

inline void LoadDemoAfterThreeSeconds() {
    ResetSimulationState();
    LoadDemoScene();
    for (int i = 0; i < 90; ++i) {
        std::lock_guard<std::mutex> hold(sceneLock);
        SimulationTick({17.8, 0.7, 3.6, 0.92, {}});
    }
}
