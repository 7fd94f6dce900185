#include "app/program.h"

#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "app/output_commands.h"
#include "display/layout.h"
#include "app/program_settings.h"
#include "app/recent_files.h"
#include "app/program_state.h"
#include "app/scene_document.h"
#include "app/state.h"
#include "platform/window.h"

bool StartProgram(const Settings* settings) {
    ResetProgramState();
    const plat::Window window = CreateOndrelMainWindow();
    if (window == nullptr) return false;
    if (settings != nullptr) {
        ApplyProgramSettings(window, *settings);
        UseSettingsFolder();
    }
    // The start scene is untitled and unchanged, with the sliders as set.
    ResetSceneDocument(appState.document);
    plat::ShowWindow(window, true);
    plat::UpdateWindow(window);
    StartAudioThread();
    return true;
}

void RunMessageLoop() {
    plat::Message m;
    while (plat::GetMessage(m)) {
        plat::TranslateMessage(m);
        plat::DispatchMessage(m);
    }
}

bool StopProgram() {
    if (mainWindow != nullptr && plat::IsWindow(mainWindow)) plat::DestroyWindow(mainWindow);
    const bool audioStopped = FinishAudioThread();
    return FinishRecordingAtClose() && audioStopped;
}

void EndProcess(bool audioStopped) {
    if (!audioStopped) {
        // There is no data to lose: the program's own output is flushed (not
        // every stream: the hung device may hold one of them), and nothing the
        // hung audio thread may still touch is destroyed.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    std::exit(0);
}
