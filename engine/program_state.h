// The start state of every program-wide object below the app: the simulation's,
// the audio side's and the display's records, each through its folder's reset.
// The app's ResetProgramState adds its own; tests and benchmarks below the app
// use this.
#pragma once

// Only while no audio thread runs and no main window is open.
void ResetStateBelowApp();
