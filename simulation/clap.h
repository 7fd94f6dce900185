// A clap: a short, smooth burst of pressure put into the field at one cell,
// and how fast the energy it brought dies away. The burst goes into the field
// itself, to be seen and heard, and into a field of its own that steps beside
// it with no source playing: the wave equation is linear, so that field holds
// what the clap adds, whatever the sources play meanwhile, and its decay is
// the scene's own.
#pragma once

#include <limits>
#include <vector>

#include "simulation/editing.h"

// The burst: a bell of pressure at rest, this high at its centre and this wide
// (its standard deviation, in cells), so that it holds no wave shorter than
// the grid draws well and leaves no step in anything that follows it. Air
// cells only; it is cut off where it has fallen below a millionth.
constexpr double kClapPeak = 1.0;
constexpr double kClapWidthCells = 1.5;
constexpr int kClapReachCells = 8;

// The decay time is the time the clap's energy takes to fall by 60 dB, from
// the straight line fitted to its fall from 5 to 25 dB below its greatest
// (T20), in real seconds: the field's time over kFieldPlaybackSlowdown.
constexpr double kDecayFitStartDb = -5.0;
constexpr double kDecayFitEndDb = -25.0;
// A clap whose energy has not fallen by that much after this many field steps
// (ten minutes of the field's time) is given up.
constexpr int kClapPatienceSteps = 18000;

struct ClapDecay {
    bool given = false;    // a clap since the scene began or was silenced
    bool running = false;  // its own field still steps
    std::vector<double> prev, cur, next;  // what the clap added to the field
    int steps = 0;                        // since it was given
    double peakEnergy = 0;
    // The least-squares sums over the fall from kDecayFitStartDb on, which
    // began at step fitStart: count, time since then, level, time squared,
    // time times level (seconds, dB).
    int fitStart = 0;
    double n = 0, t = 0, d = 0, tt = 0, td = 0;
    double decaySeconds = std::numeric_limits<double>::quiet_NaN();
};

// Puts the burst into the field at the cell and starts measuring its decay,
// forgetting any clap before. Caller holds sceneLock.
void Clap(CellCoord at);
// Advances the clap's field by the step the scene's field just took (same
// walls, same atmosphere) and follows its energy; nothing once it is done.
void StepClap(double dt);
// No clap to tell of.
void ForgetClap();
// The decay time in real seconds once the energy has fallen past
// kDecayFitEndDb; NaN before (or when given up).
double ClapDecaySeconds();
// The clap's energy now relative to its greatest, in dB (for tests and plots).
double ClapEnergyDb();
