#include "app/main_window.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/canvas_keys.h"
#include "app/canvas_mouse.h"
#include "app/control_panel.h"
#include "app/field_keys.h"
#include "app/measure_commands.h"
#include "app/measure_tools.h"
#include "app/output_commands.h"
#include "app/output_device_controls.h"
#include "app/recent_files.h"
#include "app/scene_document.h"
#include "app/unsaved_scene.h"
#include "app/settings_store.h"
#include "app/slider_tips.h"
#include "app/value_entry.h"
#include "app/state.h"
#include "audio/output_levels.h"
#include "audio/snapshot.h"
#include "audio/stream.h"
#include "display/access_tree.h"
#include "display/control_panel.h"
#include "display/frame.h"
#include "display/heatmap.h"
#include "display/legend.h"
#include "display/lesson_card.h"
#include "display/layout.h"
#include "display/listener_plot.h"
#include "display/panel_layout.h"
#include "display/probe_plot.h"
#include "display/side_panel.h"
#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "simulation/example_scenes.h"
#include "simulation/run_state.h"
#include "simulation/scenes.h"
#include "simulation/solver.h"

namespace {

std::thread& audioThread = appState.audioThread;
bool& audioThreadStopped = appState.audioThreadStopped;

// A library may end the process with exit() while the audio thread runs (the X
// library does, with code 1, when the display connection is lost or the window
// is destroyed under it). The thread object would then be destroyed still
// joinable, which aborts, so the thread is stopped and joined first. A thread
// hung in its device may hold a stream that the rest of exit() would flush
// (the sound server's pipe, a file the device writes), so then the process
// ends at once, as a failure. After a normal close it has been joined already.
void StopAudioAtExit() {
    if (!audioThread.joinable()) return;
    if (audioThread.get_id() == std::this_thread::get_id()) {
        audioThread.detach();  // joining itself is impossible
        return;
    }
    if (StopAudio(audioThread)) return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

// False when the window cannot be used: without its fonts it would show no
// text at all, so the program does not start.
bool OnCreate(plat::Window window) {
    mainWindow = window;
    statusTickCount = 0;
    // The controls are made at their places for the size the window opens at.
    panelLayout = ComputePanelLayout(plat::GetClientRect(window).Height());
    CreateControlPanel(mainWindow);
    if (!controlPanel.largeFont || !controlPanel.mediumFont || !controlPanel.smallFont) {
        plat::RefuseWindowCreation(std::string("no font can be opened (looked for ") +
                                   std::string(plat::kUiFontFamilies) + ")");
        return false;
    }
    BuildWaveTable();
    LoadDemoScene();
    plat::SetTimer(window, kTimerId, kTimerIntervalMs);
    plat::SetFocus(window);
    plat::access::Start(AccessTreeSource());
    return true;
}

void OnDestroy(plat::Window window) {
    // The window leaves the screen at once. The audio thread is waited for
    // while it is hidden, so that its device is closed before the window
    // system's connection goes; a device that hangs is left to itself after a
    // short while, and the program ends without it.
    WriteSettingsNow();  // where the window was, before it goes
    plat::ShowWindow(window, false);
    plat::access::Stop();
    FinishAudioThread();
    FinishRecordingAtClose();  // after the audio thread, so its last blocks are in
    DeletePanelFonts(controlPanel);
    plat::KillTimer(window, kTimerId);
    plat::PostQuitMessage(0);
}

// The Pause button reads "Resume" while the field is held; the status bar says so.
void ShowPaused(plat::Window window, bool paused) {
    fieldPaused = paused;
    plat::SetWindowText(plat::GetDlgItem(window, IDC_PAUSE), paused ? "Resume" : "Pause");
    plat::InvalidateRect(window, &statusRect);
}

bool AnyListenerKeyHeld() {
    return plat::IsKeyHeld('W') || plat::IsKeyHeld('A') || plat::IsKeyHeld('S') ||
           plat::IsKeyHeld('D');
}

enum class TickKind { Timer, Step };

// A timer tick, which leaves the field as it is while paused, or the one tick
// of Step, which advances it and then holds it. The plot takes in what the
// audio thread has played meanwhile and repaints its own box.
void OnTick(plat::Window window, TickKind kind) {
    std::lock_guard lock(sceneLock);
    TickInputs inputs{};
    inputs.temperature = SliderValue(controlPanel.temperatureSlider, kTemperatureRange);
    inputs.humidity = SliderValue(controlPanel.humiditySlider, kHumidityRange);
    inputs.speedBoost = SliderValue(controlPanel.boostSlider, kBoostRange);
    inputs.volume = SliderValue(controlPanel.volumeSlider, kVolumeRange);
    inputs.listenerStep = HeldKeyStep();
    inputs.hearing = SelectedHearing();
    // A walk of the listener is one edit step, from the first key down to the
    // last key up, whichever window had the keys.
    if (inputs.listenerStep.dx != 0 || inputs.listenerStep.dy != 0)
        BeginEdit(appState.document, EditHolder::Walk);
    else if (!AnyListenerKeyHeld())
        EndEdit(appState.document, EditHolder::Walk);
    inputs.advanceField = kind == TickKind::Step || !fieldPaused;
    // The legend's scale follows the atmosphere the tick takes from the sliders.
    const bool sameAir = scene.temperature == inputs.temperature && scene.humidity == inputs.humidity &&
                         scene.speedBoost == inputs.speedBoost;
    SimulationTick(inputs);
    if (!sameAir) {
        const plat::Rect legend = LegendArea();
        plat::InvalidateRect(window, &legend);
    }
    ShowHintAfterRest();
    UpdateSliderTip();  // a drag or a key may have ended since the last event
    if (kind == TickKind::Step && !fieldPaused) ShowPaused(window, true);
    UpdateListenerTrace(listenerTrace, outputLevels);
    FollowOutputDevices();
    RefreshMeterTip(window);
    WriteSettingsWhenDue(plat::TickCount());
    plat::InvalidateRect(window, &canvasRect);
    const plat::Rect plot = ListenerPlotArea(plat::GetClientRect(window));
    if (!plot.Empty()) plat::InvalidateRect(window, &plot);
    const plat::Rect probes = ProbePlotArea(plat::GetClientRect(window));
    if (!probes.Empty()) plat::InvalidateRect(window, &probes);
    if (++statusTickCount >= kStatusRefreshTicks) {
        statusTickCount = 0;
        plat::InvalidateRect(window, &statusRect);
    }
}

// Pause, Step and Silence, from their buttons or their keys.
void OnFieldCommand(plat::Window window, int id) {
    if (id == IDC_STEP) {
        OnTick(window, TickKind::Step);
        return;
    }
    std::lock_guard lock(sceneLock);
    if (id == IDC_PAUSE) {
        ShowPaused(window, !fieldPaused);
    } else if (id == IDC_CLAP) {
        ClapCommand(window);
    } else if (id == IDC_SILENCE) {
        SilenceField();
        // Shown at once, not at the next tick.
        RenderHeatmap();
        plat::InvalidateRect(window, &canvasRect);
    }
}

int FieldCommandForKey(int key) {
    switch (key) {
        case kPauseKey: return IDC_PAUSE;
        case kStepKey: return IDC_STEP;
        case kSilenceKey: return IDC_SILENCE;
        default: return 0;
    }
}

void OnOutputCommand(plat::Window window, int id) {
    switch (id) {
        case IDC_RECORD: ToggleRecording(window); break;
        case IDC_SAVE_IMAGE: SaveCanvasImage(window); break;
        case IDM_SAVE_WINDOW_IMAGE: SaveWindowImage(window); break;
        case IDC_EXPORT_PROBES: ExportProbesCommand(window); break;
        default: break;
    }
}

// The View list: the canvas and its legend show the field the new way at once.
void OnViewChosen(plat::Window window) {
    const int at = plat::ComboGetSelection(controlPanel.viewCombo);
    if (at < 0 || at >= kHeatmapViewCount) return;
    std::lock_guard lock(sceneLock);
    SetHeatmapView(static_cast<HeatmapView>(at));
    plat::InvalidateRect(window, nullptr);
    NoteSettingsChanged();
}

// A choice in the Examples list opens that lesson; the list goes back to
// "Examples", so that choosing the same one again opens it again.
void OnExampleChosen() {
    const int at = plat::ComboGetSelection(controlPanel.examplesCombo);
    plat::ComboSetSelection(controlPanel.examplesCombo, -1);
    const auto files = ExampleSceneFiles();
    if (at < 0 || at >= int(files.size())) return;
    OpenExampleCommand(appState.document, files[std::size_t(at)].text);
}

std::intptr_t OnCommand(plat::Window window, const plat::Message& m) {
    if (m.id == IDC_EXAMPLES) {
        // Without sceneLock: it may ask about unsaved changes.
        if (m.code == plat::kNotifySelChange) OnExampleChosen();
        return 0;
    }
    if (m.id == IDC_VIEW) {
        if (m.code == plat::kNotifySelChange) OnViewChosen(window);
        return 0;
    }
    if (m.id == IDC_VALUE_ENTRY) {
        OnValueEntryCommand(m.code);
        return 0;
    }
    if (m.code != 0 && OnOutputDeviceNotification(m.id, m.code)) {
        if (m.code == plat::kNotifySelChange) plat::InvalidateRect(window, nullptr);
        return 0;
    }
    if (m.code != 0) {
        // The Hear list is kept with the settings and in scene files; the next
        // tick hears the new way.
        if (m.id == IDC_HEAR && m.code == plat::kNotifySelChange) {
            NoteSettingsChanged();
            UpdateWindowTitle(appState.document);
        }
        if (m.code == plat::kNotifySelChange) plat::InvalidateRect(window, nullptr);
        if (m.code == plat::kNotifyActivated) OpenValueEntry(m.source);
        return 0;
    }
    if (m.id == IDC_MUTE) {
        // An automatic check box: its state is already the one after the click.
        muted.store(plat::GetCheck(controlPanel.muteCheckBox));
        NoteSettingsChanged();
        plat::InvalidateRect(window, &statusRect);
        return 0;
    }
    if (m.id == IDC_PAUSE || m.id == IDC_STEP || m.id == IDC_SILENCE || m.id == IDC_CLAP) {
        OnFieldCommand(window, m.id);
        return 0;
    }
    if (m.id == IDC_RECORD || m.id == IDC_SAVE_IMAGE || m.id == IDM_SAVE_WINDOW_IMAGE ||
        m.id == IDC_EXPORT_PROBES) {
        // Without sceneLock: the dialog's loop goes on ticking and painting.
        OnOutputCommand(window, m.id);
        return 0;
    }
    // The files and the built-in scenes may ask (about unsaved changes, for a
    // name), so no lock is held here.
    switch (m.id) {
        case IDC_FILE_OPEN: OpenSceneCommand(appState.document); break;
        case IDC_FILE_SAVE: SaveSceneCommand(appState.document, false); break;
        case IDC_FILE_SAVE_AS: SaveSceneCommand(appState.document, true); break;
        case IDC_CLEAR: LoadBuiltInSceneCommand(appState.document, ClearScene); break;
        case IDC_SCENE_OPEN: LoadBuiltInSceneCommand(appState.document, LoadOpenScene); break;
        case IDC_SCENE_ROOM: LoadBuiltInSceneCommand(appState.document, LoadRoomScene); break;
        case IDC_SCENE_CORRIDOR: LoadBuiltInSceneCommand(appState.document, LoadCorridorScene); break;
        case IDC_SCENE_DEMO: LoadBuiltInSceneCommand(appState.document, LoadDemoScene); break;
        default: return plat::DefWindowProc(window, m);
    }
    plat::InvalidateRect(window, nullptr);
    return 0;
}

// Ctrl+O, Ctrl+Shift+O (the recent files), Ctrl+S, Ctrl+Shift+S, Ctrl+Z, Ctrl+Y
// and Ctrl+Shift+Z. True when the
// key was one of them.
bool OnDocumentShortcut(const plat::Message& m) {
    if (!IsDocumentShortcut(m)) return false;
    if (m.repeat && (m.key == 'O' || m.key == 'S')) return true;  // one dialog per press
    switch (m.key) {
        case 'O':
            if (m.shift) OfferRecentFiles(mainWindow);
            else OpenSceneCommand(appState.document);
            break;
        case 'S': SaveSceneCommand(appState.document, m.shift); break;
        case 'Z':
            if (m.shift) RedoCommand(appState.document);
            else UndoCommand(appState.document);
            break;
        case 'Y': RedoCommand(appState.document); break;
        default: break;
    }
    return true;
}

bool IsListenerKey(int key) { return key == 'A' || key == 'D' || key == 'S' || key == 'W'; }

}  // namespace

ListenerStep ListenerKeyStep(int key) {
    switch (key) {
        case 'W': return {0, -1};
        case 'S': return {0, 1};
        case 'A': return {-1, 0};
        case 'D': return {1, 0};
        default: return {0, 0};
    }
}

void NoteListenerKeyPressed(int key) {
    for (ListenerKeyPress& k : listenerKeyPresses)
        if (k.key == key) k.pressedMs = plat::TickCount();
}

ListenerStep HeldKeyStep() {
    // With Control held the letters are shortcuts (Ctrl+S saves), not steps;
    // in a box being typed in they are text.
    if (plat::IsKeyHeld(plat::key::Control)) return {0, 0};
    if (plat::GetClassName(plat::GetFocus()) == plat::kEditClass) return {0, 0};
    // A key counts once it has been held past the repeat delay; one pressed
    // while the window did not hear it counts at once.
    ListenerStep step{0, 0};
    for (const ListenerKeyPress& k : listenerKeyPresses) {
        if (!plat::IsKeyHeld(k.key) || plat::TickCount() - k.pressedMs < kListenerRepeatDelayMs) continue;
        const ListenerStep one = ListenerKeyStep(k.key);
        step.dx += one.dx;
        step.dy += one.dy;
    }
    return step;
}

std::intptr_t MainWndProc(plat::Window window, const plat::Message& m) {
    using plat::MsgKind;
    switch (m.kind) {
        case MsgKind::Create:
            return OnCreate(window) ? 0 : -1;
        case MsgKind::Destroy:
            OnDestroy(window);
            return 0;
        case MsgKind::Size: {
            const plat::Rect client = plat::GetClientRect(window);
            LayoutWindow(client.Width(), client.Height());
            PlacePanelControls();
            NoteSettingsChanged();
            plat::InvalidateRect(window, nullptr);
            return 0;
        }
        case MsgKind::Paint:
            PaintFrame(window);
            return 0;
        case MsgKind::EraseBackground:
            return 1;  // the frame covers the whole client area
        case MsgKind::KeyDown:
            if (OnDocumentShortcut(m)) return 0;
            if (const int command = OutputCommandForKey(m.key, m.ctrl, m.shift)) {
                if (!m.repeat) OnOutputCommand(window, command);
                return 0;
            }
            if (IsFieldKey(m.key)) {
                // Held, Pause would flip with every repeat; Step goes on stepping.
                if (!(m.repeat && m.key == kPauseKey)) OnFieldCommand(window, FieldCommandForKey(m.key));
                return 0;
            }
            if (IsClapKey(m)) {
                if (!m.repeat) OnFieldCommand(window, IDC_CLAP);
                return 0;
            }
            if (m.key == kLessonKey) {
                if (!m.repeat) ToggleLessonCard(appState.document);
                return 0;
            }
            if (m.key == plat::key::Escape) {
                std::lock_guard lock(sceneLock);
                if (CancelDrag()) return 0;
            }
            if (OnCanvasKey(window, m)) return 0;
            if (m.key == plat::key::Escape) {
                std::lock_guard lock(sceneLock);
                if (ClearRuler()) {
                    plat::InvalidateRect(window, &canvasRect);
                    return 0;
                }
            }
            if (m.key == plat::key::Escape && LessonCardShown()) {
                // Nothing else to cancel: it puts the lesson card away.
                std::lock_guard lock(sceneLock);
                const plat::Rect card = LessonCardArea();
                HideLessonCard();
                plat::InvalidateRect(window, &card);
                return 0;
            }
            if (!IsListenerKey(m.key) || m.ctrl) return plat::DefWindowProc(window, m);
            // The press moves one cell at once, however short the tap; a key
            // held past the repeat delay walks on at the ticks, so its repeats
            // would only add extra steps.
            if (m.repeat) return 0;
            {
                std::lock_guard lock(sceneLock);
                NoteListenerKeyPressed(m.key);
                BeginEdit(appState.document, EditHolder::Walk);
                const ListenerStep step = ListenerKeyStep(m.key);
                MoveListener(step.dx, step.dy);
                plat::InvalidateRect(window, &canvasRect);
            }
            return 0;
        case MsgKind::Command:
            return OnCommand(window, m);
        case MsgKind::SetFocus:
        case MsgKind::KillFocus:
            OnCanvasFocus(window, m);
            return 0;
        case MsgKind::Close:
            // A close the system asks for (a signal, the session ending) does
            // not wait for an answer but keeps an unsaved scene for the next
            // start; the user's own asks about unsaved changes.
            if (m.code == plat::kCloseBySystem)
                KeepUnsavedScene(appState.document);
            else if (!MayCloseDocument(appState.document))
                return 0;
            return plat::DefWindowProc(window, m);
        case MsgKind::QueryEndSession:
            return MayEndSession(appState.document, m.code != plat::kEndSessionForced) ? 1 : 0;
        case MsgKind::EndSession:
            // The process goes when this returns: the scene is kept now, and
            // the window closes as for a signal.
            KeepUnsavedScene(appState.document);
            plat::DestroyWindow(window);
            return 0;
        case MsgKind::DropFile:
            OpenDroppedItems(appState.document, m.path, m.dropCount, m.dropKind);
            return 0;
        case MsgKind::Timer:
            if (m.id == kTimerId) {
                OnTick(window, TickKind::Timer);
                WatchRecording(window);
            }
            return 0;
        case MsgKind::HScroll: {
            // The slider values themselves are read at the next tick; the
            // value lines show the new one at once (the Speed-up's reads the
            // atmosphere's other two sliders too).
            plat::InvalidateRect(window, &canvasRect);
            for (const PanelControl& row : PanelControls()) {
                const plat::Rect label = SliderLabelArea(row.id);
                if (!label.Empty()) plat::InvalidateRect(window, &label);
            }
            if (m.source == controlPanel.volumeSlider) NoteSettingsChanged();
            std::lock_guard lock(sceneLock);
            NoteSliderMoved(m.source);
            UpdateWindowTitle(appState.document);  // the file keeps four of the sliders
            return 0;
        }
        case MsgKind::MouseMove: {
            std::lock_guard lock(sceneLock);
            OnMouseMove(PointerPointOf(m));
            NotePointerInWindow(true);
            UpdateMeterTip(window, m.point);
            return 0;
        }
        case MsgKind::LeftDown: {
            std::lock_guard lock(sceneLock);
            OnLeftButtonDown(PointerPointOf(m));
            return 0;
        }
        case MsgKind::LeftUp: {
            std::lock_guard lock(sceneLock);
            OnLeftButtonUp(PointerPointOf(m));
            return 0;
        }
        case MsgKind::RightDown:
            OnRightButtonDown(window, PointerPointOf(m));
            return 0;
        case MsgKind::MouseLeave: {
            // Also sent when the pointer goes onto a control; the movement
            // that follows then tells the pointer is still in the window.
            std::lock_guard lock(sceneLock);
            PointerLeftCanvas();
            NotePointerInWindow(false);
            UpdateMeterTip(window, {-1, -1});
            // Out of the window straight from a control, no movement over the
            // window follows that would clear its band.
            if (m.source == nullptr) ClearHoveredControl();
            return 0;
        }
        case MsgKind::MouseWheel:
            // Over the panel (or handed on by a control that has no use for
            // it): the panel scrolls, where it has anything to scroll.
            if (m.point.x < kPanelWidth && panelLayout.maxScroll > 0) {
                ScrollPanelTo(panelLayout.scroll - m.wheel * kPanelWheelStep);
                std::lock_guard lock(sceneLock);
                UpdateHoveredControl(m.point);
                UpdateSliderTip();  // a tooltip beside a slider moves with it
            }
            return 0;
        default:
            return plat::DefWindowProc(window, m);
    }
}

plat::Window CreateOndrelMainWindow() {
    // A stop of the Tab cycle: the canvas, after the panel's controls.
    plat::RegisterClass(kMainWindowClass, MainWndProc, {.tabStop = true});
    plat::Window window = plat::CreateMainWindow(kMainWindowClass, kMainWindowTitle,
                                                 kInitialClientWidth, kInitialClientHeight);
    plat::SetMinimumClientSize(window, kMinClientWidth, kMinClientHeight);
    return window;
}

bool FinishAudioThread() {
    if (audioThread.joinable()) audioThreadStopped = StopAudio(audioThread);
    return audioThreadStopped;
}

void StartAudioThread() {
    audioThreadStopped = true;
    StartAudio(audioThread);
    // Registered after audioThread was constructed, so it runs before the
    // object's destructor at exit.
    static const bool registered = std::atexit(StopAudioAtExit) == 0;
    (void)registered;
}
