// The wave solver: one explicit finite-difference step of the damped wave
// equation over the scene's fields, the source waveform table it plays into the
// field, and the speed-of-sound formula the status bar shows too.
#pragma once

constexpr double kFieldLimit = 3.0;      // bound of every interior value after the update
constexpr double kAirImpedance = 413.0;  // compared with a wall's impedance
constexpr int kSpongeWidth = 10;         // cells of absorbing band along every edge
constexpr int kWaveTableLength = 88200;  // two seconds at 44100 Hz

// A source adds its sample times this gain to its cell, and this share of that
// to each of its four neighbours, after the clamp.
constexpr double kInjectionGain = 1.35;
constexpr double kInjectionNeighbourShare = 0.35;

// Sources play into the field this many times slower than real time, so both
// partials of the table stay below the 15 Hz that a 30 Hz step can carry.
constexpr double kFieldPlaybackSlowdown = 200.0;

struct EarValues {
    double earLeft = 0;
    double earRight = 0;
};

double HumidityFactor(double temperature, double humidity);

// m/s, without the speed boost.
double SpeedOfSound(double temperature, double humidity);

// The step the tick advances the field by, whatever time has really passed.
constexpr double kFieldStep = 1.0 / 30.0;

// How fast a step of dt seconds moves the waves: the squared Courant number the
// update uses, and which of the two caps holds it (the speed-up's own cap, and
// the stability limit of the explicit scheme).
struct WaveSpeed {
    double courantSquared = 0;
    bool boostCapped = false;
    bool courantCapped = false;
};
WaveSpeed StepWaveSpeed(double temperature, double humidity, double speedBoost, double dt);

// The factor by which the waves move faster with this speed-up than with none,
// in the same atmosphere, after both caps; at the limit when moving the
// speed-up further makes them no faster.
struct SpeedUpEffect {
    double factor = 1;
    bool atLimit = false;
};
SpeedUpEffect SpeedUpOf(double temperature, double humidity, double speedBoost);

// Builds the waveform table once; later calls do nothing.
void BuildWaveTable();

// Advances the fields by dt seconds and samples the listener's ears from the
// new field. Caller holds sceneLock. Allocates nothing.
EarValues StepSimulation(double dt);
// The same step on two-lane vectors whatever the processor has, as a processor
// without 256-bit vectors runs it: the two give the same fields to the bit.
EarValues StepSimulationTwoLanes(double dt);

// The listener's ears in the current field (0 without a listener): what the
// last step returned, as long as neither the field nor the listener has changed.
EarValues SampleEars();
