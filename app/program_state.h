// The start state of every program-wide object: the simulation's, the audio
// side's, the display's and the app's records, each through its folder's reset.
#pragma once

// Only while no audio thread runs and no main window is open.
void ResetProgramState();
