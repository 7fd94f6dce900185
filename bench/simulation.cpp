// Speed of the simulation core on the Demo scene, beside a memory-bound
// reference pass of the same size as one field sweep.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/field_at_ears.h"
#include "audio/gains.h"
#include "audio/snapshot.h"
#include "display/heatmap.h"
#include "engine/program_state.h"
#include "simulation/editing.h"
#include "simulation/measurements.h"
#include "simulation/probes.h"
#include "simulation/scene.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"
#include "engine/tick.h"

namespace {

constexpr TickInputs kStartInputs{17.8, 0.7, 3.6, 0.92, {}};

// The Demo scene after a couple of seconds, so the field is busy everywhere.
void PrepareDemo() {
    ResetStateBelowApp();
    LoadDemoScene();
    for (int i = 0; i < 120; ++i) SimulationTick(kStartInputs);
}

void BM_ReferencePass(benchmark::State& state) {
    std::vector<double> a(kCellCount, 1.25), b(kCellCount, 0.5), c(kCellCount);
    for (auto _ : state) {
        const double* pa = a.data();
        const double* pb = b.data();
        double* pc = c.data();
        for (int i = 0; i < kCellCount; ++i) pc[i] = pa[i] * 1.0001 - pb[i];
        benchmark::DoNotOptimize(pc);
        benchmark::ClobberMemory();
        std::swap(a, c);
    }
}
BENCHMARK(BM_ReferencePass);

void BM_StepSimulation(benchmark::State& state) {
    PrepareDemo();
    for (auto _ : state) benchmark::DoNotOptimize(StepSimulation(kTickStep));
    constexpr double kInterior = (kGridWidth - 2) * (kGridHeight - 2);
    state.counters["ns_per_interior_cell"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kInterior,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_StepSimulation);

// Every other cell a wall, at random: the step's worst case, most cells
// taking the wall or the near-wall update.
void BM_StepSimulationHalfWalls(benchmark::State& state) {
    PrepareDemo();
    unsigned seed = 27;
    for (int i = 0; i < kCellCount; ++i) {
        seed = seed * 1664525u + 1013904223u;
        scene.grid.Set(i, Cell{(seed >> 16) % 2 == 0, MaterialId((seed >> 20) % 3), 0.3});
    }
    for (auto _ : state) benchmark::DoNotOptimize(StepSimulation(kTickStep));
}
BENCHMARK(BM_StepSimulationHalfWalls);

// In each view: 0 Pressure (the start view), 1 Classic, 2 Level; four pixels
// at a time where the processor can, and one at a time as without 256-bit
// vectors (the Level view has one way only: a table lookup a pixel).
void RenderLoop(benchmark::State& state, void (*render)()) {
    PrepareDemo();
    heatmapView = static_cast<HeatmapView>(state.range(0));
    for (auto _ : state) {
        render();
        benchmark::DoNotOptimize(scene.pixels.data());
    }
    heatmapView = HeatmapView::Pressure;
}
void BM_RenderHeatmap(benchmark::State& state) { RenderLoop(state, RenderHeatmap); }
void BM_RenderHeatmapOneAtATime(benchmark::State& state) { RenderLoop(state, RenderHeatmapOneAtATime); }
BENCHMARK(BM_RenderHeatmap)
    ->ArgName("view")
    ->Arg(static_cast<int>(HeatmapView::Pressure))
    ->Arg(static_cast<int>(HeatmapView::Classic))
    ->Arg(static_cast<int>(HeatmapView::Level))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderHeatmapOneAtATime)
    ->ArgName("view")
    ->Arg(static_cast<int>(HeatmapView::Pressure))
    ->Arg(static_cast<int>(HeatmapView::Classic))
    ->Unit(benchmark::kMicrosecond);

// What a step adds to the solver's for the measurements: the probes' and the
// ears' history and the level map (four probes placed).
void BM_RecordMeasurements(benchmark::State& state) {
    PrepareDemo();
    for (int x = 20; x < 100; x += 20) PlaceProbe({x, 58});
    for (auto _ : state) {
        RecordMeasurements(EarValues{0.1, 0.2});
        benchmark::DoNotOptimize(measurements.meanSquare.data());
    }
}
BENCHMARK(BM_RecordMeasurements)->Unit(benchmark::kMicrosecond);

// Sources spread over the Room scene's interior, many paths through the block.
AudioSnapshot RoomSnapshot(int count) {
    ResetStateBelowApp();
    LoadRoomScene();
    AudioSnapshot snap;
    snap.listenerPresent = true;
    snap.listenerX = scene.listener.x;
    snap.listenerY = scene.listener.y;
    for (int i = 0; i < count; ++i)
        snap.sources.push_back(SoundSource{4.0 + (i * 37) % 184, 4.0 + (i * 53) % 108,
                                           60.0 + (i * 97) % 1540, 0.5, 0, 0});
    return snap;
}

// Nothing moved between publishes: every path is kept.
void BM_ComputeSourceGains(benchmark::State& state) {
    AudioSnapshot snap = RoomSnapshot(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ComputeSourceGains(snap);
        benchmark::DoNotOptimize(snap.gains.data());
    }
}
BENCHMARK(BM_ComputeSourceGains)->Arg(2)->Arg(64)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

// A wall changed before every publish: every path is marched again.
void BM_ComputeSourceGainsAfterWallEdit(benchmark::State& state) {
    AudioSnapshot snap = RoomSnapshot(static_cast<int>(state.range(0)));
    bool wall = false;
    for (auto _ : state) {
        wall = !wall;
        scene.grid.Set(CellIndex(1, 1), Cell{wall, Concrete, 0.5});
        ComputeSourceGains(snap);
        benchmark::DoNotOptimize(snap.gains.data());
    }
}
BENCHMARK(BM_ComputeSourceGainsAfterWallEdit)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_SimulationTick(benchmark::State& state) {
    PrepareDemo();
    for (auto _ : state) SimulationTick(kStartInputs);
}
BENCHMARK(BM_SimulationTick)->Unit(benchmark::kMicrosecond);

// What the tick adds for Waves: the field demodulated at every cell for each
// of the first frequencies and at the ears for the rest, with n sources of n
// distinct frequencies (the Demo has two).
void BM_FollowFieldAtEars(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ResetStateBelowApp();
    ClearScene();
    PlaceListener({96, 58});
    for (int j = 0; j < count; ++j)
        AddSource({10 + j % 170, 5 + (j / 170) % 100}, {60.0 + 1540.0 * j / count, 0.5});
    for (int i = 0; i < 60; ++i) StepSimulation(kTickStep);
    const EarValues ears = SampleEars();
    for (auto _ : state) {
        FollowFieldAtEars(ears, true);
        benchmark::DoNotOptimize(HeardTones().data());
    }
}
BENCHMARK(BM_FollowFieldAtEars)->Arg(1)->Arg(2)->Arg(8)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
