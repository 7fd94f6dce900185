// What an undo step costs: the time to record one (the end of a stroke, a
// scene load) and to take it back, and the bytes it keeps, as counters.
#include <benchmark/benchmark.h>

#include "simulation/edit_history.h"
#include "simulation/editing.h"
#include "simulation/scene.h"
#include "simulation/state.h"
#include "simulation/scenes.h"

namespace {

// A freehand stroke of 60 cells across the Demo, as one step.
void Stroke(int row) {
    BeginEditStep();
    for (int x = 40; x < 100; ++x) PaintCell(x, row, Tool::WallFreehand, {Glass, 0.4});
    EndEditStep();
}

void BM_RecordStroke(benchmark::State& state) {
    ResetSimulationState();
    LoadDemoScene();
    ClearEditHistory();
    int row = 10;
    for (auto _ : state) {
        Stroke(row);
        row = row == 100 ? 10 : row + 1;
        if (UndoStepCount() >= kMaxEditSteps) ClearEditHistory();
    }
    Stroke(5);
    state.counters["bytes_per_step"] = double(EditHistoryBytes()) / double(UndoStepCount());
}
BENCHMARK(BM_RecordStroke);

// A whole scene replaced: the heaviest common step.
void BM_RecordSceneLoad(benchmark::State& state) {
    ResetSimulationState();
    ClearEditHistory();
    bool room = true;
    for (auto _ : state) {
        BeginEditStep();
        if (room) LoadRoomScene();
        else LoadCorridorScene();
        EndEditStep();
        room = !room;
        if (UndoStepCount() >= kMaxEditSteps) ClearEditHistory();
    }
    state.counters["bytes_per_step"] = double(EditHistoryBytes()) / double(UndoStepCount());
}
BENCHMARK(BM_RecordSceneLoad);

void BM_UndoRedoSceneLoad(benchmark::State& state) {
    ResetSimulationState();
    ClearEditHistory();
    BeginEditStep();
    LoadCorridorScene();
    EndEditStep();
    for (auto _ : state) {
        UndoEdit();
        RedoEdit();
    }
}
BENCHMARK(BM_UndoRedoSceneLoad);

// 500 steps of scene loads, each with 300 scattered cells painted: the
// memory the whole history then holds.
void BM_FullHistoryOfScatteredScenes(benchmark::State& state) {
    for (auto _ : state) {
        ResetSimulationState();
        ClearEditHistory();
        unsigned seed = 5;
        for (std::size_t i = 0; i < kMaxEditSteps; ++i) {
            BeginEditStep();
            if (i % 2) LoadCorridorScene();
            else LoadRoomScene();
            for (int k = 0; k < 300; ++k) {
                seed = seed * 1103515245u + 12345u;
                PaintCell(int(seed >> 8) % kGridWidth, int(seed >> 20) % kGridHeight,
                          Tool::WallFreehand, {Wood, 0.05 + k * 0.01});
            }
            EndEditStep();
        }
    }
    state.counters["steps"] = double(UndoStepCount());
    state.counters["history_MB"] = double(EditHistoryBytes()) / (1 << 20);
}
BENCHMARK(BM_FullHistoryOfScatteredScenes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
