// Text output for a program started from a terminal. A Windows program built
// for the desktop has no console of its own, so what it prints is lost unless
// it joins the console of the shell that started it; elsewhere the standard
// streams already reach the terminal.
#pragma once

namespace plat {

// Points stdout and stderr at the parent's console where they lead nowhere;
// does nothing where they already lead somewhere.
void AttachParentConsole();

}  // namespace plat
