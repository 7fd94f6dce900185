/*
 * Keeps the scene as an undoable document and carries out its open, save, load, undo and close
 * commands. Opening or loading another scene ends held edits, asks about unsaved changes, and then
 * swaps the content in under sceneLock, between BeginEditStep and EndEditStepAsNewDocument, so
 * that one undo brings the former document back. Dialogs and file reading or writing run outside
 * the lock. The holders bits in Document decide when an edit step opens and closes, and
 * CurrentControls supplies the slider values that count towards a change.
 */
#include "app/scene_document.h"

#include <mutex>

#include "app/main_window.h"
#include "app/read_only_files.h"
#include "app/recent_files.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/lesson_card.h"
#include "platform/controls.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "simulation/edit_history.h"
#include "simulation/example_scenes.h"
#include "simulation/scene_file.h"

namespace {

const plat::FileFilter kSceneFilter{"Ondrel scene", std::string(kSceneFileExtension)};



const std::string& PathOf(const Document& document) { return document.history.file.path; }

std::string DocumentName(const Document& document) {
    const std::string& path = PathOf(document);
    return path.empty() ? "Untitled" : plat::PrintableLine(plat::FileNameOf(path));
}

void ShowFileNotice(const std::string& text) {
    interaction.fileNotice = plat::PrintableLine(text);
    interaction.fileNoticeMs = plat::TickCount();
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, &canvasRect);
}

// The one source of the control values for a saved file, for the document's baseline and for the
// comparison in DocumentChanged. A control added here must also be set in SetControls, or opening
// a file would not bring it back.
SceneControls CurrentControls() {
    return {SliderValue(controlPanel.temperatureSlider, kTemperatureRange),
            SliderValue(controlPanel.humiditySlider, kHumidityRange),
            SliderValue(controlPanel.boostSlider, kBoostRange),
            SliderValue(controlPanel.volumeSlider, kVolumeRange), SelectedHearing()};
}

// Each slider to its position nearest the setting, without a notification.
void SetControls(const SceneControls& c) {
    const auto set = [](plat::Window slider, SliderRange range, double value) {
        plat::TrackbarSetPos(slider, SliderPositionFor(slider, range, value));
    };
    set(controlPanel.temperatureSlider, kTemperatureRange, c.temperature);
    set(controlPanel.humiditySlider, kHumidityRange, c.humidity);
    set(controlPanel.boostSlider, kBoostRange, c.speedBoost);
    set(controlPanel.volumeSlider, kVolumeRange, c.volume);
    // The hearing is optional: content without one leaves the list's choice as it stands.
    if (c.hearing && controlPanel.hearCombo)
        plat::ComboSetSelection(controlPanel.hearCombo, static_cast<int>(*c.hearing));
}

// A drag or a walk that a dialog would interrupt ends here, as it stands: the
// release that would end it goes to the dialog.
void SettleHeldEdits(Document& document) {
    std::lock_guard lock(sceneLock);
    // With both held, holders is 3: ending the drag leaves 2 and the step open, and ending the
    // walk below leaves 0 and closes it.
    if (EditHeld(document, EditHolder::Drag)) {
        // The canvas's own drag flags go too, as no button release will reach it to clear them.
        interaction.buttonDown = false;
        interaction.dragInCanvas = false;
        EndEdit(document, EditHolder::Drag);
    }
    if (EditHeld(document, EditHolder::Walk)) EndEdit(document, EditHolder::Walk);
}

// The scene now begins another document, of that file (or untitled), as it
// was opened: undoing the step brings back the one before.
void BeginDocument(Document& document, std::string path, SceneLesson lesson = {}) {
    // The step ends here whoever held it; a holder that lets go later finds its bit clear, and its
    // EndEdit does nothing.
    document.holders = 0;
    // The caller has already called BeginEditStep and set the controls. The baseline is read from
    // the sliders, not from the file: a slider takes the nearest position, so the file's exact
    // value could differ from it and make a scene just opened look changed.
    EndEditStepAsNewDocument(document.history,
                             DocumentFile{std::move(path), 0, CurrentControls(), std::move(lesson)});
}

// The lesson card tells the document's lesson from now on: shown when asked
// and there is one, else put away.
void ShowLessonOf(const Document& document, bool show) {
    const SceneLesson& lesson = document.history.file.lesson;
    SetLessonCard(lesson.title, lesson.text, show && !lesson.title.empty());
}

// Works in three stages: text and controls are taken together under the lock, the file is written
// without it, since the read-only question may open a dialog, and the history is marked under the
// lock again. A failed write leaves the history unmarked, so the document still counts as changed.
bool SaveTo(Document& document, const std::string& path) {
    std::string text;
    SceneControls controls;
    {
        std::lock_guard lock(sceneLock);
        controls = CurrentControls();
        text = SceneFileTextNow(document);
    }
    std::string error;
    if (!WriteAskingAboutReadOnly(path, error, [&](const plat::ReplaceOptions& o, std::string& e) {
            return plat::WriteFileAtomically(path, text, e, o);
        })) {
        ShowFileNotice("Cannot save " + plat::FileNameOf(path) + ": " + error);
        return false;
    }
    {
        std::lock_guard lock(sceneLock);
        // These are the controls that went into the text, not those of this moment, so a slider
        // moved while the question was open still counts as a change.
        MarkSceneSaved(document.history, path, controls);
    }
    UpdateWindowTitle(document);
    NoteSceneFileUsed(path);
    return true;
}

// Asks about unsaved changes: true when the caller may go on and replace them.
bool ChangesMayGo(Document& document) {
    if (!DocumentChanged(document)) return true;
    switch (plat::AskSaveChanges(DocumentName(document))) {
        // SaveSceneCommand returns false when the user cancels the name dialog or the write fails,
        // so the unsaved scene is not replaced then.
        case plat::UnsavedAnswer::Save: return SaveSceneCommand(document, false);
        case plat::UnsavedAnswer::Discard: return true;
        case plat::UnsavedAnswer::Cancel: return false;
    }
    return false;
}

// A file opened as its own document, or a kept scene restored as an unsaved
// one; an example from the list opens as an untitled one, unchanged.
enum class OpenAs { File, UnsavedScene, Example };

// A file's content becomes the scene, as the document of path (untitled but
// for a file), with its lesson on the card.
void OpenContent(Document& document, SceneContent& content, std::string_view path, OpenAs as) {
    {
        std::lock_guard lock(sceneLock);
        // Must come before the content is applied, so that the step starts from the scene as it
        // was and undo can return to it.
        BeginEditStep(document.history);
        ApplySceneContent(content);
        // Before BeginDocument, which reads the sliders as the new document's baseline.
        if (content.controls) SetControls(*content.controls);
        BeginDocument(document, as == OpenAs::File ? std::string(path) : std::string(),
                      std::move(content.lesson));
        // After BeginDocument, which sets up the file record anew. With this state the restored
        // scene counts as unsaved, though nothing was edited since.
        if (as == OpenAs::UnsavedScene) document.history.file.savedState = kNeverSavedState;
        ShowLessonOf(document, as != OpenAs::UnsavedScene);
        interaction.fileNotice.clear();
    }
    UpdateWindowTitle(document);
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, nullptr);
}

// Reads and parses into local values first, so a file that is too large, unreadable or malformed
// leaves the present scene, history and title untouched and only shows a notice.
bool OpenPath(Document& document, std::string_view path, OpenAs as = OpenAs::File) {
    const std::string name = plat::FileNameOf(std::string(path));
    std::string text, error;
    SceneContent content;
    // The reading runs on the window's thread; an end signal stops it, and
    // the program then ends without a word about the file.
    if (!plat::ReadWholeFile(path, kMaxSceneFileBytes, text, error) ||
        !ParseSceneFile(text, kFileValueRanges, content, error, plat::EndSignalReceived)) {
        if (!plat::EndSignalReceived())
            ShowFileNotice((as == OpenAs::File ? "Cannot open " + name
                                               : std::string("Cannot restore the unsaved scene")) +
                           ": " + error);
        return false;
    }
    OpenContent(document, content, path, as);
    // Restored scenes stay out of the recent files and do not move the dialogs' folder.
    if (as == OpenAs::File) NoteSceneFileUsed(path);
    return true;
}

}  // namespace

// Only the first holder opens a step. A walk (2) joined by a drag (1) makes holders 3 within the
// same step, which EndEdit closes when the last bit goes.
void BeginEdit(Document& document, EditHolder holder) {
    if (document.holders == 0) BeginEditStep(document.history);
    document.holders |= static_cast<unsigned>(holder);
}

void EndEdit(Document& document, EditHolder holder) {
    const unsigned bit = static_cast<unsigned>(holder);
    // Letting go without holding is harmless, which matters after BeginDocument has cleared the
    // bits in the middle of a drag or walk.
    if ((document.holders & bit) == 0) return;
    document.holders &= ~bit;
    if (document.holders != 0) return;
    EndEditStep(document.history);
    UpdateWindowTitle(document);
}

bool EditHeld(const Document& document, EditHolder holder) {
    return (document.holders & static_cast<unsigned>(holder)) != 0;
}

void ResetSceneDocument(Document& document) {
    document = Document{};
    ClearEditHistory(document.history, DocumentFile{{}, 0, CurrentControls()});
}

bool DocumentChanged(const Document& document) {
    return SceneChangedSinceSaved(document.history, CurrentControls());
}

std::string DocumentTitle(const Document& document) {
    const bool changed = DocumentChanged(document);
    // An untitled scene gets the plain title only while unchanged; once changed it is called
    // "Untitled" and carries the mark.
    if (PathOf(document).empty() && !changed) return std::string(kMainWindowTitle);
    return DocumentName(document) + (changed ? " \u2022" : "") + " \u2014 " +
           std::string(kMainWindowTitle);
}

void UpdateWindowTitle(const Document& document) {
    if (mainWindow == nullptr || !plat::IsWindow(mainWindow)) return;
    const std::string title = DocumentTitle(document);
    // The text is set only when it differs, so this can be called after every edit step.
    if (plat::GetWindowText(mainWindow) != title) plat::SetWindowText(mainWindow, title);
}

void OpenSceneCommand(Document& document) {
    // Held edits end before the question, so that a drag still under way is counted among the
    // changes asked about.
    SettleHeldEdits(document);
    if (!ChangesMayGo(document)) return;
    const auto path = plat::AskOpenPath("Open scene", kSceneFilter);
    if (path) OpenPath(document, *path);
}

void OpenDroppedItems(Document& document, std::string_view firstPath, int count,
                      plat::DropKind kind) {
    switch (kind) {
        case plat::DropKind::File: break;
        case plat::DropKind::Text:
            ShowFileNotice("Cannot open dropped text: drop a file instead");
            return;
        case plat::DropKind::NotLocal:
            ShowFileNotice("Cannot open what was dropped: only files on this computer open");
            return;
        case plat::DropKind::BadAddress:
            ShowFileNotice("Cannot open what was dropped: its address names no file");
            return;
    }
    SettleHeldEdits(document);
    // Stops on a cancelled question or a failed open, whose own notice must stay, and when there
    // is no other item to mention.
    if (!ChangesMayGo(document) || !OpenPath(document, firstPath) || count < 2) return;
    const int others = count - 1;
    // Shown after OpenPath, as a successful open clears the notice. A count of 3 gives "2 other
    // dropped files were not opened", a count of 2 "1 other dropped file was not opened".
    ShowFileNotice("Opened " + plat::FileNameOf(std::string(firstPath)) + "; " +
                   std::to_string(others) + (others == 1 ? " other dropped file was" : " other dropped files were") +
                   " not opened");
}

bool SaveSceneCommand(Document& document, bool askForName) {
    SettleHeldEdits(document);
    std::string path = PathOf(document);
    // A document that has a path is saved there without a dialog, unless a name is asked for; the
    // present path is then the proposal.
    if (askForName || path.empty()) {
        const std::string proposed =
            path.empty() ? "Untitled." + std::string(kSceneFileExtension) : path;
        const auto chosen = plat::AskSavePath(askForName ? "Save scene as" : "Save scene",
                                              kSceneFilter, proposed);
        // Cancelling returns false, which callers such as ChangesMayGo take as leave not given.
        if (!chosen) return false;
        path = *chosen;
    }
    return SaveTo(document, path);
}

void LoadBuiltInSceneCommand(Document& document, void (*load)()) {
    SettleHeldEdits(document);
    if (!ChangesMayGo(document)) return;
    {
        std::lock_guard lock(sceneLock);
        // Opened before load changes the scene, so that undo returns to the scene and document
        // before it. load runs with sceneLock held.
        BeginEditStep(document.history);
        load();
        // A built-in scene is a new, untitled scene: saving it asks for a name.
        BeginDocument(document, {});
        ShowLessonOf(document, false);
    }
    UpdateWindowTitle(document);
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, nullptr);
}

void UndoCommand(Document& document) {
    std::lock_guard lock(sceneLock);
    // No undo while a drag, walk or command holds the step open: the history would move under an
    // unfinished edit.
    if (document.holders != 0 || !UndoEdit(document.history)) return;
    // The step may have crossed into another document, so the card takes that one's lesson. It
    // stays open only if it was open and that document has a lesson.
    ShowLessonOf(document, LessonCardShown());
    UpdateWindowTitle(document);
    plat::InvalidateRect(mainWindow, nullptr);
}

void RedoCommand(Document& document) {
    std::lock_guard lock(sceneLock);
    if (document.holders != 0 || !RedoEdit(document.history)) return;
    ShowLessonOf(document, LessonCardShown());
    UpdateWindowTitle(document);
    plat::InvalidateRect(mainWindow, nullptr);
}

void OpenStartFile(Document& document, std::string_view path) {
    // When the open fails, its notice is shown and the document stays as it was.
    if (!OpenPath(document, path)) return;
    std::lock_guard lock(sceneLock);
    ClearEditHistory(document.history, DocumentFile{std::string(path), 0, CurrentControls()});
}

std::vector<std::string> ExampleTitles() {
    std::vector<std::string> titles;
    for (const ExampleSceneFile& file : ExampleSceneFiles()) {
        SceneContent content;
        std::string error;
        // An example that does not parse is listed by its file name instead of being left out, so
        // positions in the list still match ExampleSceneFiles.
        titles.push_back(ParseSceneFile(file.text, kFileValueRanges, content, error) ? content.lesson.title
                                                                                    : std::string(file.name));
    }
    return titles;
}

void OpenExampleCommand(Document& document, std::string_view text) {
    SettleHeldEdits(document);
    if (!ChangesMayGo(document)) return;
    SceneContent content;
    std::string error;
    // Built in and read by the tests: a fault here is the build's.
    if (!ParseSceneFile(text, kFileValueRanges, content, error)) {
        ShowFileNotice("Cannot open the example: " + error);
        return;
    }
    // The empty path makes the document untitled, so a first save asks for a name.
    OpenContent(document, content, {}, OpenAs::Example);
}

void ToggleLessonCard(const Document& document) {
    std::lock_guard lock(sceneLock);
    // With no lesson open, the card says where the lessons are.
    const SceneLesson& lesson = document.history.file.lesson;
    // Calls SetLessonCard directly, since ShowLessonOf would keep the card hidden for an empty
    // title.
    SetLessonCard(lesson.title, lesson.text, !LessonCardShown());
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, nullptr);
}

std::string SceneFileTextNow(const Document& document) {
    SceneContent content = CaptureSceneContent();
    // Controls and lesson are filled in here from the sliders and the document's file record, so
    // that a save keeps the lesson the scene was opened with.
    content.controls = CurrentControls();
    content.lesson = document.history.file.lesson;
    return FormatSceneFile(content);
}

bool RestoreUnsavedScene(Document& document, const std::string& path) {
    // No question about unsaved changes is asked here; the scene replaced can be reached by undo.
    SettleHeldEdits(document);
    return OpenPath(document, path, OpenAs::UnsavedScene);
}

bool MayCloseDocument(Document& document) {
    // Ends a drag or walk first, so that its edit is part of what the question covers and of what
    // a save writes.
    SettleHeldEdits(document);
    return ChangesMayGo(document);
}
