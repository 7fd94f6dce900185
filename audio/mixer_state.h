// What the mixer carries from one block to the next, kept in the audio record
// (audio/state.h). The audio thread's only; reset by ResetMixer.
#pragma once

#include <vector>

#include "audio/limiter.h"
#include "audio/oscillator_bank.h"
#include "audio/snapshot.h"
#include "audio/wave_tones.h"

// What the mixer carries from one block to the next. Every buffer is reserved
// for kMaxSources at the first block, so mixing up to that many allocates
// nothing, the snapshot copy included.
struct MixerState {
    bool reserved = false;
    AudioSnapshot snap;
    OscillatorBank current;  // the sources of the last block
    OscillatorBank fading;   // the previous set, fading out after a restart
    // The last block's final values, from which the next block ramps.
    double levelLeft = 1;
    double levelRight = 1;
    double volume = 0;
    std::vector<SourceGain> gains;
    // What is heard in Waves, and a second bank to set the next block's in.
    WaveToneBank waves, wavesNext;
    Limiter limiter;
};
