// Paints of the Demo scene's main window through the layer, presented on the
// headless backend (which copies the dirty part, as a screen backend does): a
// timer tick's paint, with the canvas invalid only, and a whole-window paint,
// each at the program's start size and on a 3840 x 2160 screen.
#include <benchmark/benchmark.h>

#include "display/control_panel.h"
#include "display/frame.h"
#include "display/layout.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tests/display/demo_frame.h"

namespace {

std::intptr_t BenchProc(plat::Window w, const plat::Message& m) {
    if (m.kind == plat::MsgKind::Paint) {
        PaintFrame(w);
        return 0;
    }
    if (m.kind == plat::MsgKind::Size) LayoutWindow(m.width, m.height);
    return plat::DefWindowProc(w, m);
}

// The Demo scene after three seconds of ticks, in a main window of the given
// client size, painted whole once.
plat::Window MakeDemoWindow(int width, int height) {
    static const bool once = [] {
        LoadDemoAfterThreeSeconds();
        CreatePanelFonts(controlPanel);
        return plat::RegisterClass("BenchMain", BenchProc);
    }();
    (void)once;
    if (!mainWindow) mainWindow = plat::CreateMainWindow("BenchMain", "bench", width, height);
    const plat::Rect client = plat::GetClientRect(mainWindow);
    if (client.right != width || client.bottom != height) {
        plat::headless::Resize(width, height);
        plat::headless::RunPending();
    }
    plat::UpdateWindow(mainWindow);
    return mainWindow;
}

void PaintLoop(benchmark::State& state, bool canvasOnly) {
    const plat::Window window = MakeDemoWindow(int(state.range(0)), int(state.range(1)));
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    for (auto _ : state) {
        plat::InvalidateRect(window, canvasOnly ? &canvasRect : nullptr);
        plat::UpdateWindow(window);
    }
    const plat::Rect painted = canvasOnly ? canvasRect : plat::GetClientRect(window);
    state.counters["Mpixels"] = double(painted.Width()) * painted.Height() / 1e6;
}

void BM_PaintTick(benchmark::State& state) { PaintLoop(state, true); }
void BM_PaintWhole(benchmark::State& state) { PaintLoop(state, false); }

BENCHMARK(BM_PaintTick)
    ->Args({1280, 860})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintWhole)
    ->Args({1280, 860})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
