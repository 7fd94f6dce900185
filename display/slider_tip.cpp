#include "display/slider_tip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "audio/gains.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/panel_layout.h"
#include "platform/text.h"

namespace {

// Right of the panel's controls, centred on the control, as high as the wall
// tooltip; the text sits in the box as the wall tooltip's does. Right of all
// of them, so a button's tip is not hidden under its neighbours in the row.
constexpr int kGap = 8, kPadX = 8, kPadY = 6, kBoxHeight = 30;

plat::Point TextOrigin(plat::Window control) {
    const plat::Rect r = RectInMainWindow(control);
    const int boxTop = (r.top + r.bottom - kBoxHeight) / 2;
    return {std::max(r.right, kPanelContentLeft + kPanelContentWidth) + kGap + kPadX, boxTop + kPadY};
}

// What each button does, and its key; `other` is what it says while its
// caption reads `otherCaption` (Pause reads Resume while the field is held).
struct ButtonTip {
    int id;
    const char* text;
    std::string_view otherCaption;
    const char* other;
};
constexpr ButtonTip kButtonTips[] = {
    {IDC_MUTE, "Turn the sound off (the waves go on)", {}, nullptr},
    {IDC_RECORD, "Record what the listener hears to a WAV file \u00B7 Ctrl+R", "Stop",
     "Stop recording and keep the file \u00B7 Ctrl+R"},
    {IDC_SAVE_IMAGE, "Save a picture of the canvas \u00B7 Ctrl+E (with the panel: Ctrl+Shift+E)", {},
     nullptr},
    {IDC_EXPORT_PROBES, "Save the probes' and the ears' last minute as a CSV table \u00B7 Ctrl+Shift+P", {},
     nullptr},
    {IDC_FILE_OPEN, "Open a scene file \u00B7 Ctrl+O", {}, nullptr},
    {IDC_FILE_SAVE, "Save the scene to its file (asks for a name the first time) \u00B7 Ctrl+S", {},
     nullptr},
    {IDC_FILE_SAVE_AS, "Save the scene under another name \u00B7 Ctrl+Shift+S", {}, nullptr},
    {IDC_CLEAR, "Empty the grid: no walls, sources or listener", {}, nullptr},
    {IDC_SCENE_OPEN, "Load the built-in Open scene", {}, nullptr},
    {IDC_SCENE_ROOM, "Load the built-in Room scene", {}, nullptr},
    {IDC_SCENE_CORRIDOR, "Load the built-in Corridor scene", {}, nullptr},
    {IDC_SCENE_DEMO, "Load the built-in Demo scene", {}, nullptr},
    {IDC_PAUSE, "Hold the waves where they are \u00B7 F5", "Resume", "Let the waves run on \u00B7 F5"},
    {IDC_STEP, "Advance the waves by one tick (1/30 s) \u00B7 F6", {}, nullptr},
    {IDC_SILENCE, "Still the waves (tones keep playing) \u00B7 F7", {}, nullptr},
    {IDC_CLAP, "A short burst at the selected probe or the listener; the status line times its decay \u00B7 C",
     {}, nullptr},
};

// A 3-cell concrete wall: thick enough that the figure matters, as thick as
// the built-in scenes' walls.
constexpr int kEffectWallCells = 3;

SliderTipText InsulationEffect(plat::Window slider) {
    const double thickness = SliderValue(slider, kThicknessRange);
    const double db = 20.0 * std::log10(StraightWallTransmission(Concrete, thickness, kEffectWallCells));
    return FormatTipText("%s \u00B7 \u2212%.0f dB through a %d-cell concrete wall", SliderTipTextOf(slider).chars,
                  std::fabs(db), kEffectWallCells);
}

}  // namespace

SliderTipText SliderTipTextOf(plat::Window slider) {
    const std::string_view name = SliderName(slider);
    if (name.empty()) return {};
    const SliderTipText value = SliderValueText(slider);
    return FormatTipText("%.*s %.*s", int(name.size()), name.data(), int(value.length), value.chars);
}

SliderTipText ControlTipTextOf(plat::Window control) {
    if (control == nullptr) return {};
    if (control == controlPanel.thicknessSlider) return InsulationEffect(control);
    if (!SliderName(control).empty()) return SliderTipTextOf(control);
    const PanelControl* row = PanelControlOf(control);
    if (row == nullptr) return {};
    for (const ButtonTip& tip : kButtonTips) {
        if (tip.id != row->id) continue;
        const bool other = tip.other != nullptr && plat::GetWindowText(control) == tip.otherCaption;
        return FormatTipText("%s", other ? tip.other : tip.text);
    }
    return {};
}

plat::Rect ControlTipArea(plat::Window control) {
    const SliderTipText text = ControlTipTextOf(control);
    if (text.View().empty()) return {};
    const plat::Point origin = TextOrigin(control);
    const plat::Point size = plat::MeasureText(controlPanel.smallFont, text.View());
    return {origin.x - kPadX, origin.y - kPadY, origin.x + size.x + kPadX, origin.y - kPadY + kBoxHeight};
}

void DrawControlTip(plat::Surface& s) {
    const plat::Window control = interaction.controlTip;
    const SliderTipText text = ControlTipTextOf(control);
    if (text.View().empty()) return;
    plat::FillRect(s, ControlTipArea(control), colours::kTooltipBox);
    plat::DrawText(s, controlPanel.smallFont, TextOrigin(control), colours::kTooltipText, text.View());
}
