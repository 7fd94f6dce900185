// Undo and redo of the scene's walls, sources and listener (never the field).
// An edit is recorded as one step between BeginEditStep and EndEditStep: the
// step keeps only what changed (runs of changed cells, the source list when it
// changed, the listener), and undoing or redoing it exchanges that with the
// scene. The history is bounded both in steps and in bytes; the oldest steps
// go first.
#pragma once

#include <cstddef>
#include <cstdint>

// At most this many steps are kept, and beyond the first kMinEditSteps at most
// this much memory for them. A step holds 24 bytes a run of changed cells, so
// the worst step (every cell changed, no two alike in a row) takes about 530 KB
// and the worst history about 110 MB; a common one takes a few MB.
inline constexpr std::size_t kMaxEditSteps = 500;
inline constexpr std::size_t kMinEditSteps = 200;
inline constexpr std::size_t kMaxEditHistoryBytes = 32u << 20;

// Opens a step: what the scene is now is what undoing it will bring back. A
// step already open goes on (two overlapping edits become one step).
void BeginEditStep();
// Closes the open step; one that changed nothing is dropped. Clears the redo
// steps when it changed something.
void EndEditStep();
bool EditStepOpen();

// Take back the last step, or make the last undone one again. False when there
// is none or a step is open.
bool UndoEdit();
bool RedoEdit();
bool CanUndo();
bool CanRedo();

// Forgets every step (a new start, or a scene that is not to be taken back).
void ClearEditHistory();

// Marks the scene as it is now as the saved one, and tells whether it still
// is: undoing back to the saved state counts as unchanged again.
void MarkSceneSaved();
bool SceneChangedSinceSaved();
// The scene no longer matches any state the history can reach as saved (a
// file failed to save after changes were dropped from the history).
void MarkSceneUnsaved();

// Memory the steps take now, in bytes, and how many there are (for tests and
// the benchmark).
std::size_t EditHistoryBytes();
std::size_t UndoStepCount();
std::size_t RedoStepCount();
