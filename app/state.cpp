#include "app/state.h"

#include "app/control_panel.h"
#include "app/main_window.h"

AppState appState;

plat::WindowProc& previousComboProc = appState.previousComboProc;
std::int32_t& statusTickCount = appState.statusTickCount;

void ResetAppState() {
    appState.tip = TipState{};
    appState.stroke = Stroke{};
    appState.filteredControls.clear();
    appState.previousComboProc = nullptr;
    appState.statusTickCount = 0;
}
