#include "app/scene_document.h"

#include <mutex>

#include "app/main_window.h"
#include "app/read_only_files.h"
#include "app/recent_files.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "platform/controls.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/window.h"
#include "simulation/edit_history.h"
#include "simulation/scene_file.h"

namespace {

struct Document {
    std::string path;  // empty: untitled
    unsigned holders = 0;
};

Document document;

const plat::FileFilter kSceneFilter{"Ondrel scene", std::string(kSceneFileExtension)};

constexpr SceneValueRanges kFileValueRanges{kThicknessRange.lo, kThicknessRange.hi,
                                            kFrequencyRange.lo, kFrequencyRange.hi,
                                            kAmplitudeRange.lo, kAmplitudeRange.hi};

// A file's name may hold anything: control characters are shown as '?' in
// the title and the notices, each of which is one line.
std::string Printable(std::string_view text) {
    std::string line;
    for (const char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return line;
}

std::string DocumentName() {
    return document.path.empty() ? "Untitled" : Printable(plat::FileNameOf(document.path));
}

void ShowFileNotice(const std::string& text) {
    interaction.fileNotice = Printable(text);
    interaction.fileNoticeMs = plat::TickCount();
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, &canvasRect);
}

SceneControls CurrentControls() {
    return {SliderHundredths(controlPanel.temperatureSlider),
            SliderHundredths(controlPanel.humiditySlider),
            SliderHundredths(controlPanel.boostSlider),
            SliderHundredths(controlPanel.volumeSlider)};
}

void SetControls(const SceneControls& c) {
    SetSliderHundredths(controlPanel.temperatureSlider, c.temperature);
    SetSliderHundredths(controlPanel.humiditySlider, c.humidity);
    SetSliderHundredths(controlPanel.boostSlider, c.speedBoost);
    SetSliderHundredths(controlPanel.volumeSlider, c.volume);
}

// A drag or a walk that a dialog would interrupt ends here, as it stands: the
// release that would end it goes to the dialog.
void SettleHeldEdits() {
    std::lock_guard lock(sceneLock);
    if (EditHeld(EditHolder::Drag)) {
        interaction.buttonDown = false;
        interaction.dragInCanvas = false;
        EndEdit(EditHolder::Drag);
    }
    if (EditHeld(EditHolder::Walk)) EndEdit(EditHolder::Walk);
}

bool SaveTo(const std::string& path) {
    std::string text;
    {
        std::lock_guard lock(sceneLock);
        SceneContent content = CaptureSceneContent();
        content.controls = CurrentControls();
        text = FormatSceneFile(content);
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
        document.path = path;
        MarkSceneSaved();
    }
    UpdateWindowTitle();
    NoteSceneFileUsed(path);
    return true;
}

// Asks about unsaved changes: true when the caller may go on and replace them.
bool ChangesMayGo() {
    if (!DocumentChanged()) return true;
    switch (plat::AskSaveChanges(DocumentName())) {
        case plat::UnsavedAnswer::Save: return SaveSceneCommand(false);
        case plat::UnsavedAnswer::Discard: return true;
        case plat::UnsavedAnswer::Cancel: return false;
    }
    return false;
}

bool OpenPath(std::string_view path) {
    const std::string name = plat::FileNameOf(std::string(path));
    std::string text, error;
    SceneContent content;
    // The reading runs on the window's thread; an end signal stops it, and
    // the program then ends without a word about the file.
    if (!plat::ReadWholeFile(path, kMaxSceneFileBytes, text, error) ||
        !ParseSceneFile(text, kFileValueRanges, content, error, plat::EndSignalReceived)) {
        if (!plat::EndSignalReceived()) ShowFileNotice("Cannot open " + name + ": " + error);
        return false;
    }
    {
        std::lock_guard lock(sceneLock);
        RecordEdit([&] { ApplySceneContent(content); });
        if (content.controls) SetControls(*content.controls);
        document.path = std::string(path);
        MarkSceneSaved();
        interaction.fileNotice.clear();
    }
    UpdateWindowTitle();
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, nullptr);
    NoteSceneFileUsed(path);
    return true;
}

}  // namespace

void BeginEdit(EditHolder holder) {
    if (document.holders == 0) BeginEditStep();
    document.holders |= static_cast<unsigned>(holder);
}

void EndEdit(EditHolder holder) {
    const unsigned bit = static_cast<unsigned>(holder);
    if ((document.holders & bit) == 0) return;
    document.holders &= ~bit;
    if (document.holders != 0) return;
    EndEditStep();
    UpdateWindowTitle();
}

bool EditHeld(EditHolder holder) { return (document.holders & static_cast<unsigned>(holder)) != 0; }

void ResetSceneDocument() {
    document = Document{};
    ClearEditHistory();
}

bool DocumentChanged() { return SceneChangedSinceSaved(); }

std::string DocumentTitle() {
    const bool changed = DocumentChanged();
    if (document.path.empty() && !changed) return std::string(kMainWindowTitle);
    return DocumentName() + (changed ? " \u2022" : "") + " \u2014 " + std::string(kMainWindowTitle);
}

void UpdateWindowTitle() {
    if (mainWindow == nullptr || !plat::IsWindow(mainWindow)) return;
    const std::string title = DocumentTitle();
    if (plat::GetWindowText(mainWindow) != title) plat::SetWindowText(mainWindow, title);
}

void OpenSceneCommand() {
    SettleHeldEdits();
    if (!ChangesMayGo()) return;
    const auto path = plat::AskOpenPath("Open scene", kSceneFilter);
    if (path) OpenPath(*path);
}

void OpenDroppedItems(std::string_view firstPath, int count, plat::DropKind kind) {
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
    SettleHeldEdits();
    if (!ChangesMayGo() || !OpenPath(firstPath) || count < 2) return;
    const int others = count - 1;
    ShowFileNotice("Opened " + plat::FileNameOf(std::string(firstPath)) + "; " +
                   std::to_string(others) + (others == 1 ? " other dropped file was" : " other dropped files were") +
                   " not opened");
}

bool SaveSceneCommand(bool askForName) {
    SettleHeldEdits();
    std::string path = document.path;
    if (askForName || path.empty()) {
        const std::string proposed = document.path.empty()
                                         ? "Untitled." + std::string(kSceneFileExtension)
                                         : document.path;
        const auto chosen = plat::AskSavePath(askForName ? "Save scene as" : "Save scene",
                                              kSceneFilter, proposed);
        if (!chosen) return false;
        path = *chosen;
    }
    return SaveTo(path);
}

void LoadBuiltInSceneCommand(void (*load)()) {
    SettleHeldEdits();
    if (!ChangesMayGo()) return;
    {
        std::lock_guard lock(sceneLock);
        RecordEdit(load);
        // A built-in scene is a new, untitled scene: saving it asks for a name.
        document.path.clear();
        MarkSceneSaved();
    }
    UpdateWindowTitle();
    if (mainWindow != nullptr) plat::InvalidateRect(mainWindow, nullptr);
}

void UndoCommand() {
    std::lock_guard lock(sceneLock);
    if (document.holders != 0 || !UndoEdit()) return;
    UpdateWindowTitle();
    plat::InvalidateRect(mainWindow, nullptr);
}

void RedoCommand() {
    std::lock_guard lock(sceneLock);
    if (document.holders != 0 || !RedoEdit()) return;
    UpdateWindowTitle();
    plat::InvalidateRect(mainWindow, nullptr);
}

void OpenStartFile(std::string_view path) {
    if (!OpenPath(path)) return;
    std::lock_guard lock(sceneLock);
    ClearEditHistory();
    MarkSceneSaved();
}

bool MayCloseDocument() {
    SettleHeldEdits();
    return ChangesMayGo();
}
