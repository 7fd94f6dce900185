// Temporary stand-ins for the gain and phase-reset pieces, until they land.
#include "audio/gains.h"
#include "audio/mixer.h"

std::atomic<bool> phaseResetPending{false};
void RequestPhaseReset() { phaseResetPending.store(true); }
void ComputeSourceGains(AudioSnapshot& snap) { snap.gains.assign(snap.sources.size(), {}); }
