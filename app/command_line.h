// The program's arguments: none runs it; --version and --help print and end;
// anything else is a usage error (exit 2).
#pragma once

#include <string>

enum class CommandLineAction { Run, PrintVersion, PrintHelp, UsageError };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::string error;  // the one line to print for a usage error
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// "ondrel 0.1"
std::string VersionText();
// The usage line and what each option does, ending in a newline.
std::string HelpText();
