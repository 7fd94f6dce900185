// The measuring commands: Clap (the button beside Silence, the C key) puts a
// burst into the field at the selected probe or the listener and starts
// timing its decay; "Export probes…" (the Output group's button, Ctrl+Shift+P)
// asks for a file and writes the probes' and the ears' last minute to it as
// CSV, through the atomic writer, saying on the status bar or the canvas how
// it went.
#pragma once

#include "platform/window.h"

// Caller holds sceneLock.
void ClapCommand(plat::Window window);
// Without sceneLock: the dialog's loop goes on ticking and painting.
void ExportProbesCommand(plat::Window window);
