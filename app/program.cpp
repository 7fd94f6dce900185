#include "app/program.h"

#include "app/main_window.h"
#include "display/layout.h"
#include "engine/program_state.h"
#include "platform/window.h"

bool StartProgram(AudioThread audio) {
    ResetProgramState();
    const plat::Window window = CreateOndrelMainWindow();
    if (window == nullptr) return false;
    plat::ShowWindow(window, true);
    plat::UpdateWindow(window);
    if (audio == AudioThread::Start) StartAudioThread();
    return true;
}

void RunMessageLoop() {
    plat::Message m;
    while (plat::GetMessage(m)) {
        plat::TranslateMessage(m);
        plat::DispatchMessage(m);
    }
}

void StopProgram() {
    if (mainWindow != nullptr && plat::IsWindow(mainWindow)) plat::DestroyWindow(mainWindow);
}
