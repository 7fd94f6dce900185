/*
 * Runs recording and image saving from the user's command to the message that tells how it went. A
 * recording is stopped by ToggleRecording, by WatchRecording when it ended by itself, or by
 * FinishRecordingAtClose; the first two pass the result to ReportStopped, the last reports
 * nothing. Both picture commands go through SaveImage. Failures become a canvas notice through
 * Fail, and successes a status bar message.
 */
#include "app/output_commands.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "app/key_filters.h"
#include "app/read_only_files.h"
#include "audio/recording.h"
#include "display/control_panel.h"
#include "display/image_export.h"
#include "display/layout.h"
#include "display/output_status.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/menu.h"

namespace {

// How long closing the window waits for the file's last blocks.
constexpr std::chrono::milliseconds kCloseWriterPatience{400};

const plat::FileFilter kWavFilter{"WAV audio", "wav"};
const plat::FileFilter kPngFilter{"PNG image", "png"};

// "ondrel-20261230-141502.wav": a name that does not take an earlier one's.
std::string DefaultFileName(const char* extension) {
    const std::time_t now = std::time(nullptr);
    // Stays empty when the local time cannot be had, which makes the name plain "ondrel.wav" or
    // "ondrel.png".
    char stamp[32] = "";
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", local);
    }
    return std::string("ondrel") + stamp + "." + extension;
}

void ShowRecordingState(plat::Window window) {
    // The caption is read from RecordingActive(), so this must run after the start or the stop.
    // The status bar is repainted even when the button does not exist.
    if (plat::Window button = plat::GetDlgItem(window, IDC_RECORD)) {
        plat::SetWindowText(button, RecordingActive() ? "Stop" : "Record");
    }
    plat::InvalidateRect(window, &statusRect);
}

// A notice on the canvas, which is repainted at once.
void Fail(plat::Window window, std::string text) {
    ShowOutputFailure(std::move(text));
    plat::InvalidateRect(window, &canvasRect);
}

void ReportStopped(plat::Window window, const RecordingResult& result) {
    const std::string name = plat::FileNameOf(result.path);
    const std::string kept = " (" + LengthText(result.framesInFile) + " kept)";
    // The order of these tests matters. A disk that does not answer comes first because its length
    // cannot be quoted; a result that is not ok comes before FileFull, so a failed write at the
    // size limit is told with its error and not as a full file.
    if (result.end == RecordingEnd::DiskNotAnswering) {  // how much is kept is not known yet
        Fail(window, "Recording to " + name + " stopped: " + result.error);
    } else if (!result.ok) {
        Fail(window, "Recording to " + name + " stopped: " + result.error + kept);
    } else if (result.end == RecordingEnd::FileFull) {
        Fail(window, "Recording to " + name + " stopped: a WAV file holds no more" + kept);
    } else {
        ShowSavedMessage("Saved " + name + " (" + LengthText(result.framesInFile) + ")");
    }
    ShowRecordingState(window);
}

void SaveImage(plat::Window window, bool wholeWindow) {
    // The picture is taken when asked for, not after the dialog.
    const plat::Surface image = wholeWindow ? CaptureWindowImage(window) : CaptureCanvasImage(window);
    const std::optional<std::string> path = plat::AskSavePath(
        wholeWindow ? "Save image with the panel" : "Save image", kPngFilter, DefaultFileName("png"));
    if (!path) return;
    std::string error;
    const std::string name = plat::FileNameOf(*path);
    // The options come in through the lambda's parameter, so what is decided about a read-only
    // file reaches the PNG writer. The picture captured above is what gets written, however long
    // the dialog was open.
    if (WriteAskingAboutReadOnly(*path, error, [&](const plat::ReplaceOptions& o, std::string& e) {
            return WritePngFile(*path, image, e, o);
        })) {
        ShowSavedMessage("Saved " + name);
        plat::InvalidateRect(window, &statusRect);
    } else {
        Fail(window, "Cannot save " + name + ": " + error);
    }
}

void OfferImageChoice(plat::Window window, plat::Point screenPoint) {
    plat::Menu menu = plat::CreatePopupMenu();
    if (menu == nullptr) return;
    plat::AppendMenuItem(menu, IDC_SAVE_IMAGE, "Save image");
    plat::AppendMenuItem(menu, IDM_SAVE_WINDOW_IMAGE, "Save image with the panel");
    const int chosen = plat::TrackPopupMenu(menu, screenPoint, window);
    // The menu is destroyed before the choice is acted on, as saving opens a dialog of its own. A
    // result that matches neither id saves nothing.
    plat::DestroyMenu(menu);
    if (chosen == IDC_SAVE_IMAGE) SaveCanvasImage(window);
    if (chosen == IDM_SAVE_WINDOW_IMAGE) SaveWindowImage(window);
}

std::intptr_t SaveImageButtonProc(plat::Window w, const plat::Message& m) {
    if (m.kind == plat::MsgKind::RightDown) {
        // w is the button, but the save commands capture and invalidate the main window, so the
        // top-level window is passed on. The click's point is relative to the button and has to
        // become a screen point for the menu.
        OfferImageChoice(plat::GetTopLevel(w), plat::ClientToScreen(w, m.point));
        return 0;
    }
    // Other messages go on to the procedure behind this filter; without this the button would no
    // longer paint or react to a left click.
    return CallBehindFilter(SaveImageButtonProc, w, m);
}

}  // namespace

void ToggleRecording(plat::Window window) {
    if (RecordingActive()) {
        ReportStopped(window, StopRecording());
        return;
    }
    const std::optional<std::string> path =
        plat::AskSavePath("Record to a WAV file", kWavFilter, DefaultFileName("wav"));
    if (!path) return;
    std::string error;
    const bool started =
        WriteAskingAboutReadOnly(*path, error, [&](const plat::ReplaceOptions& o, std::string& e) {
            RecordingOptions recording;
            // Only the read-only answer is carried over; the other recording options keep their
            // defaults.
            recording.replaceReadOnly = o.replaceReadOnly;
            return StartRecording(*path, e, recording);
        });
    // On failure the button's caption is left alone, since no recording began and it still reads
    // "Record".
    if (!started) {
        Fail(window, "Cannot record to " + plat::FileNameOf(*path) + ": " + error);
        return;
    }
    ShowRecordingState(window);
}

void SaveCanvasImage(plat::Window window) { SaveImage(window, false); }
void SaveWindowImage(plat::Window window) { SaveImage(window, true); }

void OfferImageChoiceOnRightClick(plat::Window saveImageButton) {
    if (saveImageButton == nullptr) return;
    PutFilterInFront(saveImageButton, SaveImageButtonProc);
}

void WatchRecording(plat::Window window) {
    // StopRecording is called although the recording has already ended, because it supplies the
    // result that ReportStopped needs.
    if (RecordingEndedBySelf() != RecordingEnd::None) ReportStopped(window, StopRecording());
}

bool FinishRecordingAtClose() {
    if (RecordingActive()) StopRecording(kCloseWriterPatience);
    // Asked even when no recording was active, so a writer still running after an earlier stop
    // also gives false.
    return !RecordingWriterRunning();
}

// Letters are compared as capitals. Shift matters for each of them: Ctrl+Shift+R and Ctrl+P
// without Shift both give 0.
int OutputCommandForKey(int key, bool ctrl, bool shift) {
    if (!ctrl) return 0;
    if (key == 'R' && !shift) return IDC_RECORD;
    if (key == 'E') return shift ? IDM_SAVE_WINDOW_IMAGE : IDC_SAVE_IMAGE;
    if (key == 'P' && shift) return IDC_EXPORT_PROBES;
    return 0;
}
