/*
 * Calls four resets in turn: simulation, recording, audio and, last, display.
 */
#include "engine/program_state.h"

#include "audio/recording.h"
#include "audio/state.h"
#include "display/state.h"
#include "simulation/state.h"

void ResetStateBelowApp() {
    ResetSimulationState();
    ResetRecording();
    ResetAudioState();
    ResetDisplayState();
}
