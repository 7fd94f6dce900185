#include "display/layout.h"

#include <algorithm>

#include "display/panel_layout.h"

plat::Rect GridShapedRect(const plat::Rect& area) {
    const long long aw = area.Width(), ah = area.Height();
    if (aw <= 0 || ah <= 0) return area;
    // Width-limited unless that shape is too tall; each side rounded to the nearest pixel.
    long long w = aw;
    long long h = (aw * kGridHeight * 2 + kGridWidth) / (2 * kGridWidth);
    if (h > ah) {
        h = ah;
        w = std::min(aw, (ah * kGridWidth * 2 + kGridHeight) / (2 * kGridHeight));
    }
    const int left = area.left + int((aw - w) / 2);
    return {left, area.top, left + int(w), area.top + int(h)};
}

void LayoutWindow(int clientWidth, int clientHeight) {
    // Right of the panel and above the status bar; the legend's band comes off
    // the bottom, unless that leaves too little for the image to be seen.
    const plat::Rect area{264, 16, clientWidth - 16, clientHeight - 48};
    constexpr int kLegendBand = 2 + kLegendGap + kLegendHeight;
    constexpr int kLeastImageHeight = kGridHeight;  // a pixel per row
    plat::Rect imageArea = area;
    if (area.Height() - kLegendBand >= kLeastImageHeight) imageArea.bottom -= kLegendBand;
    canvasRect = GridShapedRect(imageArea);
    statusRect = {0, clientHeight - kStatusBarHeight, clientWidth, clientHeight};
    // The panel keeps how far it was scrolled, as far as the new size allows.
    panelLayout = ComputePanelLayout(clientHeight, panelLayout.scroll);
}

plat::Rect RectInMainWindow(plat::Window w) {
    const plat::Rect screen = plat::GetWindowRect(w);
    plat::Point corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    plat::MapWindowPoints(nullptr, mainWindow, corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
