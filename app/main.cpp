// Program entry: start the program (with the scene file named, if any), run
// the message loop until the main window is closed, and end it; --version and
// --help print.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/scene_document.h"
#include "app/state.h"
#include "app/settings_store.h"
#include "app/unsaved_scene.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"

namespace {

// Prints text on standard output as --version and --help do: exit code 0 only
// when all of it got there (a full disk, a closed file are said and give 1).
int Print(const std::string& text) {
    errno = 0;
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int error = errno;
    std::fprintf(stderr, "ondrel: cannot write to standard output: %s\n",
                 error != 0 ? plat::FileErrorText(error).c_str() : "write error");
    return 1;
}

}  // namespace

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
            case CommandLineAction::PrintVersion: return Print(VersionText() + "\n");
            case CommandLineAction::PrintHelp: return Print(HelpText());
            case CommandLineAction::PrintLayout: return Print(LayoutText(line.layoutHeight));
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
    if (!line.sceneFile.empty()) OpenStartFile(appState.document, line.sceneFile);
    // Registered after the audio thread's hook, so it runs before it: the
    // scene is kept first should the display go and take the process.
    UseUnsavedSceneFolder(plat::StateFolder());
    std::atexit(KeepUnsavedSceneAtExit);
    OfferUnsavedScene(appState.document);
    RunMessageLoop();
    EndProcess(StopProgram());
}
