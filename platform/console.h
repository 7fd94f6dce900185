// A program started from a terminal: its arguments, and its text output. A
// Windows program built for the desktop has no console of its own, so what it
// prints is lost unless it joins the console of the shell that started it;
// elsewhere the standard streams already reach the terminal.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The program's arguments as UTF-8: on Windows from the wide command line
// (argv there is in the ANSI code page, which cannot hold every name), argv
// itself elsewhere.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Points stdout and stderr at the parent's console where they lead nowhere;
// does nothing where they already lead somewhere.
void AttachParentConsole();

}  // namespace plat
