// The scene as a document: one record, Document, owned by the app's record
// (appState.document) and passed to the code that edits, opens and saves.
// It holds the edit history (simulation/edit_history.h), which keeps with
// every state the file that state belongs to, and who holds the step open
// now. Here are the title that says which file and whether it changed, and
// the commands that open, save, load a built-in scene and undo, each asking
// about unsaved changes first where a user would lose them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/control_panel.h"
#include "platform/drop.h"
#include "simulation/edit_history.h"
#include "simulation/scene_file.h"

// What a file's values are held to: the editing tools' and the controls' ranges.
inline constexpr SceneValueRanges kFileValueRanges{kThicknessRange.lo,   kThicknessRange.hi,
                                                   kFrequencyRange.lo,   kFrequencyRange.hi,
                                                   kAmplitudeRange.lo,   kAmplitudeRange.hi,
                                                   kTemperatureRange.lo, kTemperatureRange.hi,
                                                   kHumidityRange.lo,    kHumidityRange.hi,
                                                   kBoostRange.lo,       kBoostRange.hi,
                                                   kVolumeRange.lo,      kVolumeRange.hi};

// Who holds the open edit step: a drag on the canvas, a walk of the
// listener (key down to key up) or a single command. The step ends when the
// last of them lets go, so a click during a walk joins the walk's step.
enum class EditHolder : unsigned { Drag = 1, Walk = 2, Command = 4 };

struct Document {
    EditHistory history;  // the steps, and the file the scene belongs to now
    unsigned holders = 0;  // EditHolder bits
    bool changesLetGo = false;  // the user said to discard them as the session ends
};

void BeginEdit(Document& document, EditHolder holder);
void EndEdit(Document& document, EditHolder holder);
bool EditHeld(const Document& document, EditHolder holder);

// Runs edit (which changes the scene, under sceneLock) as one step.
template <typename Edit>
void RecordEdit(Document& document, Edit&& edit) {
    BeginEdit(document, EditHolder::Command);
    edit();
    EndEdit(document, EditHolder::Command);
}

// Untitled and unchanged with the sliders as they stand, with no history
// (program start).
void ResetSceneDocument(Document& document);

// "room.ondrel • — Ondrel — Quessa Sandbox" while changed, without the mark
// when saved, and the plain title for an untitled scene without changes.
// Changed: the scene or a slider the file keeps differs from what the file
// was last opened or saved with.
std::string DocumentTitle(const Document& document);
void UpdateWindowTitle(const Document& document);
bool DocumentChanged(const Document& document);

// The commands, from the keys, the buttons, a drop and the command line. Each
// takes sceneLock itself where it needs it: the caller holds no lock, as the
// dialogs run the loop meanwhile.
void OpenSceneCommand(Document& document);  // asks about changes, then for a file
// A drop of count items: the first is opened (asking about changes first) when
// it is a file here, and what is not opened is said on the canvas.
void OpenDroppedItems(Document& document, std::string_view firstPath, int count,
                      plat::DropKind kind);
// Ctrl+S (asks for a name the first time), Ctrl+Shift+S.
bool SaveSceneCommand(Document& document, bool askForName);

// A built-in scene, Clear included: a new, untitled document.
void LoadBuiltInSceneCommand(Document& document, void (*load)());
void UndoCommand(Document& document);
void RedoCommand(Document& document);
// Opens the file given at start, as the first state of the history.
void OpenStartFile(Document& document, std::string_view path);
// The example scenes' titles, in the Examples list's order.
std::vector<std::string> ExampleTitles();
// An example scene (its file's text, built in): asks about changes, then
// opens it as a new, untitled scene that keeps the example's lesson, with the
// lesson card shown.
void OpenExampleCommand(Document& document, std::string_view text);
// F1: the lesson card shown, or put away; with no lesson open it says where
// the lessons are.
void ToggleLessonCard(const Document& document);
// The scene with the sliders the file keeps, as a save writes it (sceneLock held).
std::string SceneFileTextNow(const Document& document);
// A scene kept over an end: it becomes the scene as a new document, untitled
// and unsaved (so a save asks for a name); false with a notice when it is no
// scene.
bool RestoreUnsavedScene(Document& document, const std::string& path);
// Asks about unsaved changes before the window closes: false when the user
// cancelled (or the save failed), so the window stays.
bool MayCloseDocument(Document& document);
