// The program's arguments: none runs it; a file name runs it with that scene
// open ("--" first for a name that begins with "-"); --version, --help and
// --print-layout [HEIGHT] print and end; --reset-settings before any of them
// starts from the default settings; anything else is a usage error (exit 2).
#pragma once

#include <string>

enum class CommandLineAction { Run, PrintVersion, PrintHelp, PrintLayout, UsageError };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::string error;  // the one line to print for a usage error
    std::string sceneFile;  // Run: the scene to open at start; empty: none
    bool resetSettings = false;  // Run: the saved settings are not read
    int layoutHeight = 860;      // PrintLayout: the client area's height, logical pixels
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// "ondrel 0.1"
std::string VersionText();
// The usage line and what each option does, ending in a newline.
std::string HelpText();
// Where the panel's named controls are in a client area of that height, for
// scripts that drive the window: one line each, "caption<TAB>x<TAB>y", the
// centre in logical pixels of the client area.
std::string LayoutText(int clientHeight);
