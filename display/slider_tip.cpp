#include "display/slider_tip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "platform/text.h"

namespace {

struct SliderLabel {
    plat::Window ControlPanel::*slider;
    std::string_view name;
    SliderRange range;
    double scale;      // shown value = physical value * scale
    int decimals;      // whole numbers are rounded, so no "-0" shows
    std::string_view unit;
};

// Formats chosen to read at a glance: whole hertz, degrees and percent, two
// decimals where the figure is below one, one for the speed-up factor.
constexpr SliderLabel kLabels[] = {
    {&ControlPanel::frequencySlider, "Frequency", kFrequencyRange, 1, 0, " Hz"},
    {&ControlPanel::amplitudeSlider, "Amplitude", kAmplitudeRange, 1, 2, ""},
    {&ControlPanel::thicknessSlider, "Thickness", kThicknessRange, 1, 2, ""},
    {&ControlPanel::temperatureSlider, "Temperature", kTemperatureRange, 1, 0, " \u00B0C"},
    {&ControlPanel::humiditySlider, "Humidity", kHumidityRange, 100, 0, " %"},
    {&ControlPanel::boostSlider, "Speed-up", kBoostRange, 1, 1, " \u00D7"},
    {&ControlPanel::volumeSlider, "Volume", kVolumeRange, 100, 0, " %"},
};

const SliderLabel* LabelOf(plat::Window slider) {
    if (slider == nullptr) return nullptr;
    for (const SliderLabel& label : kLabels)
        if (controlPanel.*label.slider == slider) return &label;
    return nullptr;
}

// Beside the slider on its right, centred on it, as high as the wall tooltip;
// the text sits in the box as the wall tooltip's does.
constexpr int kGap = 8, kPadX = 8, kPadY = 6, kBoxHeight = 30;

plat::Point TextOrigin(plat::Window slider) {
    const plat::Rect screen = plat::GetWindowRect(slider);
    plat::Point corners[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
    plat::MapWindowPoints(nullptr, mainWindow, corners, 2);
    const int boxTop = (corners[0].y + corners[1].y - kBoxHeight) / 2;
    return {corners[1].x + kGap + kPadX, boxTop + kPadY};
}

}  // namespace

SliderTipText SliderTipTextOf(plat::Window slider) {
    SliderTipText text;
    const SliderLabel* label = LabelOf(slider);
    if (label == nullptr) return text;
    double shown = SliderValue(slider, label->range) * label->scale;
    if (label->decimals == 0) shown = double(std::lround(shown));
    const int n = std::snprintf(text.chars, sizeof text.chars, "%.*s %.*f%.*s",
                                int(label->name.size()), label->name.data(), label->decimals, shown,
                                int(label->unit.size()), label->unit.data());
    text.length = n < 0 ? 0 : std::min(std::size_t(n), sizeof text.chars - 1);
    return text;
}

plat::Rect SliderTipArea(plat::Window slider) {
    if (LabelOf(slider) == nullptr) return {};
    const plat::Point text = TextOrigin(slider);
    const plat::Point size = plat::MeasureText(controlPanel.smallFont, SliderTipTextOf(slider).View());
    return {text.x - kPadX, text.y - kPadY, text.x + size.x + kPadX, text.y - kPadY + kBoxHeight};
}

void DrawSliderTip(plat::Surface& s) {
    const plat::Window slider = interaction.sliderTip;
    if (LabelOf(slider) == nullptr) return;
    plat::FillRect(s, SliderTipArea(slider), colours::kTooltipBox);
    plat::DrawText(s, controlPanel.smallFont, TextOrigin(slider), colours::kTooltipText,
                   SliderTipTextOf(slider).View());
}
