// The program's arguments: none runs it; a file name runs it with that scene
// open ("--" first for a name that begins with "-"); --version and --help
// print and end; --reset-settings before any of them starts from the default
// settings; anything else is a usage error (exit 2).
#pragma once

#include <string>

enum class CommandLineAction { Run, PrintVersion, PrintHelp, UsageError };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::string error;  // the one line to print for a usage error
    std::string sceneFile;  // Run: the scene to open at start; empty: none
    bool resetSettings = false;  // Run: the saved settings are not read
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// "ondrel 0.1"
std::string VersionText();
// The usage line and what each option does, ending in a newline.
std::string HelpText();
