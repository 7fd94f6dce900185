/*
 * Turns the panel's sliders and lists into editing values, and makes and deletes its fonts. The
 * readers find their controls in the shared controlPanel record and clamp what they get, so a
 * missing control still yields the low end or the first entry. SliderPositionFor runs
 * SliderValue's mapping backwards, to the nearest whole position.
 */
#include "display/control_panel.h"

#include <algorithm>
#include <cmath>

#include "display/layout.h"
#include "display/panel_layout.h"
#include "platform/controls.h"

void CreatePanelFonts(ControlPanel& panel) {
    panel.largeFont = plat::CreateFont(plat::kUiFontFamilies, 22, 600);
    panel.mediumFont = plat::CreateFont(plat::kUiFontFamilies, 16, 500);
    panel.smallFont = plat::CreateFont(plat::kUiFontFamilies, 14, 400);
}

void DeletePanelFonts(ControlPanel& panel) {
    // Goes through pointers so that the panel's own handles are cleared, which lets a second call
    // find nothing to delete.
    for (plat::Font* font : {&panel.largeFont, &panel.mediumFont, &panel.smallFont}) {
        if (*font != nullptr) plat::DeleteFont(*font);
        *font = nullptr;
    }
}

double SliderValue(plat::Window slider, double lo, double hi) {
    // A missing control answers as an empty range would.
    if (!slider) return lo;
    const int pos = plat::TrackbarGetPos(slider);
    const int min = plat::TrackbarGetRangeMin(slider);
    const int max = plat::TrackbarGetRangeMax(slider);
    if (max <= min) return lo;
    // Multiplied before divided: whole steps of whole ranges (1 Hz of 1540)
    // come out whole.
    const double along = double(std::clamp(pos, min, max)) - double(min);
    return (hi - lo) * along / (double(max) - double(min)) + lo;
}

int SliderPositionFor(plat::Window slider, SliderRange range, double value) {
    const int min = plat::TrackbarGetRangeMin(slider);
    const int max = plat::TrackbarGetRangeMax(slider);
    // Either range without width would leave the mapping undefined, and an empty value range would
    // divide by zero below.
    if (max <= min || range.hi <= range.lo) return min;
    const double t = std::clamp((value - range.lo) / (range.hi - range.lo), 0.0, 1.0);
    // Rounded, not truncated: on positions 0 to 100 over 0 to 30, a value of 20 gives 66.67 and so
    // position 67.
    return min + int(std::lround(t * (max - min)));
}

// A list's selection, or -1 when there is none (or no list).
static int ComboSelection(plat::Window combo) {
    return combo ? plat::ComboGetSelection(combo) : -1;
}

Tool SelectedTool() {
    // No selection is -1, which clamps to 0. The index is cast directly, so the list's order must
    // match the enumerators'.
    return static_cast<Tool>(std::clamp(ComboSelection(controlPanel.toolCombo), 0, kToolCount - 1));
}

Hearing SelectedHearing() {
    return static_cast<Hearing>(std::clamp(ComboSelection(controlPanel.hearCombo), 0, kHearingCount - 1));
}

WallBrush CurrentWallBrush() {
    // An index above 2 would read as 2, so a longer list needs this bound raised.
    const int material = std::clamp(ComboSelection(controlPanel.materialCombo), 0, 2);
    return {static_cast<MaterialId>(material),
            SliderValue(controlPanel.thicknessSlider, kThicknessRange)};
}

SourceSettings CurrentSourceSettings() {
    return {SliderValue(controlPanel.frequencySlider, kFrequencyRange),
            SliderValue(controlPanel.amplitudeSlider, kAmplitudeRange)};
}

bool IsPanelControl(plat::Window w) { return PanelControlOf(w) != nullptr; }
