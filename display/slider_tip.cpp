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

bool IsSlider(plat::Window w) { return !SliderName(w).empty(); }

// Beside the slider on its right, centred on it, as high as the wall tooltip;
// the text sits in the box as the wall tooltip's does.
constexpr int kGap = 8, kPadX = 8, kPadY = 6, kBoxHeight = 30;

plat::Point TextOrigin(plat::Window slider) {
    const plat::Rect r = RectInMainWindow(slider);
    const int boxTop = (r.top + r.bottom - kBoxHeight) / 2;
    return {r.right + kGap + kPadX, boxTop + kPadY};
}

}  // namespace

SliderTipText SliderTipTextOf(plat::Window slider) {
    SliderTipText text;
    const std::string_view name = SliderName(slider);
    if (name.empty()) return text;
    const SliderTipText value = SliderValueText(slider);
    const int n = std::snprintf(text.chars, sizeof text.chars, "%.*s %.*s", int(name.size()),
                                name.data(), int(value.length), value.chars);
    text.length = n < 0 ? 0 : std::min(std::size_t(n), sizeof text.chars - 1);
    return text;
}

plat::Rect SliderTipArea(plat::Window slider) {
    if (!IsSlider(slider)) return {};
    const plat::Point text = TextOrigin(slider);
    const plat::Point size = plat::MeasureText(controlPanel.smallFont, SliderTipTextOf(slider).View());
    return {text.x - kPadX, text.y - kPadY, text.x + size.x + kPadX, text.y - kPadY + kBoxHeight};
}

void DrawSliderTip(plat::Surface& s) {
    const plat::Window slider = interaction.sliderTip;
    if (!IsSlider(slider)) return;
    plat::FillRect(s, SliderTipArea(slider), colours::kTooltipBox);
    plat::DrawText(s, controlPanel.smallFont, TextOrigin(slider), colours::kTooltipText,
                   SliderTipTextOf(slider).View());
}
