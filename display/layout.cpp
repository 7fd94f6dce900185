#include "display/layout.h"

#include "display/control_panel.h"
#include "display/listener_plot.h"
#include "display/panel_layout.h"

plat::Window mainWindow = nullptr;
namespace {
// What the canvas and status bar cover until the first LayoutWindow.
constexpr plat::Rect kStartCanvasRect{264, 96, 1268, 780};
constexpr plat::Rect kStartStatusRect{0, 0, 0, 0};
}  // namespace

plat::Rect canvasRect = kStartCanvasRect;
plat::Rect statusRect = kStartStatusRect;
InteractionState interaction;

void LayoutWindow(int clientWidth, int clientHeight) {
    canvasRect = {264, 16, clientWidth - 16, clientHeight - 48};
    statusRect = {0, clientHeight - kStatusBarHeight, clientWidth, clientHeight};
    // The panel keeps how far it was scrolled, as far as the new size allows.
    panelLayout = ComputePanelLayout(clientHeight, panelLayout.scroll);
}

void ResetDisplayState() {
    mainWindow = nullptr;
    canvasRect = kStartCanvasRect;
    statusRect = kStartStatusRect;
    interaction = InteractionState{};
    controlPanel = ControlPanel{};
    previousComboProc = nullptr;
    listenerTrace = ListenerTrace{};
    panelLayout = PanelLayout{};
}
