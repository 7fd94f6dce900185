// The X connection under SDL's window, watched so that an idle loop sleeps on
// it. Each of SDL's polls and waits reads the socket a few times, most of them
// finding nothing; the loop asks SDL only when input may be there and
// otherwise sleeps on the connection's descriptor until the next timer.
// UI thread only.
#pragma once

#include <SDL.h>

namespace plat::sdl {

// Watches the connection of SDL's window when it is an X one; false (and
// nothing watched) on another window system.
bool WatchX11Connection(SDL_Window* window);
void ForgetX11Connection();
// The X window of the watched SDL window; 0 when nothing is watched.
unsigned long WatchedX11Window();

// Whether SDL may have input to hand over: events already read into Xlib's
// queue or SDL's, data on the connection, or a moment after input came (SDL
// holds a focus change back for a while, and hands it over only when asked),
// or a second since SDL was last asked. Always true when nothing is watched.
bool InputMayBeWaiting();
// After SDL was asked; gotInput says whether it handed anything over.
void AskedForInput(bool gotInput);

// Sleeps until data arrives on the connection or timeoutMs passes (negative:
// until data, or the next look due).
// False when nothing is watched, so the caller waits in SDL instead.
bool WaitOnX11Connection(int timeoutMs);

}  // namespace plat::sdl
