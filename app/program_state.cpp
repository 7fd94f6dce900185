/*
 * Resets the state below the app, then the app's own.
 */
#include "app/program_state.h"

#include "app/state.h"
#include "engine/program_state.h"

void ResetProgramState() {
    ResetStateBelowApp();
    ResetAppState();
}
