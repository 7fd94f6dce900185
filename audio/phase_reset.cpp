#include "audio/mixer.h"

// Set by any thread, consumed by the mixer at the start of its next block.
std::atomic<bool> phaseResetPending{false};

void RequestPhaseReset() { phaseResetPending.store(true); }
