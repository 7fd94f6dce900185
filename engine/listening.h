// Listening to the scene without a device: the scene ticked as the main window
// ticks it, and between the ticks the mixer run as the audio thread runs it,
// block by block at 48 kHz, so what comes out is what a user would hear. For
// checks that listen (the tests, a lesson's claims). Only while no audio
// thread runs; it takes sceneLock for each tick.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tick.h"

// `ticks` ticks with these inputs; the interleaved 16-bit stereo frames mixed
// meanwhile (1600 a tick). The mixer carries on from where it was.
std::vector<std::int16_t> ListenHeadless(int ticks, const TickInputs& inputs);

// Each ear's RMS level over each whole window of `windowFrames` frames, as a
// share of full scale (a sine at full scale is 0.707).
struct HeardLevel {
    double left = 0;
    double right = 0;
};
std::vector<HeardLevel> HeardLevels(const std::vector<std::int16_t>& frames, int windowFrames);
