// Paints of the Demo scene's main window through the layer on the headless
// backend: a timer tick's paint, with the canvas invalid only, a whole-window
// paint and a paint of the legend alone, each at the program's start size and on a 3840 x 2160
// screen, and at the start size on a 200 % display (2560 x 1720 device pixels),
// with the frame lent by the backend (as the SDL backend does) and with a
// present that copies the dirty part.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/control_panel.h"
#include "display/frame.h"
#include "display/layout.h"
#include "display/legend.h"
#include "simulation/scene.h"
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
// logical client size at the display scale (percent), painted whole once. With lend, the frame is drawn straight into
// the backend's memory and a present copies nothing, as on the SDL backend;
// without, each present copies the dirty part out of the layer's frame.
plat::Window MakeDemoWindow(int width, int height, bool lend, int scalePercent, bool imageRows = false) {
    static const bool once = [] {
        LoadDemoAfterThreeSeconds();
        CreatePanelFonts(controlPanel);
        return true;
    }();
    (void)once;
    plat::headless::Reset();
    plat::headless::LendFrameMemory(lend);
    plat::headless::LendImageRows(imageRows);
    plat::headless::SetDisplayScale(scalePercent / 100.0);
    plat::RegisterClass("BenchMain", BenchProc);
    mainWindow = plat::CreateMainWindow("BenchMain", "bench", width, height);
    if (mainWindow) plat::UpdateWindow(mainWindow);
    return mainWindow;
}

void PaintLoop(benchmark::State& state, bool canvasOnly) {
    const plat::Window window = MakeDemoWindow(int(state.range(0)), int(state.range(1)),
                                               state.range(2) != 0, int(state.range(3)));
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    for (auto _ : state) {
        plat::InvalidateRect(window, canvasOnly ? &canvasRect : nullptr);
        plat::UpdateWindow(window);
    }
    const plat::Rect painted =
        plat::ToDevice(canvasOnly ? canvasRect : plat::GetClientRect(window), plat::WindowScale(window));
    state.counters["Mpixels"] = double(painted.Width()) * painted.Height() / 1e6;
}

void BM_PaintTick(benchmark::State& state) { PaintLoop(state, true); }

// A tick's paint with the frame lent and image rows lent beside it, as the SDL
// backend has them on X: the stretch writes each image row once, the present
// is worked out but sent nowhere.
void BM_PaintTickImageRows(benchmark::State& state) {
    const plat::Window window =
        MakeDemoWindow(int(state.range(0)), int(state.range(1)), true, int(state.range(2)), true);
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    for (auto _ : state) {
        plat::InvalidateRect(window, &canvasRect);
        plat::UpdateWindow(window);
    }
}
BENCHMARK(BM_PaintTickImageRows)
    ->ArgNames({"w", "h", "scale"})
    ->Args({1280, 860, 100})
    ->Args({1280, 860, 200})
    ->Args({3840, 2160, 100})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
void BM_PaintWhole(benchmark::State& state) { PaintLoop(state, false); }

// The legend alone, as a paint that reaches it (a resize, a whole-window
// repaint) draws it; a tick's paint leaves it out.
void BM_PaintLegend(benchmark::State& state) {
    const plat::Window window = MakeDemoWindow(int(state.range(0)), int(state.range(1)),
                                               state.range(2) != 0, int(state.range(3)));
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    const plat::Rect legend = LegendArea();
    for (auto _ : state) {
        plat::InvalidateRect(window, &legend);
        plat::UpdateWindow(window);
    }
}

// Arguments: logical client width and height, whether the backend lends the
// frame, the display scale in percent.
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "lent", "scale"});
    for (int lend : {1, 0})
        b->Args({1280, 860, lend, 100})->Args({1280, 860, lend, 200})->Args({3840, 2160, lend, 100});
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_PaintTick)->Apply(Sizes);

// A tick's paint with the most sources a scene holds, 2048 on a 64 x 32 lattice
// over the canvas, each with its marker; with image rows lent (rows:1) as on X.
void BM_PaintTickManySources(benchmark::State& state) {
    const plat::Window window = MakeDemoWindow(int(state.range(0)), int(state.range(1)), true,
                                               int(state.range(2)), state.range(3) != 0);
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    const std::vector<SoundSource> demoSources = scene.sources;
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col)
            scene.sources.push_back({1.0 + col * 3.0, 1.0 + row * 3.6, 440.0, 0.5, 0, 0});
    scene.sources.resize(kMaxSources);
    for (auto _ : state) {
        plat::InvalidateRect(window, &canvasRect);
        plat::UpdateWindow(window);
    }
    scene.sources = demoSources;
}
BENCHMARK(BM_PaintTickManySources)
    ->ArgNames({"w", "h", "scale", "rows"})
    ->Args({1280, 860, 100, 0})
    ->Args({1280, 860, 200, 0})
    ->Args({1280, 860, 100, 1})
    ->Args({1280, 860, 200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintWhole)->Apply(Sizes);
BENCHMARK(BM_PaintLegend)->Apply(Sizes);

}  // namespace
