// Each example scene's lesson holds: the scene is opened as the Examples list
// opens it, run headless for the field time its text needs (the solver
// stepped directly, no paints, no real time), and what the text claims is
// measured in the field, as a probe measures it, or in what the listener
// hears. Each lesson is a test case of its own, so they run side by side.
//
// Each case also checks its row of the table in docs/lessons.md; with
// ONDREL_UPDATE_LESSONS=1 it writes the row instead (scripts/update_lessons.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "audio/gains.h"
#include "audio/mixer.h"
#include "engine/program_state.h"
#include "engine/listening.h"
#include "engine/tick.h"
#include "simulation/clap.h"
#include "simulation/example_scenes.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"
#include "simulation/scene_file.h"
#include "simulation/solver.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The editing tools' and the sliders' ranges, as the program reads files with.
constexpr SceneValueRanges kRanges{0.05, 3.0, 60.0, 1600.0, 0.05, 1.0, -20.0, 50.0, 0.0, 1.0, 0.0, 30.0, 0.0, 1.0};
constexpr int kStepsPerSecond = 30;

// The atmosphere the program starts with, which every lesson file sets.
constexpr double kStartTemperature = 17.8, kStartHumidity = 0.7, kStartBoost = 3.6;

// Opens the example of that file name as the Examples list does, in the
// start atmosphere.
SceneContent OpenExample(const std::string& name) {
    ResetStateBelowApp();
    BuildWaveTable();
    SceneContent content;
    for (const ExampleSceneFile& file : ExampleSceneFiles()) {
        if (file.name != name) continue;
        std::string error;
        EXPECT_TRUE(ParseSceneFile(file.text, kRanges, content, error)) << name << ": " << error;
    }
    EXPECT_FALSE(content.lesson.title.empty()) << name << " is not among the examples";
    ApplySceneContent(content);
    // The atmosphere the file sets, as the sliders take it (the Demo's file
    // leaves the sliders where they are: at their start).
    scene.temperature = kStartTemperature;
    scene.humidity = kStartHumidity;
    scene.speedBoost = kStartBoost;
    if (content.controls) {
        scene.temperature = content.controls->temperature;
        scene.humidity = content.controls->humidity;
        scene.speedBoost = content.controls->speedBoost;
    }
    return content;
}

void Step(int steps) {
    for (int i = 0; i < steps; ++i) StepSimulation(kFieldStep);
}

double FieldSeconds(int steps) { return double(steps) / kStepsPerSecond; }
int StepsFor(double fieldSeconds) { return int(std::lround(fieldSeconds * kStepsPerSecond)); }

double Wavelength(double frequency) {
    return WavelengthCells(frequency, scene.temperature, scene.humidity, scene.speedBoost);
}

// Field steps of one visible period of a tone.
int PeriodSteps(double frequency) { return int(std::lround(kStepsPerSecond / FieldFrequency(frequency))); }

struct CellAt {
    int x, y;
};

// The time-averaged power (mean square) at each cell over `steps` steps from
// now: what a probe's level is made of.
std::vector<double> MeanSquares(const std::vector<CellAt>& cells, int steps) {
    std::vector<double> sum(cells.size(), 0.0);
    for (int s = 0; s < steps; ++s) {
        StepSimulation(kFieldStep);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const double p = scene.curField[CellIndex(cells[i].x, cells[i].y)];
            sum[i] += p * p;
        }
    }
    for (double& v : sum) v /= steps;
    return sum;
}

double Db(double powerRatio) { return 10.0 * std::log10(std::max(powerRatio, 1e-30)); }

// Cells on a circle of radius r round (cx, cy), by angle (degrees, 0 along +x,
// positive downwards), one a degree from `from` to `to`.
std::vector<CellAt> Arc(double cx, double cy, double r, int from, int to) {
    std::vector<CellAt> cells;
    for (int a = from; a <= to; ++a) {
        const double t = a * kPi / 180;
        const CellAt cell{int(std::lround(cx + r * std::cos(t))), int(std::lround(cy + r * std::sin(t)))};
        EXPECT_TRUE(cell.x >= 1 && cell.x < kGridWidth - 1 && cell.y >= 1 && cell.y < kGridHeight - 1)
            << "the arc leaves the grid at " << a << " degrees";
        cells.push_back({std::clamp(cell.x, 1, kGridWidth - 2), std::clamp(cell.y, 1, kGridHeight - 2)});
    }
    return cells;
}

// The angle (degrees) of the least power within [from, to] on an arc measured
// from `first` degrees, refined by a parabola through its neighbours.
double QuietestAngle(const std::vector<double>& power, int first, int from, int to) {
    int best = from;
    for (int a = from; a <= to; ++a)
        if (power[std::size_t(a - first)] < power[std::size_t(best - first)]) best = a;
    const auto at = [&](int a) { return power[std::size_t(a - first)]; };
    if (best <= from || best >= to) return best;
    const double l = at(best - 1), c = at(best), r = at(best + 1);
    const double d = l - 2 * c + r;
    return d > 0 ? best + 0.5 * (l - r) / d : best;
}

// The minima of the power along a line of cells, as indices (refined).
std::vector<double> Minima(const std::vector<double>& power) {
    std::vector<double> at;
    for (std::size_t i = 1; i + 1 < power.size(); ++i) {
        if (power[i] < power[i - 1] && power[i] <= power[i + 1]) {
            const double d = power[i - 1] - 2 * power[i] + power[i + 1];
            at.push_back(double(i) + (d > 0 ? 0.5 * (power[i - 1] - power[i + 1]) / d : 0.0));
        }
    }
    return at;
}

// A row's wavelength, from the phase of the tone along it: each cell's field
// demodulated at the tone's field frequency over whole periods, the phase
// unwrapped along x from x0 to x1, and the slope fitted.
double WavelengthAlongRow(int y, int x0, int x1, double frequency, int periods = 2) {
    const int steps = periods * PeriodSteps(frequency);
    const double w = 2 * kPi * FieldFrequency(frequency) / kStepsPerSecond;
    std::vector<std::complex<double>> z(std::size_t(x1 - x0 + 1));
    for (int s = 0; s < steps; ++s) {
        StepSimulation(kFieldStep);
        const std::complex<double> turn = std::polar(1.0, -w * s);
        for (int x = x0; x <= x1; ++x) z[std::size_t(x - x0)] += scene.curField[CellIndex(x, y)] * turn;
    }
    std::vector<double> phase(z.size());
    for (std::size_t i = 0; i < z.size(); ++i) {
        phase[i] = std::arg(z[i]);
        if (i > 0) {
            while (phase[i] - phase[i - 1] > kPi) phase[i] -= 2 * kPi;
            while (phase[i] - phase[i - 1] < -kPi) phase[i] += 2 * kPi;
        }
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = double(phase.size());
    for (std::size_t i = 0; i < phase.size(); ++i) {
        sx += double(i);
        sy += phase[i];
        sxx += double(i) * double(i);
        sxy += double(i) * phase[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return 2 * kPi / std::fabs(slope);
}

// What a lesson showed: the row of the table, and whether it holds.
struct Finding {
    std::string claim;     // what the text says, in a few words
    std::string measured;  // the figures
    bool holds = false;
    double fieldSeconds = 0;  // how long the scene ran
};

struct Lesson {
    const char* file;
    std::function<Finding()> check;
};

template <typename... Values>
std::string Fmt(const char* format, Values... values) {
    char text[240];
    std::snprintf(text, sizeof text, format, static_cast<double>(values)...);
    return text;
}

// Two sources a distance apart on the line x = sx: the angle, seen from their
// middle on a circle of radius r, where the paths differ by `difference`.
double PathDifferenceAngle(double sx, double sy1, double sy2, double r, double difference) {
    const double cy = (sy1 + sy2) / 2;
    for (double a = 0.0; a < 90.0; a += 0.01) {
        const double t = a * kPi / 180;
        const double x = sx + r * std::cos(t), y = cy + r * std::sin(t);
        const double d = std::hypot(x - sx, y - sy1) - std::hypot(x - sx, y - sy2);
        if (d >= difference) return a;
    }
    return 90.0;
}

Finding TwoSourcesInPhase() {
    OpenExample("01-two-sources-in-phase.ondrel");
    const int warm = StepsFor(9.0);
    Step(warm);
    const auto arc = Arc(40, 58, 80, 0, 40);
    const auto power = MeanSquares(arc, 2 * PeriodSteps(440));
    const double theory = PathDifferenceAngle(40, 43, 73, 80, Wavelength(440) / 2);
    const double node = QuietestAngle(power, 0, 10, 38);
    const double depth = Db(power[0] / power[std::size_t(std::lround(node))]);
    Finding f;
    f.claim = "quiet line where the paths differ by half a wavelength";
    f.measured = Fmt("quiet line at %.1f\u00B0 (theory %.1f\u00B0), %.0f dB below the centre line", node,
                     theory, depth);
    f.holds = std::fabs(node - theory) <= 0.15 * theory && depth >= 10;
    f.fieldSeconds = FieldSeconds(warm + 2 * PeriodSteps(440));
    return f;
}

Finding TwoSourcesOutOfPhase() {
    OpenExample("02-two-sources-out-of-phase.ondrel");
    const int warm = StepsFor(9.0);
    Step(warm);
    const auto arc = Arc(40, 58, 80, 0, 40);
    const auto power = MeanSquares(arc, 2 * PeriodSteps(440));
    const double loudest = *std::max_element(power.begin(), power.end());
    const double quiet = Db(loudest / power[0]);
    Finding f;
    f.claim = "the centre line quiet";
    f.measured = Fmt("centre line %.0f dB below the loudest direction", quiet);
    f.holds = quiet >= 10;
    f.fieldSeconds = FieldSeconds(warm + 2 * PeriodSteps(440));
    return f;
}


// The power at one cell, after warm steps, over `steps` steps.
double PowerAt(CellAt cell, int warm, int steps) {
    Step(warm);
    return MeanSquares({cell}, steps)[0];
}

// The scene's walls taken away (the same scene in the open).
void RemoveWalls() {
    for (int i = 0; i < kCellCount; ++i)
        if (scene.grid[std::size_t(i)].isWall) scene.grid.Set(std::size_t(i), kDefaultCell);
}

// Keeps only the sources of this frequency.
void KeepSources(double frequency) {
    std::erase_if(scene.sources, [&](const SoundSource& s) { return s.frequency != frequency; });
}

// The half-power angle (degrees) of a beam on an arc from 0 to `to` degrees.
double HalfPowerAngle(const std::vector<double>& power) {
    for (std::size_t a = 1; a < power.size(); ++a)
        if (power[a] < 0.5 * power[0]) {
            const double f = (power[a - 1] - 0.5 * power[0]) / (power[a - 1] - power[a]);
            return double(a - 1) + f;
        }
    return double(power.size());
}

// Beyond a gap in the wall at x = wallX, centred on row cy: the power on an arc
// of radius r from -to to +to degrees, folded to 0 .. to (the mean of both sides).
std::vector<double> BeamBeyondGap(double wallX, double cy, double r, int to, int warm, double frequency) {
    Step(warm);
    const auto arc = Arc(wallX, cy, r, -to, to);
    const auto power = MeanSquares(arc, 2 * PeriodSteps(frequency));
    std::vector<double> folded(std::size_t(to + 1));
    for (int a = 0; a <= to; ++a) folded[std::size_t(a)] = 0.5 * (power[std::size_t(to + a)] + power[std::size_t(to - a)]);
    return folded;
}

Finding NarrowGap() {
    OpenExample("04-single-slit-narrow.ondrel");
    const int warm = StepsFor(9.0);
    const auto wide = BeamBeyondGap(71.5, 57.5, 45, 75, warm, 440);
    const double side = Db(wide[0] / wide[45]);
    OpenExample("04-single-slit-narrow.ondrel");
    for (SoundSource& s : scene.sources) s.frequency = 1320;
    const auto high = BeamBeyondGap(71.5, 57.5, 45, 75, warm, 1320);
    const double highSide = Db(high[0] / high[45]);
    Finding f;
    f.claim = "spreads wide: 45\u00B0 to the side nearly as loud as straight on; narrower at 1320 Hz";
    f.measured = Fmt("45\u00B0 off: %.1f dB below straight on at 440 Hz, %.1f dB at 1320 Hz", side, highSide);
    f.holds = side <= 6 && highSide >= side + 3;
    f.fieldSeconds = FieldSeconds(2 * (warm + 2 * PeriodSteps(440)));
    return f;
}

Finding WideGap() {
    OpenExample("05-single-slit-wide.ondrel");
    const int warm = StepsFor(10.0);
    const auto beam = BeamBeyondGap(71.5, 57.5, 70, 50, warm, 880);
    const double narrow = HalfPowerAngle(beam);
    const double side = Db(beam[0] / beam[45]);
    OpenExample("05-single-slit-wide.ondrel");
    for (SoundSource& s : scene.sources) s.frequency = 220;
    const auto low = BeamBeyondGap(71.5, 57.5, 70, 50, StepsFor(12.0), 220);
    const double wide = HalfPowerAngle(low);
    Finding f;
    f.claim = "a beam with quiet sides at 880 Hz; spread wide at 220 Hz";
    f.measured = Fmt("half-power angle %.0f\u00B0 at 880 Hz, %.0f\u00B0 at 220 Hz; 45\u00B0 off %.0f dB down at 880 Hz",
                     narrow, wide, side);
    f.holds = side >= 10 && wide >= 2 * narrow;
    f.fieldSeconds = FieldSeconds(warm + 2 * PeriodSteps(880) + StepsFor(12.0) + 2 * PeriodSteps(220));
    return f;
}

Finding DoubleSlit() {
    OpenExample("06-double-slit.ondrel");
    const int warm = StepsFor(11.0);
    Step(warm);
    const double r = 80;
    const auto arc = Arc(61.5, 58, r, 0, 40);
    const auto power = MeanSquares(arc, 2 * PeriodSteps(660));
    const double theory = PathDifferenceAngle(61.5, 37.5, 78.5, r, Wavelength(660) / 2);
    const double node = QuietestAngle(power, 0, 3, 25);
    const double depth = Db(power[0] / power[std::size_t(std::lround(node))]);
    Finding f;
    f.claim = "dark rays where the slits' paths differ by half a wavelength";
    f.measured = Fmt("first dark ray at %.1f\u00B0 (theory %.1f\u00B0), %.0f dB below the middle", node, theory, depth);
    f.holds = std::fabs(node - theory) <= 0.15 * theory && depth >= 6;
    f.fieldSeconds = FieldSeconds(warm + 2 * PeriodSteps(660));
    return f;
}

// How much quieter the listener hears the tone of this frequency in the
// scene than with its walls taken away.
double LossAtListener(const char* file, double frequency, int warm, CellAt at) {
    OpenExample(file);
    KeepSources(frequency);
    const double with = PowerAt(at, warm, 2 * PeriodSteps(frequency));
    OpenExample(file);
    KeepSources(frequency);
    RemoveWalls();
    const double without = PowerAt(at, warm, 2 * PeriodSteps(frequency));
    return Db(without / with);
}

CellAt ListenerCell() { return {int(scene.listener.x), int(scene.listener.y)}; }

Finding NoiseBarrier() {
    OpenExample("07-noise-barrier.ondrel");
    const CellAt at = ListenerCell();
    const int warm = StepsFor(11.0);
    const double low = LossAtListener("07-noise-barrier.ondrel", scene.sources[0].frequency, warm, at);
    const double high = LossAtListener("07-noise-barrier.ondrel", 1320, warm, at);
    Finding f;
    f.claim = "in the shadow both tones quieter, the high one more";
    f.measured = Fmt("shadow: 1320 Hz %.1f dB, 110 Hz %.1f dB below the open field", high, low);
    f.holds = high >= 6 && high >= low + 3;
    f.fieldSeconds = FieldSeconds(4 * warm + 4 * PeriodSteps(220));
    return f;
}

// The spacing of the quiet places along a line of cells, against half a
// wavelength.
Finding NodeSpacing(const char* file, std::vector<CellAt> line, double frequency, int warm, const char* claim) {
    OpenExample(file);
    Step(warm);
    const auto power = MeanSquares(line, 2 * PeriodSteps(frequency));
    const auto nodes = Minima(power);
    double spacing = 0;
    if (nodes.size() >= 2) spacing = (nodes.back() - nodes.front()) / double(nodes.size() - 1);
    const double half = Wavelength(frequency) / 2;
    const double loud = *std::max_element(power.begin(), power.end());
    double deepest = loud;
    for (double n : nodes) deepest = std::min(deepest, power[std::size_t(std::lround(n))]);
    Finding f;
    f.claim = claim;
    f.measured = Fmt("%.0f quiet places %.1f cells apart (half a wavelength: %.1f), %.0f dB below the loudest",
                     double(nodes.size()), spacing, half, Db(loud / deepest));
    f.holds = nodes.size() >= 2 && std::fabs(spacing - half) <= 0.15 * half && Db(loud / deepest) >= 6;
    f.fieldSeconds = FieldSeconds(warm + 2 * PeriodSteps(frequency));
    return f;
}

Finding FlatWall() {
    std::vector<CellAt> column;
    for (int y = 62; y <= 99; ++y) column.push_back({96, y});
    return NodeSpacing("08-flat-wall-reflection.ondrel", column, 440, StepsFor(8.0),
                       "bands parallel to the wall, half a wavelength apart");
}

Finding StandingWaves() {
    std::vector<CellAt> row;
    for (int x = 50; x <= 150; ++x) row.push_back({x, 58});
    return NodeSpacing("12-standing-waves.ondrel", row, 440, StepsFor(14.0),
                       "nodes half a wavelength apart");
}

// How much louder the listener hears a tone with the scene's walls than in
// the open: what a reflector or a guide brings there.
Finding LouderThanInTheOpen(const char* file, double frequency, double warmSeconds, const char* claim,
                            const std::string& where) {
    OpenExample(file);
    const CellAt at = ListenerCell();
    const double gain = -LossAtListener(file, frequency, StepsFor(warmSeconds), at);
    Finding f;
    f.claim = claim;
    f.measured = where + Fmt(" %.1f dB louder than in the open", gain);
    f.holds = gain >= 6;
    f.fieldSeconds = FieldSeconds(2 * (StepsFor(warmSeconds) + 2 * PeriodSteps(frequency)));
    return f;
}

Finding CornerReflector() {
    return LouderThanInTheOpen("09-corner-reflector.ondrel", 660, 10.0, "throws the sound forward as a beam",
                               "in front of the corner");
}

Finding ParabolicDish() {
    OpenExample("10-parabolic-reflector.ondrel");
    const CellAt focus = ListenerCell();
    const int warm = StepsFor(14.0);
    Step(warm);
    const auto power = MeanSquares({focus, {focus.x, focus.y - 10}, {focus.x, focus.y + 10}}, 4 * PeriodSteps(1320));
    const double off = Db(power[0] / (0.5 * (power[1] + power[2])));
    Finding f;
    f.claim = "the focus far louder than a few cells off it";
    f.measured = Fmt("focus %.1f dB louder than 10 cells off it", off);
    f.holds = off >= 6;
    f.fieldSeconds = FieldSeconds(warm + 4 * PeriodSteps(1320));
    return f;
}

Finding WaveguideBend() {
    return LouderThanInTheOpen("11-waveguide-bend.ondrel", 440, 16.0, "the corridor carries the tone round the bend",
                               "at the far end");
}

Finding WarmAir() {
    OpenExample("17-temperature.ondrel");
    const int warm = StepsFor(8.0);
    Step(warm);
    const double cold = WavelengthAlongRow(58, 40, 120, 440);
    OpenExample("17-temperature.ondrel");
    scene.temperature = 50;
    Step(warm);
    const double hot = WavelengthAlongRow(58, 40, 120, 440);
    const double theory = SpeedOfSound(50, scene.humidity) / SpeedOfSound(-20, scene.humidity);
    Finding f;
    f.claim = "at 50 \u00B0C each ring longer than at -20 \u00B0C, as the speed of sound";
    f.measured = Fmt("wavelength %.1f cells at -20 \u00B0C, %.1f at 50 \u00B0C: %.1f %% longer (speed of sound: %.1f %%)",
                     cold, hot, 100 * (hot / cold - 1), 100 * (theory - 1));
    f.holds = std::fabs((hot / cold - 1) - (theory - 1)) <= 0.15 * (theory - 1);
    f.fieldSeconds = FieldSeconds(2 * (warm + 2 * PeriodSteps(440)));
    return f;
}

Finding LineArray() {
    OpenExample("18-line-array-beam.ondrel");
    const int warm = StepsFor(9.0);
    Step(warm);
    const auto arc = Arc(30, 58, 70, 0, 50);
    const auto power = MeanSquares(arc, 2 * PeriodSteps(660));
    const double side = Db(power[0] / power[45]);
    const double half = HalfPowerAngle(power);
    Finding f;
    f.claim = "a beam straight ahead, quiet to the sides";
    f.measured = Fmt("half-power angle %.0f\u00B0; 45\u00B0 off %.0f dB below straight ahead", half, side);
    f.holds = side >= 10;
    f.fieldSeconds = FieldSeconds(warm + 2 * PeriodSteps(660));
    return f;
}

Finding Demo() {
    OpenExample("demo.ondrel");
    const int warm = StepsFor(10.0);
    Step(warm);
    // The 330 Hz rings right of their source, before the block; the 660 Hz
    // ones right of theirs, along its row. Each demodulation spans whole
    // periods of both tones, so neither sees the other.
    const double low = WavelengthAlongRow(58, 44, 84, 330, 1);
    OpenExample("demo.ondrel");
    Step(warm);
    const double high = WavelengthAlongRow(38, 134, 176, 660, 2);
    Finding f;
    f.claim = "the 660 Hz rings half as long as the 330 Hz ones";
    f.measured = Fmt("wavelength %.1f cells at 330 Hz, %.1f at 660 Hz: a ratio of %.2f", low, high, high / low);
    f.holds = std::fabs(high / low - 0.5) <= 0.15 * 0.5;
    f.fieldSeconds = FieldSeconds(2 * warm + 2 * PeriodSteps(330));
    return f;
}

// What the listener hears over `ticks` ticks, as the program would play it.
std::vector<std::int16_t> Listen(int ticks) {
    return ListenHeadless(ticks, {scene.temperature, scene.humidity, scene.speedBoost, 0.92, {}, true});
}

// The level the listener hears standing at a cell (both ears' RMS, in dB
// of full scale), over `ticks` ticks once it has stood there `settle` ticks.
double HeardDb(CellAt at, int settle, int ticks) {
    scene.listener.x = at.x;
    scene.listener.y = at.y;
    Listen(settle);
    const std::vector<std::int16_t> heard = Listen(ticks);
    double sum = 0;
    for (const std::int16_t v : heard) sum += std::pow(v / 32768.0, 2);
    return 10 * std::log10(std::max(sum / double(heard.size()), 1e-20));
}

Finding Beats() {
    OpenExample("03-beats.ondrel");
    const int warm = StepsFor(6.0), listen = StepsFor(4.0);
    Listen(warm);
    const std::vector<std::int16_t> heard = Listen(listen);
    // The left ear's level every 10 ms, and the strongest rate it swings at.
    constexpr int kWindow = kAudioSampleRate / 100;
    std::vector<double> level;
    for (std::size_t at = 0; (at + kWindow) * 2 <= heard.size(); at += kWindow) {
        double sum = 0;
        for (std::size_t k = at; k < at + kWindow; ++k) sum += std::pow(heard[2 * k] / 32768.0, 2);
        level.push_back(std::sqrt(sum / kWindow));
    }
    double mean = 0;
    for (double v : level) mean += v / double(level.size());
    double rate = 0, strongest = 0;
    for (double hz = 1.0; hz <= 10.0; hz += 0.02) {
        std::complex<double> z;
        for (std::size_t i = 0; i < level.size(); ++i) z += (level[i] - mean) * std::polar(1.0, -2 * kPi * hz * double(i) / 100);
        if (std::abs(z) > strongest) strongest = std::abs(z), rate = hz;
    }
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    const double swing = 20 * std::log10(sorted[sorted.size() * 9 / 10] / std::max(sorted[sorted.size() / 10], 1e-9));
    Finding f;
    f.claim = "the heard level swells and fades 4 times a second";
    f.measured = Fmt("the heard level swings at %.2f Hz, by %.0f dB", rate, swing);
    f.holds = std::fabs(rate - 4.0) <= 0.15 * 4.0 && swing >= 6;
    f.fieldSeconds = FieldSeconds(warm + listen);
    return f;
}

// What the straight path from the first source to a cell lets through, in dB.
double PathDb(CellAt to) {
    const SoundSource& s = scene.sources.front();
    return 20 * std::log10(PathTransmission(s.x, s.y, to.x, to.y));
}

Finding ThreeMaterials() {
    OpenExample("15-glass-wood-concrete.ondrel");
    const double glass = PathDb({100, 16}), wood = PathDb({100, 58}), concrete = PathDb({100, 100});
    Finding f;
    f.claim = "heard along the path: glass lets most through, concrete least";
    f.measured = Fmt("through glass %.1f dB, wood %.1f dB, concrete %.1f dB", glass, wood, concrete);
    f.holds = glass >= wood + 3 && wood >= concrete + 3;
    return f;
}

Finding ThinAndThick() {
    OpenExample("16-thin-and-thick-wall.ondrel");
    const double thin = PathDb({110, 30}), thick = PathDb({110, 86});
    Finding f;
    f.claim = "heard along the path: the thick wall takes far more away";
    f.measured = Fmt("through the thin wall %.1f dB, the thick one %.1f dB", thin, thick);
    f.holds = thin >= thick + 6;
    return f;
}

// The same two sources heard: on the centre line and on the quiet line.
Finding HeardPair(const char* file, bool inPhase) {
    OpenExample(file);
    Listen(StepsFor(9.0));
    const CellAt centre{120, 58}, node{113, 91};  // 80 cells out, on the axis and at the quiet line's angle
    const double onCentre = HeardDb(centre, StepsFor(1.0), StepsFor(2.0));
    const double onNode = HeardDb(node, StepsFor(1.0), StepsFor(2.0));
    Finding f;
    f.claim = inPhase ? "heard: loud on the centre line, quiet on the dark line"
                      : "heard: quiet on the centre line, loud off it";
    f.measured = Fmt("heard %.0f dBFS on the centre line, %.0f dBFS at 24\u00B0", onCentre, onNode);
    f.holds = inPhase ? onCentre >= onNode + 10 : onNode >= onCentre + 10;
    f.fieldSeconds = 13;
    return f;
}

Finding TwoSourcesInPhaseBoth() {
    Finding f = TwoSourcesInPhase();
    const Finding heard = HeardPair("01-two-sources-in-phase.ondrel", true);
    f.measured += "; " + heard.measured;
    f.holds = f.holds && heard.holds;
    return f;
}

Finding TwoSourcesOutOfPhaseBoth() {
    Finding f = TwoSourcesOutOfPhase();
    const Finding heard = HeardPair("02-two-sources-out-of-phase.ondrel", false);
    f.measured += "; " + heard.measured;
    f.holds = f.holds && heard.holds;
    return f;
}

// A clap at the cell and how long the room takes to swallow it (T60 from the
// fall of its energy, real seconds), the field stepped as the tick steps it
// until the decay is told; `steps` says how many that took.
double DecayAt(CellAt at, int& steps) {
    Clap({at.x, at.y});
    for (steps = 0; steps < kClapPatienceSteps && std::isnan(ClapDecaySeconds()); ++steps)
        StepAndMeasure(kFieldStep);
    return ClapDecaySeconds();
}

CellAt ProbeCell(int number) {
    const Probe& p = scene.probes[std::size_t(number - 1)];
    EXPECT_TRUE(p.present) << "probe " << number;
    return {int(p.x), int(p.y)};
}

Finding SmallAndLargeRoom() {
    int small = 0, large = 0;
    OpenExample("13-small-and-large-room.ondrel");
    const double inSmall = DecayAt(ProbeCell(1), small);
    OpenExample("13-small-and-large-room.ondrel");
    const double inLarge = DecayAt(ProbeCell(2), large);
    Finding f;
    f.claim = "the large room rings on at least twice as long";
    f.measured = Fmt("decay time %.2f s in the small room, %.2f s in the large one (%.1f\u00D7)", inSmall, inLarge,
                     inLarge / inSmall);
    f.holds = inLarge >= 2 * inSmall;
    f.fieldSeconds = FieldSeconds(small + large);
    return f;
}

Finding OpenAndClosed() {
    int open = 0, closed = 0;
    OpenExample("14-open-field-and-closed-room.ondrel");
    const double inOpen = DecayAt(ProbeCell(1), open);
    OpenExample("14-open-field-and-closed-room.ondrel");
    const double inRoom = DecayAt(ProbeCell(2), closed);
    Finding f;
    f.claim = "the clap gone at once in the open, ringing on in the room";
    f.measured = Fmt("decay time %.3f s in the open, %.2f s in the room (%.0f\u00D7)", inOpen, inRoom, inRoom / inOpen);
    f.holds = inRoom >= 5 * inOpen;
    f.fieldSeconds = FieldSeconds(open + closed);
    return f;
}

Finding OpenCorner() {
    int open = 0, shut = 0;
    OpenExample("19-room-with-an-open-corner.ondrel");
    const double withCorner = DecayAt(ProbeCell(1), open);
    OpenExample("19-room-with-an-open-corner.ondrel");
    // The corner drawn shut, as the text asks.
    for (int y = 28; y <= 50; ++y)
        for (int x = 103; x <= 125; ++x)
            if (y <= 30 || x >= 123) scene.grid.Set(std::size_t(CellIndex(x, y)), Cell{true, Concrete, 1.2});
    const double closed = DecayAt(ProbeCell(1), shut);
    Finding f;
    f.claim = "the open corner makes the room's echoes die away at least twice as fast";
    f.measured = Fmt("decay time %.2f s with the corner open, %.2f s with it shut", withCorner, closed);
    f.holds = 2 * withCorner <= closed;
    f.fieldSeconds = FieldSeconds(open + shut);
    return f;
}

const Lesson kLessons[] = {
    {"01-two-sources-in-phase.ondrel", TwoSourcesInPhaseBoth},
    {"02-two-sources-out-of-phase.ondrel", TwoSourcesOutOfPhaseBoth},
    {"03-beats.ondrel", Beats},
    {"04-single-slit-narrow.ondrel", NarrowGap},
    {"05-single-slit-wide.ondrel", WideGap},
    {"06-double-slit.ondrel", DoubleSlit},
    {"07-noise-barrier.ondrel", NoiseBarrier},
    {"08-flat-wall-reflection.ondrel", FlatWall},
    {"09-corner-reflector.ondrel", CornerReflector},
    {"10-parabolic-reflector.ondrel", ParabolicDish},
    {"11-waveguide-bend.ondrel", WaveguideBend},
    {"12-standing-waves.ondrel", StandingWaves},
    {"13-small-and-large-room.ondrel", SmallAndLargeRoom},
    {"14-open-field-and-closed-room.ondrel", OpenAndClosed},
    {"15-glass-wood-concrete.ondrel", ThreeMaterials},
    {"16-thin-and-thick-wall.ondrel", ThinAndThick},
    {"17-temperature.ondrel", WarmAir},
    {"18-line-array-beam.ondrel", LineArray},
    {"19-room-with-an-open-corner.ondrel", OpenCorner},
    {"demo.ondrel", Demo},
};

// The table's row for a lesson: its title, file, claim and figures.
std::string Row(const std::string& title, const std::string& file, const Finding& f) {
    return "| " + title + " | `" + file + "` | " + f.claim + " | " + f.measured + " |";
}

std::string DocsPath() {
    const char* data = std::getenv("ONDREL_TEST_DATA");
    return data == nullptr ? std::string() : std::string(data) + "/../docs/lessons.md";
}

// The row of docs/lessons.md for the file, or empty.
std::string RowInDocs(const std::string& file) {
    std::ifstream in(DocsPath());
    std::string line;
    while (std::getline(in, line))
        if (line.find("`" + file + "`") != std::string::npos) return line;
    return {};
}

// Puts the row in the table, in the order of the files' names (the
// Examples list's order), rows of other lessons kept.
void WriteRowInDocs(const std::string& file, const std::string& row) {
    std::vector<std::string> lines, rows;
    {
        std::ifstream in(DocsPath());
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    const auto isRow = [](const std::string& l) { return l.rfind("| ", 0) == 0 && l.find(".ondrel`") != std::string::npos; };
    const auto fileOf = [](const std::string& l) {
        const std::size_t a = l.find('`');
        return l.substr(a + 1, l.find('`', a + 1) - a - 1);
    };
    for (const std::string& l : lines)
        if (isRow(l) && fileOf(l) != file) rows.push_back(l);
    rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [&](const std::string& a, const std::string& b) { return fileOf(a) < fileOf(b); });
    std::ofstream out(DocsPath());
    for (const std::string& l : lines) {
        if (isRow(l)) continue;
        out << l << '\n';
        if (l.rfind("|---", 0) == 0)
            for (const std::string& r : rows) out << r << '\n';
    }
}

class Lessons : public ::testing::TestWithParam<Lesson> {};

TEST_P(Lessons, WhatTheTextSaysHoldsInTheField) {
    const Lesson& lesson = GetParam();
    const Finding f = lesson.check();
    std::string title;
    for (const ExampleSceneFile& file : ExampleSceneFiles()) {
        if (file.name != lesson.file) continue;
        SceneContent content;
        std::string error;
        ParseSceneFile(file.text, kRanges, content, error);
        title = content.lesson.title;
    }
    std::printf("%s: %s (%.1f s of field time)\n", lesson.file, f.measured.c_str(), f.fieldSeconds);
    EXPECT_TRUE(f.holds) << lesson.file << ": " << f.claim << ": " << f.measured;
    const std::string row = Row(title, lesson.file, f);
    if (std::getenv("ONDREL_UPDATE_LESSONS") != nullptr) {
        WriteRowInDocs(lesson.file, row);
        return;
    }
    EXPECT_EQ(RowInDocs(lesson.file), row)
        << "docs/lessons.md is not what the lessons measure: run bash scripts/update_lessons.sh";
}

std::string LessonName(const ::testing::TestParamInfo<Lesson>& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::string out;
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return "L" + out;
}

INSTANTIATE_TEST_SUITE_P(Examples, Lessons, ::testing::ValuesIn(kLessons), LessonName);

// Every example file is a lesson checked here.
TEST(LessonsList, EveryExampleHasItsCheck) {
    for (const ExampleSceneFile& file : ExampleSceneFiles()) {
        const bool checked = std::any_of(std::begin(kLessons), std::end(kLessons),
                                         [&](const Lesson& l) { return file.name == l.file; });
        EXPECT_TRUE(checked) << file.name << " has no check of what its text says";
    }
}

}  // namespace
