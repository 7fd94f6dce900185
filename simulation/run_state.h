// Whether the field is held. While it is, every tick still reads the controls,
// moves the listener, hands over to audio and redraws, but the field stands
// still. UI thread only, under sceneLock. It lives in the simulation's record
// (simulation/state.h).
#pragma once

extern bool& fieldPaused;
