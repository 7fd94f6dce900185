// The listener plot's two costs: on the audio thread, folding one mixed block
// of 1024 frames into the level summaries; on the UI thread, one tick's worth
// of taking the new summaries in and drawing the box of a full trace. And the
// probes plot's drawing at a tick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/output_levels.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/listener_plot.h"
#include "display/probe_plot.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "simulation/measurements.h"
#include "simulation/probes.h"
#include "simulation/scenes.h"
#include "simulation/state.h"

namespace {

std::vector<std::int16_t> SineBlock(int frame0) {
    std::vector<std::int16_t> block(2 * 1024);
    for (int k = 0; k < 1024; ++k) {
        const double s = std::sin(2 * M_PI * 440 * (frame0 + k) / 48000.0);
        block[std::size_t(2 * k)] = std::int16_t(20000 * s);
        block[std::size_t(2 * k + 1)] = std::int16_t(12000 * s);
    }
    return block;
}

void BM_SummariseMixedBlock(benchmark::State& state) {
    static LevelRing ring;
    LevelStretch stretch;
    const std::vector<std::int16_t> block = SineBlock(0);
    for (auto _ : state) {
        SummariseFrames(ring, stretch, block.data(), 1024);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_SummariseMixedBlock);

// A tick takes in about 3.3 new summaries (33 ms of 10 ms stretches) and
// paints the box of a full two-second trace.
void BM_PlotTick(benchmark::State& state) {
    CreatePanelFonts(controlPanel);
    static LevelRing ring;
    LevelStretch stretch;
    ListenerTrace trace;
    for (int b = 0; b < 100; ++b) SummariseFrames(ring, stretch, SineBlock(1024 * b).data(), 1024);
    UpdateListenerTrace(trace, ring);
    const plat::Rect client{0, 0, 1280, 860};
    plat::Surface surface;
    surface.Resize(1280, 860);
    const plat::Rect box = ListenerPlotRect(client);
    const std::vector<std::int16_t> block = SineBlock(0);
    int frames = 0;
    for (auto _ : state) {
        // 33 ms of mixed blocks, in whole blocks on average.
        for (frames += 1584; frames >= 1024; frames -= 1024) SummariseFrames(ring, stretch, block.data(), 1024);
        UpdateListenerTrace(trace, ring);
        surface.clip = box;
        DrawListenerPlot(surface, client, trace);
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_PlotTick);

// The probes plot's tick: four probes in the Demo scene after twenty seconds
// (their traces span three periods of 330 Hz as shown, 214 steps), drawn at a
// client tall enough for both plots.
void BM_ProbePlotTick(benchmark::State& state) {
    CreatePanelFonts(controlPanel);
    ResetSimulationState();
    LoadDemoScene();
    for (int x = 40; x < 200; x += 40) PlaceProbe({x, 70});
    for (int n = 0; n < 600; ++n) StepAndMeasure(kFieldStep);
    const plat::Rect client{0, 0, 1280, 1200};
    plat::Surface surface;
    surface.Resize(1280, 1200);
    surface.clip = ProbePlotArea(client);
    for (auto _ : state) {
        DrawProbePlot(surface, client);
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_ProbePlotTick);

}  // namespace
