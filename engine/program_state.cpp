#include "engine/program_state.h"

#include "audio/recording.h"
#include "audio/snapshot.h"
#include "display/output_status.h"
#include "display/layout.h"
#include "simulation/scene.h"

void ResetProgramState() {
    ResetScene();
    ResetRecording();
    ResetAudioState();
    ResetDisplayState();
    ResetOutputStatus();
}
