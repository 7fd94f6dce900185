// Keeps the libraries under the SDL backend off standard error, so the program
// prints nothing of others': ALSA's library writes a line for every step that
// fails on a machine without a sound card (through SDL's audio and through the
// event-sound library alike), SDL logs a warning at every open of some audio
// drivers (the disk driver: two lines, again at every retry of a failing
// device), and the Wayland client library writes one when it has no runtime
// folder to look for a compositor in.
#pragma once

namespace plat::sdl {

// Any thread, any number of times: ALSA's and SDL's messages go nowhere from
// then on.
void SilenceLibraries();

// Before the video subsystem starts: when no Wayland compositor can be
// reached, SDL is not asked to try one (unless SDL_VIDEODRIVER says otherwise).
// True when it was skipped.
bool SkipUnreachableWayland();

}  // namespace plat::sdl
