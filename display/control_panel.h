// The control panel's record (fonts and control handles), the control ids, and
// the accessors that turn the controls' current state into editing values. The
// controls themselves are created by the main window; every accessor reads its
// control again at each call, so nothing is cached.
#pragma once

#include <string_view>

#include "platform/text.h"
#include "platform/window.h"
#include "simulation/editing.h"
#include "simulation/hearing.h"
#include "simulation/solver.h"

constexpr int IDC_TOOL = 101;
constexpr int IDC_MATERIAL = 102;
constexpr int IDC_FREQUENCY = 103;
constexpr int IDC_AMPLITUDE = 104;
constexpr int IDC_THICKNESS = 105;
constexpr int IDC_TEMPERATURE = 106;
constexpr int IDC_HUMIDITY = 107;
constexpr int IDC_BOOST = 108;
constexpr int IDC_CLEAR = 109;
constexpr int IDC_VOLUME = 110;
constexpr int IDC_MUTE = 111;
constexpr int IDC_SCENE_OPEN = 112;
constexpr int IDC_SCENE_ROOM = 113;
constexpr int IDC_SCENE_CORRIDOR = 114;
constexpr int IDC_SCENE_DEMO = 115;
constexpr int IDC_PAUSE = 116;
constexpr int IDC_STEP = 117;
constexpr int IDC_SILENCE = 118;
constexpr int IDC_RECORD = 119;      // "Record", "Stop" while recording
constexpr int IDC_SAVE_IMAGE = 120;  // a picture of the canvas
// Not a control: the whole window's picture, by key or the Save image menu.
constexpr int IDM_SAVE_WINDOW_IMAGE = 121;
constexpr int IDC_OUTPUT_DEVICE = 122;  // "System default" and the devices listed
constexpr int IDC_LATENCY = 123;        // Low, Normal, Safe
constexpr int IDC_VIEW = 124;           // how the canvas shows the field: Pressure, Classic
// The File row of the Scenes group: what Ctrl+O, Ctrl+S and Ctrl+Shift+S do.
constexpr int IDC_FILE_OPEN = 125;
constexpr int IDC_FILE_SAVE = 126;
constexpr int IDC_FILE_SAVE_AS = 127;
constexpr int IDC_HEAR = 128;           // how the listener hears: Waves, Paths
constexpr int IDC_EXPORT_PROBES = 130;  // the probes' and the ears' last minute as CSV
constexpr int IDC_CLAP = 131;           // a burst at the selected probe or the listener
constexpr int IDC_EXAMPLES = 135;       // the example scenes, each a lesson, by title
// The box that takes a typed value over a slider; not one of the table's rows.
constexpr int IDC_VALUE_ENTRY = 150;

// The first and last control ids: every panel control has one in between.
constexpr int kFirstControlId = IDC_TOOL;
constexpr int kLastControlId = IDC_EXAMPLES;

struct ControlPanel {
    plat::Font largeFont = nullptr;   // cell height 22, weight 600
    plat::Font mediumFont = nullptr;  // cell height 16, weight 500; set on every control
    plat::Font smallFont = nullptr;   // cell height 14, weight 400
    plat::Window toolCombo = nullptr;
    plat::Window materialCombo = nullptr;
    plat::Window frequencySlider = nullptr;
    plat::Window amplitudeSlider = nullptr;
    plat::Window thicknessSlider = nullptr;
    plat::Window temperatureSlider = nullptr;
    plat::Window humiditySlider = nullptr;
    plat::Window boostSlider = nullptr;
    plat::Window volumeSlider = nullptr;
    plat::Window muteCheckBox = nullptr;
    plat::Window deviceCombo = nullptr;
    plat::Window latencyCombo = nullptr;
    plat::Window viewCombo = nullptr;
    plat::Window hearCombo = nullptr;
    plat::Window examplesCombo = nullptr;
    plat::Window valueEntryBox = nullptr;  // made at its first use, then shown and hidden
};

extern ControlPanel& controlPanel;  // in the display's record (display/state.h)

// The panel's three fonts, from the layer's user-interface families; missing
// ones stay nullptr. Deleting clears them.
void CreatePanelFonts(ControlPanel& panel);
void DeletePanelFonts(ControlPanel& panel);

// The slider's position mapped linearly from its range onto [lo, hi]; lo when
// the range is empty.
double SliderValue(plat::Window slider, double lo, double hi);

// What each slider's reader maps its position onto, and in which unit.
struct SliderRange {
    double lo, hi;
};
inline constexpr SliderRange kFrequencyRange{kMinSourceFrequency, kMaxSourceFrequency};  // Hz
inline constexpr SliderRange kAmplitudeRange{0.05, 1.0};
inline constexpr SliderRange kThicknessRange{0.05, 3.0};     // a wall's plain thickness figure
inline constexpr SliderRange kTemperatureRange{-20.0, 50.0};  // degrees Celsius
inline constexpr SliderRange kHumidityRange{0.0, 1.0};
inline constexpr SliderRange kBoostRange{0.0, 30.0};         // propagation speed-up factor
inline constexpr SliderRange kVolumeRange{0.0, 1.0};
inline double SliderValue(plat::Window slider, SliderRange range) {
    return SliderValue(slider, range.lo, range.hi);
}
// The slider's position whose value is nearest to value (clamped to the range).
int SliderPositionFor(plat::Window slider, SliderRange range, double value);
// The tool list's selection clamped to the tools; no selection counts as the first.
Tool SelectedTool();
// The Hear list's choice; without the list, Waves.
Hearing SelectedHearing();
WallBrush CurrentWallBrush();
SourceSettings CurrentSourceSettings();
// True exactly for the controls of the panel's table.
bool IsPanelControl(plat::Window w);
