/*
 * Defines the pause flag; it starts false, with the field not held.
 */
#include "simulation/run_state.h"

bool fieldPaused = false;
