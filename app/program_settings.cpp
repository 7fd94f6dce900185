/*
 * Carries settings both ways between the Settings record and the live controls, audio choice,
 * heatmap view and main window. Capturing skips a control or window that is gone, so it can still
 * run during closing. Applying sets each control and then the shared volume or muted value that
 * goes with it, because setting a control sends no notice that would do so.
 */
#include "app/program_settings.h"

#include "app/main_window.h"
#include "app/output_device_controls.h"
#include "audio/output_device.h"
#include "audio/snapshot.h"
#include "display/control_panel.h"
#include "display/heatmap.h"
#include "display/layout.h"
#include "platform/controls.h"

void CaptureProgramSettings(Settings& settings) {
    settings.device = ChosenOutputDevice();
    settings.latency = static_cast<int>(ChosenAudioLatency());
    // Controls already gone (the window closing) keep what was taken last.
    if (plat::IsWindow(controlPanel.volumeSlider))
        settings.volume = plat::TrackbarGetPos(controlPanel.volumeSlider);
    if (plat::IsWindow(controlPanel.muteCheckBox))
        settings.muted = plat::GetCheck(controlPanel.muteCheckBox);
    if (plat::IsWindow(controlPanel.hearCombo)) settings.hearing = SelectedHearing();
    settings.view = static_cast<int>(heatmapView);
    if (plat::IsWindow(mainWindow)) {
        const plat::Rect placed = plat::MainWindowPlacement(mainWindow);
        // A minimised window keeps the place it had.
        if (!placed.Empty()) settings.window = WindowPlacement{placed};
    }
}

void ApplyProgramSettings(plat::Window window, const Settings& settings) {
    ShowChosenOutput(settings.device, settings.latency);
    if (controlPanel.volumeSlider) plat::TrackbarSetPos(controlPanel.volumeSlider, settings.volume);
    // Read back from the slider just set, so it must come after that line: volume holds the
    // position converted through kVolumeRange, not the 0..100 setting.
    volume.store(SliderValue(controlPanel.volumeSlider, kVolumeRange));
    if (controlPanel.muteCheckBox) plat::SetCheck(controlPanel.muteCheckBox, settings.muted);
    muted.store(settings.muted);
    if (controlPanel.hearCombo) plat::ComboSetSelection(controlPanel.hearCombo, static_cast<int>(settings.hearing));
    // A view outside 0..kHeatmapViewCount - 1 leaves the present one, as the cast needs a valid
    // entry.
    if (settings.view >= 0 && settings.view < kHeatmapViewCount)
        SetHeatmapView(static_cast<HeatmapView>(settings.view));
    if (settings.window) {
        const int scale = plat::WindowScale(window);
        const int minWidth = plat::ToDevice(kMinClientWidth, scale);
        const int minHeight = plat::ToDevice(kMinClientHeight, scale);
        const plat::Rect to =
            ClampToScreens(settings.window->client, plat::ScreenAreas(), minWidth, minHeight);
        // Nothing is moved when the window already stands there.
        if (to != plat::MainWindowPlacement(window)) plat::PlaceMainWindow(window, to);
    }
}
