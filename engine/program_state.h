// The start state of every program-wide object below the shell: the scene, the
// audio snapshot and its atomics, the oscillators, the layout, the interaction
// record and the control panel record.
#pragma once

// Only while no audio thread runs and no main window is open.
void ResetProgramState();
