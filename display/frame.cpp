#include "display/frame.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "audio/snapshot.h"
#include "display/canvas.h"
#include "display/canvas_notice.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/legend.h"
#include "display/lesson_card.h"
#include "display/level_meter.h"
#include "display/listener_plot.h"
#include "display/output_status.h"
#include "display/probe_plot.h"
#include "display/side_panel.h"
#include "display/slider_tip.h"
#include "simulation/scene.h"

namespace {

constexpr std::string_view kWallTooltipText = "Right-click to edit this wall";

constexpr int kTooltipOffset = 14;   // from the pointer to the box
constexpr plat::Point kTooltipInset{8, 6};  // from the box to its text

// The hint's box below right of the pointer, or on its left and above it
// where the window's edge or the status bar comes first, so it is read whole.
plat::Rect WallTooltipBox(plat::Point mouse) {
    const plat::Point text = plat::MeasureText(controlPanel.smallFont, kWallTooltipText);
    const int width = text.x + 2 * kTooltipInset.x;
    const int height = std::max(text.y, 18) + 2 * kTooltipInset.y;
    // The status bar spans the window's width at its foot.
    const int right = statusRect.Empty() ? 1 << 20 : statusRect.right;
    const int bottom = statusRect.Empty() ? 1 << 20 : statusRect.top;
    int left = mouse.x + kTooltipOffset;
    if (left + width > right) left = std::max(0, mouse.x - kTooltipOffset - width);
    int top = mouse.y + kTooltipOffset;
    if (top + height > bottom) top = std::max(0, mouse.y - kTooltipOffset - height);
    return {left, top, left + width, top + height};
}

plat::Point WallTooltipTextAt(plat::Point mouse) {
    const plat::Rect box = WallTooltipBox(mouse);
    return {box.left + kTooltipInset.x, box.top + kTooltipInset.y};
}

void DrawTooltip(plat::Surface& s) {
    const plat::Point m = interaction.lastMousePoint;
    plat::FillRect(s, WallTooltipBox(m), colours::kTooltipBox);
    plat::DrawText(s, controlPanel.smallFont, WallTooltipTextAt(m), colours::kTooltipText,
                   kWallTooltipText);
}

}  // namespace

plat::Rect WallTooltipArea(plat::Point mouse) {
    const plat::Point at = WallTooltipTextAt(mouse);
    const plat::Point text = plat::MeasureText(controlPanel.smallFont, kWallTooltipText);
    return plat::Union(WallTooltipBox(mouse), {at.x, at.y, at.x + text.x, at.y + text.y});
}

PointerMarks CurrentPointerMarks() {
    PointerMarks marks;
    if (interaction.tooltipVisible) marks.tooltip = WallTooltipArea(interaction.lastMousePoint);
    marks.dragOutline = DragPreviewOutline();
    return marks;
}

void ComposeFrame(plat::Surface& back, const plat::Rect& client) {
    // The background shows only where the panel, the canvas, the legend and the status bar
    // leave it, so no pixel is filled twice; every layer below is drawn within
    // the surface's clip only.
    const plat::Rect covered[] = {PanelArea(client), StatusBarArea(client), CanvasFrameArea(),
                                  LegendArea()};
    plat::FillRectExcept(back, client, colours::kWindowBackground, covered);
    std::lock_guard<std::mutex> hold(sceneLock);
    DrawSidePanel(back, client);
    DrawListenerPlot(back, client, listenerTrace);
    DrawProbePlot(back, client);
    DrawCanvas(back);
    DrawLegend(back);
    if (interaction.tooltipVisible) DrawTooltip(back);
    const CanvasNotices notices = CurrentCanvasNotices();
    for (int i = 0; i < notices.count; ++i) {
        const CanvasNotice& n = notices.items[std::size_t(i)];
        if (n.lessonCard) DrawLessonCard(back);
        else DrawCanvasNotice(back, n.line, n.text, n.corner);
    }
    DrawControlTip(back);
    DrawMeterTip(back, client);
    // Last, so whatever reaches into the bottom strip (a tooltip) is hidden.
    DrawStatusBar(back, client);
}

void PaintFrame(plat::Window window) {
    // The layer's frame keeps what was shown last, so only the invalid area,
    // to which the paint surface is clipped, is composed again.
    plat::Surface& target = plat::BeginPaint(window);
    ComposeFrame(target, plat::GetClientRect(window));
    plat::EndPaint(window);
}
