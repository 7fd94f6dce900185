/*
 * Turns scene edits into undo and redo steps. Beginning a step copies the grid, sources, listener
 * and probes; ending it compares them with the scene and keeps only the old values of what
 * differs. Undo and redo swap those values with the scene's, so a step moves between the two
 * stacks holding whichever side is not in the scene. Step ids name the states between edits, and
 * the saved mark is one of those ids. A step has to be begun before the scene is changed, or the
 * change goes unrecorded.
 */
#include "simulation/edit_history.h"

#include <utility>

namespace {

bool SameCell(const Cell& a, const Cell& b) {
    return a.isWall == b.isWall && a.material == b.material && a.thickness == b.thickness;
}

// Position and tone; the playback position the solver moves on is not an edit.
bool SameSources(const std::vector<SoundSource>& a, const std::vector<SoundSource>& b) {
    // Compared index by index, so the same sources in another order count as a change.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].frequency != b[i].frequency ||
            a[i].amplitude != b[i].amplitude || a[i].startPhaseDegrees != b[i].startPhaseDegrees)
            return false;
    return true;
}

bool SameListener(const Listener& a, const Listener& b) {
    return a.present == b.present && a.x == b.x && a.y == b.y;
}

bool SameProbes(const std::array<Probe, kMaxProbes>& a, const std::array<Probe, kMaxProbes>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].present != b[i].present || a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

// Indices must come in ascending order, since only the last run can grow. With a last run of start
// 5 and length 2, an equal cell at 7 makes the length 3; a cell at 9 would start a new run.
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

// Counts capacity, not size, so a step's figure changes when its buffers do; take it off the total
// before altering a step and add it again afterwards.
std::size_t StepBytes(const EditStep& s) {
    return sizeof(EditStep) + s.cells.capacity() * sizeof(CellRun) +
           s.sources.capacity() * sizeof(SoundSource) + s.file.path.capacity() +
           s.file.lesson.title.capacity() + s.file.lesson.text.capacity();
}

void DropRedo(EditHistory& h) {
    for (const EditStep& s : h.redo) h.bytes -= StepBytes(s);
    h.redo.clear();
}

void DropOldestWhileOverBounds(EditHistory& h) {
    while (h.undo.size() > kMaxEditSteps ||
           (h.undo.size() > kMinEditSteps && h.bytes > kMaxEditHistoryBytes)) {
        h.bytes -= StepBytes(h.undo.front());
        // The dropped step's id names the oldest state still reachable: with steps 1, 2 and 3 and
        // step 1 dropped, undoing the other two ends at state 1.
        h.base = h.undo.front().id;
        h.undo.pop_front();
    }
}

// Puts step's state into the scene and keeps the scene's state in step, so
// that the same step serves the way back. The document's file goes the same
// way.
void Exchange(EditHistory& h, EditStep& step) {
    std::vector<CellRun> now;
    now.reserve(step.cells.size());
    for (const CellRun& run : step.cells) {
        for (std::int32_t i = run.start; i < run.start + run.length; ++i) {
            // The cell is read before it is overwritten. One run may come back as several, when
            // the scene's cells under it differ from each other.
            AppendCell(now, i, scene.grid[i]);
            scene.grid.Set(std::size_t(i), run.value);
        }
    }
    h.bytes -= StepBytes(step);
    step.cells = std::move(now);
    if (step.sourcesChanged) std::swap(step.sources, scene.sources);
    if (step.listenerChanged) std::swap(step.listener, scene.listener);
    if (step.probesChanged) std::swap(step.probes, scene.probes);
    if (step.beginsDocument) std::swap(step.file, h.file);
    h.bytes += StepBytes(step);
}

// The open step as it stands: what it changed, the way back.
EditStep CloseStep(EditHistory& h) {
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
    step.probesChanged = !SameProbes(h.probesBefore, scene.probes);
    if (step.probesChanged) step.probes = h.probesBefore;
    return step;
}

void Keep(EditHistory& h, EditStep step) {
    DropRedo(h);
    step.id = h.nextId++;
    // A new id is used even after an undo, so a state on the dropped redo branch is never mistaken
    // for this one.
    h.current = step.id;
    h.bytes += StepBytes(step);
    h.undo.push_back(std::move(step));
    DropOldestWhileOverBounds(h);
}

}  // namespace

void BeginEditStep(EditHistory& h) {
    // A begin inside an open step is ignored, and the first snapshot stands.
    if (h.open) return;
    h.open = true;
    h.gridBefore.assign(scene.grid.begin(), scene.grid.end());
    h.gridGenerationBefore = scene.grid.Generation();
    h.sourcesBefore.assign(scene.sources.begin(), scene.sources.end());
    h.listenerBefore = scene.listener;
    h.probesBefore = scene.probes;
}

void EndEditStep(EditHistory& h) {
    if (!h.open) return;
    EditStep step = CloseStep(h);
    // A step that changed nothing is dropped here, before Keep could clear the redo steps.
    if (step.cells.empty() && !step.sourcesChanged && !step.listenerChanged && !step.probesChanged)
        return;
    Keep(h, std::move(step));
}

void EndEditStepAsNewDocument(EditHistory& h, DocumentFile file) {
    if (!h.open) BeginEditStep(h);
    EditStep step = CloseStep(h);
    step.beginsDocument = true;
    // The old file record goes into the step before Keep counts its bytes. The new one is marked
    // saved only after Keep has set the new id.
    step.file = std::move(h.file);
    Keep(h, std::move(step));
    h.file = std::move(file);
    h.file.savedState = h.current;
}

bool UndoEdit(EditHistory& h) {
    if (h.open || h.undo.empty()) return false;
    EditStep step = std::move(h.undo.back());
    h.undo.pop_back();
    Exchange(h, step);
    h.current = h.undo.empty() ? h.base : h.undo.back().id;
    h.redo.push_back(std::move(step));
    return true;
}

bool RedoEdit(EditHistory& h) {
    if (h.open || h.redo.empty()) return false;
    EditStep step = std::move(h.redo.back());
    h.redo.pop_back();
    Exchange(h, step);
    h.current = step.id;
    h.undo.push_back(std::move(step));
    return true;
}

void ClearEditHistory(EditHistory& h, DocumentFile file) {
    h = EditHistory{};
    h.file = std::move(file);
    h.file.savedState = h.current;
}

void MarkSceneSaved(EditHistory& h, std::string path, const SceneControls& controls) {
    h.file.path = std::move(path);
    h.file.savedState = h.current;
    h.file.savedControls = controls;
}

bool SceneChangedSinceSaved(const EditHistory& h, const SceneControls& controls) {
    // Saved at state 3, an edit gives 4 and reads as changed; undoing it returns to 3, unchanged
    // again. Controls are compared directly, as no step records them.
    return h.current != h.file.savedState || !(controls == h.file.savedControls);
}

// Includes the redo steps as well as the undo steps.
std::size_t EditHistoryBytes(const EditHistory& h) { return h.bytes; }
std::size_t UndoStepCount(const EditHistory& h) { return h.undo.size(); }
