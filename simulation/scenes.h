// The built-in scenes: each replaces grid, sources and listener completely and
// silences the fields. Every load also asks the audio mixer, which reads the flag
// from above, to restart its oscillators.
#pragma once

#include <atomic>

void ClearScene();
void LoadOpenScene();
void LoadRoomScene();
void LoadCorridorScene();
void LoadDemoScene();  // the Room's block, listener and source in the open, and a second source; shown at start-up

// Set by any thread (every scene load sets it), consumed by the mixer at the
// start of its next block: every oscillator restarts at phase 0.
extern std::atomic<bool>& phaseResetPending;
void RequestPhaseReset();
