#include "display/layout.h"

plat::Window mainWindow = nullptr;
plat::Rect canvasRect{264, 96, 1268, 780};
plat::Rect statusRect{0, 0, 0, 0};
InteractionState interaction;

void LayoutWindow(int clientWidth, int clientHeight) {
    canvasRect = {264, 16, clientWidth - 16, clientHeight - 48};
    statusRect = {0, clientHeight - kStatusBarHeight, clientWidth, clientHeight};
}
