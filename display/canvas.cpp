#include "display/canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/measure_overlay.h"
#include "platform/window.h"
#include "simulation/scene.h"

namespace {

// The guide grid over the image: its columns and rows, independent of the cells.
constexpr int kGuideColumns = 10;
constexpr int kGuideRows = 8;
// Marker radii in pixels; the listener's is a little larger.
constexpr int kSourceMarkerRadius = 7;
constexpr int kListenerMarkerRadius = 8;
constexpr int kCoveredSourceRadius = 4;  // a source under the listener's marker

// Drawing sizes never fall below one pixel, so nothing divides by zero or
// takes a negative size when the window is too small for the canvas.
struct CanvasSize {
    int w;
    int h;
};

CanvasSize DrawingSize(const plat::Rect& r) {
    return {std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1)};
}

// Markers spread the 192 columns over 191 intervals (and the rows over 115),
// so the last column's marker sits on the image's right edge.
plat::Point MarkerCentre(const plat::Rect& r, CanvasSize size, double x, double y) {
    return {r.left + int(x / (kGridWidth - 1.0) * size.w),
            r.top + int(y / (kGridHeight - 1.0) * size.h)};
}

void DrawMarker(plat::Surface& s, plat::Point c, int radius, plat::Colour fill) {
    plat::FillEllipse(s, {c.x - radius, c.y - radius, c.x + radius, c.y + radius}, fill);
}

// Cell rectangles divide the canvas into 192 x 116 equal cells: a cell's first
// column is the first one the stretched image shows it in (rounded up), which
// is also where the pointer mapping starts it, so the preview frames exactly
// the cells drawn under it.
int ColLeft(const plat::Rect& r, CanvasSize size, int cx) {
    return r.left + (cx * size.w + kGridWidth - 1) / kGridWidth;
}
int RowTop(const plat::Rect& r, CanvasSize size, int cy) {
    return r.top + (cy * size.h + kGridHeight - 1) / kGridHeight;
}

}  // namespace

plat::Rect CanvasFrameArea() { return plat::Inflate(canvasRect, 2, 2); }

plat::Rect CanvasCellRect(CellCoord cell) {
    const plat::Rect r = canvasRect;
    const CanvasSize size = DrawingSize(r);
    return {ColLeft(r, size, cell.x), RowTop(r, size, cell.y), ColLeft(r, size, cell.x + 1),
            RowTop(r, size, cell.y + 1)};
}

plat::Point CanvasMarkerCentre(double x, double y) {
    return MarkerCentre(canvasRect, DrawingSize(canvasRect), x, y);
}

plat::Rect KeyboardCursorOutline() {
    if (!interaction.cursorShown || mainWindow == nullptr || plat::GetFocus() != mainWindow) return {};
    // Two pixels out, so that it shows around a cell a few pixels wide.
    return plat::Inflate(CanvasCellRect(interaction.cursor), 2, 2);
}

plat::Rect DragPreviewOutline() {
    if (SelectedTool() != Tool::WallRectangle) return {};
    const bool dragging = interaction.buttonDown && interaction.dragInCanvas;
    if (!dragging && !interaction.cornerMarked) return {};
    const plat::Rect r = canvasRect;
    const CanvasSize size = DrawingSize(r);
    const CellCoord a = dragging ? interaction.dragStart : interaction.corner;
    const CellCoord b = dragging ? interaction.dragCurrent : interaction.cursor;
    return {std::min(ColLeft(r, size, a.x), ColLeft(r, size, b.x)),
            std::min(RowTop(r, size, a.y), RowTop(r, size, b.y)),
            std::max(ColLeft(r, size, a.x + 1), ColLeft(r, size, b.x + 1)),
            std::max(RowTop(r, size, a.y + 1), RowTop(r, size, b.y + 1))};
}

void DrawCanvas(plat::Surface& s) {
    const plat::Rect r = canvasRect;
    const CanvasSize size = DrawingSize(r);
    const plat::Rect image{r.left, r.top, r.left + size.w, r.top + size.h};

    // The image covers the frame's inside, so only the border around it is filled.
    const plat::Rect holes[] = {image};
    plat::FillRectExcept(s, CanvasFrameArea(), colours::kCanvasFrame, holes);
    // The guide columns go in with the image, so each of its rows is written once.
    std::array<int, kGuideColumns + 1> guideColumns{};
    for (int i = 0; i <= kGuideColumns; ++i)
        guideColumns[std::size_t(i)] = r.left + i * size.w / kGuideColumns;
    plat::StretchImage(s, image, scene.pixels.data(), kGridWidth, kGridHeight,
                       {guideColumns, colours::kGridLine});
    for (int j = 0; j <= kGuideRows; ++j) {
        const int y = r.top + j * size.h / kGuideRows;
        plat::DrawLine(s, {r.left, y}, {r.right, y}, colours::kGridLine);
    }

    for (const SoundSource& src : scene.sources) {
        DrawMarker(s, MarkerCentre(r, size, src.x, src.y), kSourceMarkerRadius, colours::kSourceMarker);
    }
    if (scene.listener.present) {
        const plat::Point listener = MarkerCentre(r, size, scene.listener.x, scene.listener.y);
        DrawMarker(s, listener, kListenerMarkerRadius, colours::kListenerMarker);
        // A source whose centre the listener's marker covers shows again on
        // top, smaller, so both can be seen.
        for (const SoundSource& src : scene.sources) {
            const plat::Point c = MarkerCentre(r, size, src.x, src.y);
            if (std::abs(c.x - listener.x) < kListenerMarkerRadius &&
                std::abs(c.y - listener.y) < kListenerMarkerRadius)
                DrawMarker(s, c, kCoveredSourceRadius, colours::kSourceMarker);
        }
    }

    DrawProbeMarkers(s);
    DrawRuler(s);

    const plat::Rect outline = DragPreviewOutline();
    if (!outline.Empty())
        plat::DrawRectOutline(s, outline, colours::kDragPreview, plat::LineStyle::Dotted);
    // Light inside dark, so the cursor shows over any colour of the map.
    const plat::Rect cursor = KeyboardCursorOutline();
    if (!cursor.Empty()) {
        plat::DrawRectOutline(s, cursor, colours::kCursorOuter);
        plat::DrawRectOutline(s, plat::Inflate(cursor, -1, -1), colours::kCursorInner);
    }
}
