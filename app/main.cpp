// Program entry: with no arguments, start the program, run the message loop
// until the main window is closed, and end it; --version and --help print.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/console.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    plat::CloseOnEndSignals();
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.action != CommandLineAction::Run) {
        plat::AttachParentConsole();
        switch (line.action) {
            case CommandLineAction::PrintVersion:
                std::printf("%s\n", VersionText().c_str());
                return 0;
            case CommandLineAction::PrintHelp:
                std::fputs(HelpText().c_str(), stdout);
                return 0;
            default:
                std::fprintf(stderr, "%s\n", line.error.c_str());
                return 2;
        }
    }
    if (!StartProgram()) {
        std::fprintf(stderr, "ondrel: cannot open the main window: %s\n",
                     plat::LastWindowError().c_str());
        return 1;
    }
    RunMessageLoop();
    EndProcess(StopProgram());
}
