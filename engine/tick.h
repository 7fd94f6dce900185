// One simulation tick: atmosphere from the controls, the listener's held-key
// step, one solver step, the hand-off to audio and the heat-map image. It sits
// above simulation, audio and display, so none of them calls up into another.
#pragma once

#include <cstdint>

#include "simulation/hearing.h"
#include "simulation/solver.h"

struct ListenerStep {
    std::int32_t dx = 0;  // (D held) - (A held)
    std::int32_t dy = 0;  // (S held) - (W held)
};

struct TickInputs {
    double temperature;  // -20 .. 50 degrees Celsius
    double humidity;     // 0 .. 1
    double speedBoost;   // 0 .. 30
    double volume;       // 0 .. 1
    ListenerStep listenerStep;
    // False while the field is paused: the tick skips only the solver step,
    // and the ears read the field as it stands.
    bool advanceField = true;
    Hearing hearing = Hearing::Waves;  // the Hear list
};

// Fixed step of every tick, whatever time has really passed.
constexpr double kTickStep = kFieldStep;

// Caller holds sceneLock.
void SimulationTick(const TickInputs& inputs);
