// The wave solver: one explicit finite-difference step of the damped wave
// equation over the scene's fields, the source waveform table it plays into the
// field, and the speed-of-sound formula the status bar shows too.
#pragma once

#include <vector>

#include "simulation/scene.h"

constexpr double kFieldLimit = 3.0;      // bound of every interior value after the update
constexpr double kAirImpedance = 413.0;  // compared with a wall's impedance
constexpr int kWaveTableLength = 88200;  // two seconds at 44100 Hz

// A source adds its sample to its cell, and this share of that to each of its
// four neighbours, after the clamp, scaled so that a source of amplitude 1 draws
// a wave of kFieldAmplitudeAt20Cells at 20 cells in the open by the far-field
// law of a point source, at any frequency and in any atmosphere. (The Open
// scene measures 0.47: the air's damping and the near field take the rest.)
constexpr double kFieldAmplitudeAt20Cells = 0.5;
constexpr double kInjectionNeighbourShare = 0.35;
// What a source of this frequency and amplitude adds to its own cell for a
// sample of 1, in a step of dt seconds with this squared Courant number.
double SourceInjection(double frequency, double amplitude, double dt, double courantSquared);

// Sources play into the field this many times slower than real time. At this
// factor every frequency a source can have is at least six cells a wavelength,
// where the grid's phase error along its axes stays under 5 % in any
// atmosphere (the worst case is the coldest air with no speed-up).
constexpr double kFieldPlaybackSlowdown = 784.0;

// The frequencies a source plays into the field (Hz): the Frequency slider's
// range. A frequency outside it plays at the nearer end.
constexpr double kMinSourceFrequency = 60.0;
constexpr double kMaxSourceFrequency = 1600.0;

// The frequency (Hz) at which a source of this frequency makes the field swing.
double FieldFrequency(double frequency);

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

// The scale of what the grid shows, from the live atmosphere and speed-up. The
// waves cross WaveCellsPerSecond cells a second of the field's time, after both
// caps; sound crosses SpeedOfSound metres a second, shown kFieldPlaybackSlowdown
// times slower, so a cell is the ratio of the two. The speed-up thus changes the
// size of a cell (waves crossing more cells a second make each one smaller),
// never the slow motion.
double WaveCellsPerSecond(double temperature, double humidity, double speedBoost);
double CellSizeMetres(double temperature, double humidity, double speedBoost);
// The wavelength a source of this frequency draws, in metres of air and in
// cells (its frequency held to the sources' range).
double WavelengthMetres(double frequency, double temperature, double humidity);
double WavelengthCells(double frequency, double temperature, double humidity, double speedBoost);

// The open edge. A border cell of air takes the value that the one-way wave
// condition exact for waves leaving head on and at 45 degrees gives it, from
// its own last two values and those of the two cells inwards of it, the new
// ones included: new = sum of weights[steps back][cells inwards] times those
// values, weights[0][0] unused. For waves crossing `courant` cells a step.
void OpenEdgeWeights(double courant, double (&weights)[3][3]);

// Builds the waveform table once; later calls do nothing.
void BuildWaveTable();

// Puts the source's playback back to the start of its tone, at its start
// phase, as a new scene or a silenced field begins it.
void RestartSourcePlayback(SoundSource& source);

// Advances the fields by dt seconds and samples the listener's ears from the
// new field. Caller holds sceneLock. Allocates nothing.
EarValues StepSimulation(double dt);
// The same step on two-lane vectors whatever the processor has, as a processor
// without 256-bit vectors runs it: the two give the same fields to the bit.
EarValues StepSimulationTwoLanes(double dt);

// Three fields of kCellCount values that step as the scene's do.
struct FieldBuffers {
    std::vector<double>& prev;
    std::vector<double>& cur;
    std::vector<double>& next;
};
// The same step as StepSimulation, in the scene's walls and atmosphere, on
// other fields and with no source playing: what a disturbance of the field
// alone goes on to do. Allocates nothing.
void StepFieldWithoutSources(FieldBuffers fields, double dt);

// The listener's ears in the current field (0 without a listener): what the
// last step returned, as long as neither the field nor the listener has changed.
EarValues SampleEars();
// The same ears in any values laid out as the grid's cells (kCellCount of them).
EarValues SampleEarsOf(const double* cells);
