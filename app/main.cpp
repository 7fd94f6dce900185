// Program entry: start the program (with the scene file named, if any), run
// the message loop until the main window is closed, and end it; --version and
// --help print.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/scene_document.h"
#include "app/settings_store.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/window.h"

int main(int argc, char** argv) {
    plat::CloseOnEndSignals();
    // As UTF-8 on every system, so a file name in any script reaches the file.
    const std::vector<std::string> arguments = plat::Utf8Arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    const CommandLine line = ParseCommandLine(int(pointers.size()), pointers.data());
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
    const Settings settings = LoadSettingsFile(SettingsFilePath(), line.resetSettings);
    if (!StartProgram(&settings)) {
        std::fprintf(stderr, "ondrel: cannot open the main window: %s\n",
                     plat::LastWindowError().c_str());
        return 1;
    }
    if (!line.sceneFile.empty()) OpenStartFile(line.sceneFile);
    RunMessageLoop();
    EndProcess(StopProgram());
}
