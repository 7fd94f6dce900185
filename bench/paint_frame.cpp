// One whole frame of the Demo scene at the program's start size, composed and
// copied to the window, as every timer tick asks for.
#include <benchmark/benchmark.h>

#include "display/control_panel.h"
#include "display/frame.h"
#include "display/layout.h"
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

// The Demo scene after three seconds of ticks, in a 1280 x 860 main window.
// Made once for all repetitions.
plat::Window MakeDemoWindow() {
    LoadDemoAfterThreeSeconds();
    CreatePanelFonts(controlPanel);
    plat::RegisterClass("BenchMain", BenchProc);
    mainWindow = plat::CreateMainWindow("BenchMain", "bench", 1280, 860);
    return mainWindow;
}

void BM_PaintFrameDemo(benchmark::State& state) {
    static const plat::Window window = MakeDemoWindow();
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    for (auto _ : state) {
        plat::InvalidateRect(window, nullptr);
        PaintFrame(window);
    }
}
BENCHMARK(BM_PaintFrameDemo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
