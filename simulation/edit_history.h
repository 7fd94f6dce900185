// Undo and redo of the scene's walls, sources, listener and probes (never the field),
// and the file each stretch of that history belongs to. An edit is recorded
// as one step between BeginEditStep and EndEditStep: the step keeps only what
// changed (runs of changed cells, the source list when it changed, the
// listener, the probes), and undoing or redoing it exchanges that with the scene. A step
// that opens a file or makes a new scene begins another document: it keeps the
// file it replaced, so undoing it brings back that file's name and whether it
// was saved, never leaving a scene under a name it was not opened or saved as.
// The history is bounded both in steps and in bytes; the oldest steps go first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "simulation/scene.h"
#include "simulation/scene_file.h"

// At most this many steps are kept, and beyond the first kMinEditSteps at most
// this much memory for them. A step holds 24 bytes a run of changed cells, so
// the worst step (every cell changed, no two alike in a row) takes about 530 KB
// and the worst history about 110 MB; a common one takes a few MB.
inline constexpr std::size_t kMaxEditSteps = 500;
inline constexpr std::size_t kMinEditSteps = 200;
inline constexpr std::size_t kMaxEditHistoryBytes = 32u << 20;

// The file the scene belongs to, and what that file holds: the state of the
// history last opened or saved there, the slider positions it keeps, and the
// lesson it tells (an example opened from the list is untitled but keeps its
// lesson, which a save then writes).
// A state no scene is ever in: the saved state of a document that was never saved.
inline constexpr std::uint64_t kNeverSavedState = ~std::uint64_t(0);

struct DocumentFile {
    std::string path;               // empty: untitled
    std::uint64_t savedState = 0;   // a state id of the history
    SceneControls savedControls{};
    SceneLesson lesson{};
};

// Cells [start, start + length) that all hold value in the state a step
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
    bool probesChanged = false;
    std::array<Probe, kMaxProbes> probes{};  // when probesChanged
    // A step that began another document holds the other document's file:
    // the one before it while the step is done, its own while undone.
    bool beginsDocument = false;
    DocumentFile file;
    std::uint64_t id = 0;  // the scene state the step leads to
};

struct EditHistory {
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
    std::array<Probe, kMaxProbes> probesBefore{};
    std::uint64_t nextId = 1;
    std::uint64_t current = 0;  // the id of the scene's state now
    std::uint64_t base = 0;     // the state below the oldest undo step
    DocumentFile file;          // the file the state now belongs to
};

// Opens a step: what the scene is now is what undoing it will bring back. A
// step already open goes on (two overlapping edits become one step).
void BeginEditStep(EditHistory& history);
// Closes the open step; one that changed nothing is dropped. Clears the redo
// steps when it changed something.
void EndEditStep(EditHistory& history);
// Closes the open step as the beginning of another document, the one file
// names, as saved in the state now: the step is kept even when the scene is
// the same, and undoing it brings back the document before.
void EndEditStepAsNewDocument(EditHistory& history, DocumentFile file);

// Take back the last step, or make the last undone one again. False when there
// is none or a step is open.
bool UndoEdit(EditHistory& history);
bool RedoEdit(EditHistory& history);

// Forgets every step: the scene now is the first state, that of file, saved.
void ClearEditHistory(EditHistory& history, DocumentFile file = {});

// The scene now was saved as path with those slider positions: from here on
// this document is that file's.
void MarkSceneSaved(EditHistory& history, std::string path, const SceneControls& controls);
// Whether the scene or the sliders differ from what the document's file was
// last opened or saved with; undoing back to it, or moving the sliders back,
// counts as unchanged again.
bool SceneChangedSinceSaved(const EditHistory& history, const SceneControls& controls);

// Memory the steps take now, in bytes, and how many can be undone (for tests
// and the benchmark).
std::size_t EditHistoryBytes(const EditHistory& history);
std::size_t UndoStepCount(const EditHistory& history);
