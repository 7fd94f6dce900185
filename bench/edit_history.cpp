// What an undo step costs: the time to record one (the end of a stroke, a
// scene load) and to take it back, and the bytes it keeps, as counters.
#include <benchmark/benchmark.h>

#include "simulation/edit_history.h"
#include "simulation/editing.h"
#include "simulation/scene.h"
#include "simulation/state.h"
#include "simulation/scenes.h"

namespace {

EditHistory history;

// A freehand stroke of 60 cells across the Demo, as one step.
void Stroke(int row) {
    BeginEditStep(history);
    for (int x = 40; x < 100; ++x) PaintCell(x, row, Tool::WallFreehand, {Glass, 0.4});
    EndEditStep(history);
}

void BM_RecordStroke(benchmark::State& state) {
    ResetSimulationState();
    LoadDemoScene();
    ClearEditHistory(history);
    int row = 10;
    for (auto _ : state) {
        Stroke(row);
        row = row == 100 ? 10 : row + 1;
        if (UndoStepCount(history) >= kMaxEditSteps) ClearEditHistory(history);
    }
    Stroke(5);
    state.counters["bytes_per_step"] = double(EditHistoryBytes(history)) / double(UndoStepCount(history));
}
BENCHMARK(BM_RecordStroke);

// A whole scene replaced: the heaviest common step.
void BM_RecordSceneLoad(benchmark::State& state) {
    ResetSimulationState();
    ClearEditHistory(history);
    bool room = true;
    for (auto _ : state) {
        BeginEditStep(history);
        if (room) LoadRoomScene();
        else LoadCorridorScene();
        EndEditStep(history);
        room = !room;
        if (UndoStepCount(history) >= kMaxEditSteps) ClearEditHistory(history);
    }
    state.counters["bytes_per_step"] = double(EditHistoryBytes(history)) / double(UndoStepCount(history));
}
BENCHMARK(BM_RecordSceneLoad);

void BM_UndoRedoSceneLoad(benchmark::State& state) {
    ResetSimulationState();
    ClearEditHistory(history);
    BeginEditStep(history);
    LoadCorridorScene();
    EndEditStep(history);
    for (auto _ : state) {
        UndoEdit(history);
        RedoEdit(history);
    }
}
BENCHMARK(BM_UndoRedoSceneLoad);

// 500 steps of scene loads, each with 300 scattered cells painted: the
// memory the whole history then holds.
void BM_FullHistoryOfScatteredScenes(benchmark::State& state) {
    for (auto _ : state) {
        ResetSimulationState();
        ClearEditHistory(history);
        unsigned seed = 5;
        for (std::size_t i = 0; i < kMaxEditSteps; ++i) {
            BeginEditStep(history);
            if (i % 2) LoadCorridorScene();
            else LoadRoomScene();
            for (int k = 0; k < 300; ++k) {
                seed = seed * 1103515245u + 12345u;
                PaintCell(int(seed >> 8) % kGridWidth, int(seed >> 20) % kGridHeight,
                          Tool::WallFreehand, {Wood, 0.05 + k * 0.01});
            }
            EndEditStep(history);
        }
    }
    state.counters["steps"] = double(UndoStepCount(history));
    state.counters["history_MB"] = double(EditHistoryBytes(history)) / (1 << 20);
}
BENCHMARK(BM_FullHistoryOfScatteredScenes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
