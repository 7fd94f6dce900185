/*
 * Records what each field step brings and answers questions about it. StepAndMeasure advances the
 * field and the clap, then RecordMeasurements writes one sample into a ring and updates the level
 * map; the history functions read the ring back by age, and the level functions turn RMS values
 * into dB. ResetMeasurements has to size the level map before anything is recorded, since
 * UpdateLevelMap writes every cell unchecked.
 */
#include "simulation/measurements.h"

#include <algorithm>
#include <cmath>

#include "simulation/probes.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFrequencyWithoutSources = 440.0;

const MeasureSample& SampleAt(const MeasureHistory& history, int age) {
    // age must be below HistoryLength, or the slot holds another step's sample. With 1802 steps
    // recorded in a ring of 1800, age 0 is step 1801, in slot 1.
    const std::uint64_t k = history.steps - 1 - std::uint64_t(age);
    return history.ring[std::size_t(k % kMeasureHistorySteps)];
}

// The level map's exponential average over `timeConstant` steps.
void UpdateLevelMap(Measurements& m, double timeConstant) {
    m.levelTimeConstant = timeConstant;
    // The share is 1 - exp(-1 / timeConstant), about 0.095 for 10 steps; expm1 keeps its precision
    // when the constant is large and the share small.
    const float share = float(-std::expm1(-1.0 / timeConstant));
    const double* p = scene.curField.data();
    float* ms = m.meanSquare.data();
    for (int i = 0; i < kCellCount; ++i) {
        const float v = float(p[i]);
        ms[i] += share * (v * v - ms[i]);
    }
}

}  // namespace

void ResetMeasurements() {
    // Old samples stay in the ring but are out of reach, because HistoryLength goes by steps.
    measurements.history.steps = 0;
    measurements.meanSquare.assign(kCellCount, 0.0f);
    measurements.levelTimeConstant = VisiblePeriodSteps();
    ForgetClap();
}

void RestMeasuredField() {
    measurements.meanSquare.assign(kCellCount, 0.0f);
    // A decay already measured stays told; one under way goes with the field.
    if (measurements.clap.running) ForgetClap();
}

EarValues StepAndMeasure(double dt) {
    // The field steps first, so the probes and the level map read the new curField, the same step
    // the ears come from.
    const EarValues ears = StepSimulation(dt);
    StepClap(dt);
    RecordMeasurements(ears);
    return ears;
}

void RecordMeasurements(const EarValues& ears) {
    MeasureHistory& h = measurements.history;
    MeasureSample& sample = h.ring[std::size_t(h.steps % kMeasureHistorySteps)];
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        const Probe& probe = scene.probes[std::size_t(slot)];
        sample.values[std::size_t(slot)] = probe.present ? ProbePressure(probe) : kNaN;
    }
    sample.values[kLeftEarChannel] = ears.earLeft;
    sample.values[kRightEarChannel] = ears.earRight;
    ++h.steps;
    UpdateLevelMap(measurements, VisiblePeriodSteps());
}

double VisiblePeriodSteps() {
    double slowest = kFrequencyWithoutSources;
    if (!scene.sources.empty()) {
        slowest = scene.sources.front().frequency;
        for (const SoundSource& s : scene.sources) slowest = std::min(slowest, s.frequency);
    }
    // A period in seconds divided by the step's length: a field frequency of 3 Hz at 30 steps a
    // second gives 10 steps.
    return 1.0 / FieldFrequency(slowest) / kFieldStep;
}

int HistoryLength(const MeasureHistory& history) {
    return int(std::min<std::uint64_t>(history.steps, kMeasureHistorySteps));
}

double HistoryValue(const MeasureHistory& history, int channel, int age) {
    if (age < 0 || age >= HistoryLength(history)) return kNaN;
    return SampleAt(history, age).values[std::size_t(channel)];
}

double HistoryTime(const MeasureHistory& history, int age) {
    // The step count is unsigned, so age must not exceed it. After 30 steps, age 0 is at 1.0 s.
    return double(history.steps - std::uint64_t(age)) / kFieldStepsPerSecond;
}

double ChannelRms(const MeasureHistory& history, int channel, double steps) {
    const int length = HistoryLength(history);
    double sum = 0.0, weight = 0.0;
    for (int age = 0; age < length && weight < steps; ++age) {
        const double v = SampleAt(history, age).values[std::size_t(channel)];
        // Stops at the gap instead of skipping it, so values from before the slot was last empty
        // do not mix in.
        if (std::isnan(v)) break;
        // For steps = 2.5 the weights are 1, 1 and 0.5: values 2, 0, 4 give sqrt((4 + 0 + 8) /
        // 2.5), about 2.19.
        const double w = std::min(1.0, steps - weight);
        sum += w * v * v;
        weight += w;
    }
    return weight > 0 ? std::sqrt(sum / weight) : kNaN;
}

double LevelDb(double rms) { return 20.0 * std::log10(rms / kLevelReferenceRms); }

double ChannelLevelDb(int channel) {
    return LevelDb(ChannelRms(measurements.history, channel, VisiblePeriodSteps()));
}

double CellLevelDb(int cell) {
    if (measurements.meanSquare.empty()) return LevelDb(0.0);
    return LevelDb(std::sqrt(double(measurements.meanSquare[std::size_t(cell)])));
}
