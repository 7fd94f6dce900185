// The SDL backend's end signals as its dialogs need them: a dialog's own loop
// does not read the window's input, so it asks whether one has come and
// gives way to the close it makes.
#pragma once

namespace plat::sdl {

// SIGINT, SIGTERM or SIGHUP has come and its close has not been made yet.
bool EndSignalPending();

}  // namespace plat::sdl
