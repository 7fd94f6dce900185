// What the probes and the listener's ears measure as the field runs: the last
// minute of their values, one a field step; each one's level over a visible
// period; the level map (every cell's mean square, averaged over about one
// visible period); and the decay of a clap (simulation/clap.h). One record,
// in the simulation's (simulation/state.h), filled by StepAndMeasure, which
// the tick calls and which a scene stepped without paints can call as well.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "simulation/clap.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

// Channels of the history: the four probes by slot, then the two ears.
constexpr int kProbeChannels = kMaxProbes;
constexpr int kLeftEarChannel = kMaxProbes;
constexpr int kRightEarChannel = kMaxProbes + 1;
constexpr int kMeasureChannels = kMaxProbes + 2;

// A minute of the field's own time.
constexpr int kFieldStepsPerSecond = 30;
static_assert(kFieldStep * kFieldStepsPerSecond == 1.0);
constexpr int kMeasureHistorySteps = 60 * kFieldStepsPerSecond;

// Levels are given in dB of this RMS: what a source of Amplitude 1 draws at 20
// cells in the open (its wave's amplitude over the square root of 2).
constexpr double kLevelReferenceRms = kFieldAmplitudeAt20Cells * 0.7071067811865476;

// What a channel held after one step; a probe slot that was empty then holds
// NaN.
struct MeasureSample {
    std::array<double, kMeasureChannels> values{};
};

struct MeasureHistory {
    std::array<MeasureSample, kMeasureHistorySteps> ring{};
    std::uint64_t steps = 0;  // recorded since the scene began; step k (from 0) is ring[k % size]
};

struct Measurements {
    MeasureHistory history;
    // Every cell's mean square pressure, an exponential average over
    // levelTimeConstant steps (one visible period of the slowest source).
    std::vector<float> meanSquare;
    double levelTimeConstant = 0;
    ClapDecay clap;
};

extern Measurements& measurements;

// A new scene: no history, the level map and the clap at rest.
void ResetMeasurements();
// Silence: the level map at rest and the clap's field with it.
void RestMeasuredField();

// One field step of dt seconds (the solver's, the clap's own field's) and what
// it brought recorded. Caller holds sceneLock.
EarValues StepAndMeasure(double dt);
// Records the field as it is after a step: the probes, the ears, the level map.
void RecordMeasurements(const EarValues& ears);

// One period of the slowest source as the field shows it, in field steps
// (that of 440 Hz while there is no source).
double VisiblePeriodSteps();

// Steps recorded (at most kMeasureHistorySteps), and a channel's value `age`
// steps before the newest (0: the newest); NaN beyond what is kept.
int HistoryLength(const MeasureHistory& history);
double HistoryValue(const MeasureHistory& history, int channel, int age);
// The field's time after the step `age` steps before the newest, in seconds
// of the field since the scene began.
double HistoryTime(const MeasureHistory& history, int age);

// A channel's RMS over its newest `steps` values (a fraction of a step counts
// as that share of the next older one), or over as many as it has since it
// last held NaN; NaN when it has none.
double ChannelRms(const MeasureHistory& history, int channel, double steps);
// 20 log10 of an RMS over kLevelReferenceRms (-infinity for 0; NaN stays).
double LevelDb(double rms);
// A channel's level over one visible period.
double ChannelLevelDb(int channel);
// A cell's level on the level map, in the same dB.
double CellLevelDb(int cell);
