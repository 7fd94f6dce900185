// The SDL backend's wait while the accessibility bridge runs. Internal to the layer.
#pragma once

struct SDL_Window;

namespace plat::sdl {

// The window system's connection of the window (X11 or Wayland), which the
// wait watches beside GLib's sources; -1 when unknown.
int DisplayConnectionFd(SDL_Window* window);

// Waits up to timeoutMs (negative: no limit) for the window system's
// connection (displayFd; -1: none known) or any of GLib's sources, and
// dispatches what GLib has ready. False, having done nothing, while the
// bridge is not running: then the backend waits as it always does.
bool WaitWithMainContext(int timeoutMs, int displayFd);

}  // namespace plat::sdl
