#include "engine/program_state.h"

#include "audio/snapshot.h"
#include "display/layout.h"
#include "simulation/scene.h"

void ResetProgramState() {
    ResetScene();
    ResetAudioState();
    ResetDisplayState();
}
