// Program entry: prepare the scene, open the main window, start the audio
// thread and run the message loop until the window is closed.
#include <cstdio>

#include "app/main_window.h"
#include "platform/window.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

int main() {
    ResetGrid();
    ResetFields();
    BuildWaveTable();

    plat::Window window = CreateOndrelMainWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "ondrel: cannot open the main window: %s\n",
                     plat::LastWindowError().c_str());
        return 1;
    }
    plat::ShowWindow(window, true);
    plat::UpdateWindow(window);

    StartAudioThread();

    plat::Message m;
    while (plat::GetMessage(m)) {
        plat::TranslateMessage(m);
        plat::DispatchMessage(m);
    }
    return 0;
}
