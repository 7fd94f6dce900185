// The scene as a document: the file it came from or was saved to, whether it
// has changed since, the window title that says both, and the commands that
// open, save, load a built-in scene and undo, each asking about unsaved
// changes first where a user would lose them. Every change to the scene is an
// edit step of simulation/edit_history.h, begun and ended here.
#pragma once

#include <string>
#include <string_view>

#include "platform/drop.h"

// Who holds the open edit step: a drag on the canvas, a walk of the
// listener (key down to key up) or a single command. The step ends when the
// last of them lets go, so a click during a walk joins the walk's step.
enum class EditHolder : unsigned { Drag = 1, Walk = 2, Command = 4 };
void BeginEdit(EditHolder holder);
void EndEdit(EditHolder holder);
bool EditHeld(EditHolder holder);

// Runs edit (which changes the scene, under sceneLock) as one step.
template <typename Edit>
void RecordEdit(Edit&& edit) {
    BeginEdit(EditHolder::Command);
    edit();
    EndEdit(EditHolder::Command);
}

// Untitled and unchanged, with no history (program start).
void ResetSceneDocument();

// "room.ondrel • — Ondrel — Quessa Sandbox" while changed, without the mark
// when saved, and the plain title for an untitled scene without changes.
std::string DocumentTitle();
void UpdateWindowTitle();
bool DocumentChanged();

// The commands, from the keys, the buttons, a drop and the command line. Each
// takes sceneLock itself where it needs it: the caller holds no lock, as the
// dialogs run the loop meanwhile.
void OpenSceneCommand();                  // asks about changes, then for a file
// A drop of count items: the first is opened (asking about changes first) when
// it is a file here, and what is not opened is said on the canvas.
void OpenDroppedItems(std::string_view firstPath, int count, plat::DropKind kind);
bool SaveSceneCommand(bool askForName);   // Ctrl+S (asks the first time), Ctrl+Shift+S
void LoadBuiltInSceneCommand(void (*load)());
void UndoCommand();
void RedoCommand();
// Opens the file given at start, as the first state of the history.
void OpenStartFile(std::string_view path);
// Asks about unsaved changes before the window closes: false when the user
// cancelled (or the save failed), so the window stays.
bool MayCloseDocument();
