#include "display/frame.h"

#include <mutex>
#include <string_view>

#include "audio/snapshot.h"
#include "display/canvas.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/listener_plot.h"
#include "display/side_panel.h"
#include "simulation/scene.h"

namespace {

void DrawTooltip(plat::Surface& s) {
    const plat::Point m = interaction.lastMousePoint;
    plat::FillRect(s, {m.x + 14, m.y + 14, m.x + 310, m.y + 44}, colours::kTooltipBox);
    plat::DrawText(s, controlPanel.smallFont, {m.x + 22, m.y + 20}, colours::kTooltipText,
                   std::wstring_view(L"Right-click: edit wall in real time"));
}

// At most one notice: the start-up one wins over the mute one.
void DrawAudioNotice(plat::Surface& s) {
    if (!audioReady.load()) {
        plat::DrawText(s, controlPanel.mediumFont, {canvasRect.left + 12, canvasRect.top + 12},
                       colours::kAudioStarting, std::wstring_view(L"Initializing audio..."));
    } else if (muted.load()) {
        plat::DrawText(s, controlPanel.smallFont, {canvasRect.right - 120, canvasRect.top + 12},
                       colours::kMutedNotice, std::wstring_view(L"MUTED"));
    }
}

}  // namespace

void ComposeFrame(plat::Surface& back, const plat::Rect& client) {
    plat::FillRect(back, client, colours::kWindowBackground);
    std::lock_guard<std::mutex> hold(sceneLock);
    DrawSidePanel(back, client);
    DrawListenerPlot(back, client, listenerTrace);
    DrawCanvas(back);
    if (interaction.tooltipVisible) DrawTooltip(back);
    DrawAudioNotice(back);
    // Last, so whatever reaches into the bottom strip (a tooltip) is hidden.
    DrawStatusBar(back, client);
}

void PaintFrame(plat::Window window) {
    plat::Surface& target = plat::BeginPaint(window);
    const plat::Rect client = plat::GetClientRect(window);

    // Reused from paint to paint, so a frame allocates nothing once the window
    // has reached its size.
    static plat::Surface back;
    back.Resize(client.right, client.bottom);
    ComposeFrame(back, client);

    // The paint surface is clipped to the invalid area: only that reaches the screen.
    plat::CopySurface(target, 0, 0, back);
    plat::EndPaint(window);
}
