#include "simulation/edit_history.h"

#include <deque>
#include <utility>
#include <vector>

#include "simulation/scene.h"

namespace {

// Cells [start, start + length) that all hold value in the state the step
// brings back.
struct CellRun {
    std::int32_t start;
    std::int32_t length;
    Cell value;
};

struct EditStep {
    std::vector<CellRun> cells;
    bool sourcesChanged = false;
    std::vector<SoundSource> sources;  // when sourcesChanged
    bool listenerChanged = false;
    Listener listener;  // when listenerChanged
    std::uint64_t id = 0;  // the scene state the step leads to
};

bool SameCell(const Cell& a, const Cell& b) {
    return a.isWall == b.isWall && a.material == b.material && a.thickness == b.thickness;
}

// Position and tone; the playback position the solver moves on is not an edit.
bool SameSources(const std::vector<SoundSource>& a, const std::vector<SoundSource>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].frequency != b[i].frequency ||
            a[i].amplitude != b[i].amplitude)
            return false;
    return true;
}

bool SameListener(const Listener& a, const Listener& b) {
    return a.present == b.present && a.x == b.x && a.y == b.y;
}

void AppendCell(std::vector<CellRun>& runs, std::int32_t index, const Cell& value) {
    if (!runs.empty()) {
        CellRun& last = runs.back();
        if (last.start + last.length == index && SameCell(last.value, value)) {
            ++last.length;
            return;
        }
    }
    runs.push_back({index, 1, value});
}

std::size_t StepBytes(const EditStep& s) {
    return sizeof(EditStep) + s.cells.capacity() * sizeof(CellRun) +
           s.sources.capacity() * sizeof(SoundSource);
}

struct History {
    std::deque<EditStep> undo;  // oldest first
    std::deque<EditStep> redo;  // the next to redo last
    std::size_t bytes = 0;
    bool open = false;
    // The scene when the open step began; kept between steps so that a step
    // allocates no grid of its own.
    std::vector<Cell> gridBefore;
    std::uint64_t gridGenerationBefore = 0;  // unchanged means no cell changed
    std::vector<SoundSource> sourcesBefore;
    Listener listenerBefore;
    std::uint64_t nextId = 1;
    std::uint64_t current = 0;  // the id of the scene's state now
    std::uint64_t base = 0;     // the state below the oldest undo step
    std::uint64_t saved = 0;
};

History h;

void DropRedo() {
    for (const EditStep& s : h.redo) h.bytes -= StepBytes(s);
    h.redo.clear();
}

void DropOldestWhileOverBounds() {
    while (h.undo.size() > kMaxEditSteps ||
           (h.undo.size() > kMinEditSteps && h.bytes > kMaxEditHistoryBytes)) {
        h.bytes -= StepBytes(h.undo.front());
        h.base = h.undo.front().id;
        h.undo.pop_front();
    }
}

// Puts step's state into the scene and keeps the scene's state in step, so
// that the same step serves the way back.
void Exchange(EditStep& step) {
    std::vector<CellRun> now;
    now.reserve(step.cells.size());
    for (const CellRun& run : step.cells) {
        for (std::int32_t i = run.start; i < run.start + run.length; ++i) {
            AppendCell(now, i, scene.grid[i]);
            scene.grid.Set(std::size_t(i), run.value);
        }
    }
    h.bytes -= StepBytes(step);
    step.cells = std::move(now);
    if (step.sourcesChanged) std::swap(step.sources, scene.sources);
    if (step.listenerChanged) std::swap(step.listener, scene.listener);
    h.bytes += StepBytes(step);
}

}  // namespace

void BeginEditStep() {
    if (h.open) return;
    h.open = true;
    h.gridBefore.assign(scene.grid.begin(), scene.grid.end());
    h.gridGenerationBefore = scene.grid.Generation();
    h.sourcesBefore.assign(scene.sources.begin(), scene.sources.end());
    h.listenerBefore = scene.listener;
}

void EndEditStep() {
    if (!h.open) return;
    h.open = false;
    EditStep step;
    // Most edits (a source placed, the listener moved) write no cell, and then
    // the grid's generation says so without a look at every cell.
    if (scene.grid.Generation() != h.gridGenerationBefore) {
        for (std::int32_t i = 0; i < kCellCount; ++i)
            if (!SameCell(h.gridBefore[i], scene.grid[i])) AppendCell(step.cells, i, h.gridBefore[i]);
        step.cells.shrink_to_fit();
    }
    step.sourcesChanged = !SameSources(h.sourcesBefore, scene.sources);
    if (step.sourcesChanged) step.sources = h.sourcesBefore;
    step.listenerChanged = !SameListener(h.listenerBefore, scene.listener);
    if (step.listenerChanged) step.listener = h.listenerBefore;
    if (step.cells.empty() && !step.sourcesChanged && !step.listenerChanged) return;
    DropRedo();
    step.id = h.nextId++;
    h.current = step.id;
    h.bytes += StepBytes(step);
    h.undo.push_back(std::move(step));
    DropOldestWhileOverBounds();
}

bool EditStepOpen() { return h.open; }

bool UndoEdit() {
    if (h.open || h.undo.empty()) return false;
    EditStep step = std::move(h.undo.back());
    h.undo.pop_back();
    Exchange(step);
    h.current = h.undo.empty() ? h.base : h.undo.back().id;
    h.redo.push_back(std::move(step));
    return true;
}

bool RedoEdit() {
    if (h.open || h.redo.empty()) return false;
    EditStep step = std::move(h.redo.back());
    h.redo.pop_back();
    Exchange(step);
    h.current = step.id;
    h.undo.push_back(std::move(step));
    return true;
}

bool CanUndo() { return !h.open && !h.undo.empty(); }
bool CanRedo() { return !h.open && !h.redo.empty(); }

void ClearEditHistory() { h = History{}; }

void MarkSceneSaved() { h.saved = h.current; }
bool SceneChangedSinceSaved() { return h.current != h.saved; }
void MarkSceneUnsaved() { h.saved = ~std::uint64_t(0); }

std::size_t EditHistoryBytes() { return h.bytes; }
std::size_t UndoStepCount() { return h.undo.size(); }
std::size_t RedoStepCount() { return h.redo.size(); }
