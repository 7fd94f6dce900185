#include "display/layout.h"

#include "display/panel_layout.h"

void LayoutWindow(int clientWidth, int clientHeight) {
    canvasRect = {264, 16, clientWidth - 16, clientHeight - 48};
    statusRect = {0, clientHeight - kStatusBarHeight, clientWidth, clientHeight};
    // The panel keeps how far it was scrolled, as far as the new size allows.
    panelLayout = ComputePanelLayout(clientHeight, panelLayout.scroll);
}
#include "display/panel_layout.h"

