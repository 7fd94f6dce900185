#include "display/layout.h"

void LayoutWindow(int clientWidth, int clientHeight) {
    canvasRect = {264, 16, clientWidth - 16, clientHeight - 48};
    statusRect = {0, clientHeight - kStatusBarHeight, clientWidth, clientHeight};
}
