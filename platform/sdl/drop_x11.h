// Drops on the window when SDL runs on X11, read from the drag's selection
// itself: SDL's own reading cuts a name at an escaped NUL, maps a file on
// another computer to a local path, and drops without a word what it cannot
// map. Elsewhere (Wayland) the backend takes SDL's drop events.
#pragma once

#include <SDL.h>

namespace plat::sdl {

// From now on every drop on window is read here and pushed as one drop
// input; true when it will be (the window is an X11 one), and SDL's own drop
// events are then to be ignored.
bool ReadDropsFromX11(SDL_Window* window);
// Before the window goes.
void StopReadingDrops();

}  // namespace plat::sdl
