// The settings as the program holds them: taken from the controls, the audio
// choice and the window, and given back to them at start. UI thread only.
#pragma once

#include "app/settings.h"
#include "platform/window.h"

// Device, latency, Volume, Mute and the window's place, into settings; the
// rest (recent files, last folder) is left as it is.
void CaptureProgramSettings(Settings& settings);

// The controls, the audio choice and the window set from settings, the window
// placed within the screens there are now. No setting-changed notice follows.
void ApplyProgramSettings(plat::Window window, const Settings& settings);
