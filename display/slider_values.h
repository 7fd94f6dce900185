// The value texts of the panel's sliders, in the unit their reader uses: one
// formatting function per value, so every place that shows a value (the
// tooltip, a label, a menu entry) reads the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "platform/window.h"

// A short text held without allocation: the frame draws these on every paint.
struct SliderTipText {
    char chars[96] = {};
    std::size_t length = 0;
    std::string_view View() const { return {chars, length}; }
    friend bool operator==(const SliderTipText& a, const SliderTipText& b) {
        return a.View() == b.View();
    }
};

// printf into a SliderTipText, cut to its capacity.
template <typename... Args>
SliderTipText FormatTipText(const char* format, Args... args) {
    SliderTipText text;
    const int n = std::snprintf(text.chars, sizeof text.chars, format, args...);
    text.length = n < 0 ? 0 : std::min(std::size_t(n), sizeof text.chars - 1);
    return text;
}

// "430 Hz" and "0.54": a source's frequency and amplitude.
SliderTipText FrequencyValueText(double frequency);
// "430 Hz · λ 0.80 m": the frequency and its wavelength in air of this
// temperature and humidity, as the Frequency slider shows them.
SliderTipText FrequencyAndWavelengthText(double frequency, double temperature, double humidity);
SliderTipText AmplitudeValueText(double amplitude);
// "0.58": a wall's insulation figure (its `thickness`). It is no width: a wall
// of any width takes it, and a higher figure lets less sound through each cell.
SliderTipText ThicknessValueText(double thickness);
// "1.08 ×", or "1.12 × (at the limit)" once moving the speed-up further makes
// the waves no faster: how much faster they move than with no speed-up, in
// this atmosphere.
SliderTipText SpeedUpValueText(double temperature, double humidity, double speedBoost);
// The value part of any of the panel's seven sliders as it stands now ("430 Hz
// · λ 0.80 m", "92 %", ...); empty for any other window. The Frequency and the
// Speed-up read the Temperature and Humidity sliders too.
SliderTipText SliderValueText(plat::Window slider);
// The range its reader maps one of the panel's seven sliders onto, in the unit
// of its value text (the humidity and volume in per cent); false for any
// other window.
bool SliderRangeOf(plat::Window slider, double& lo, double& hi);
// The slider's name as its tooltip shows it ("Frequency"); empty for any other window.
std::string_view SliderName(plat::Window slider);

// A value typed for a slider: the Frequency, Amplitude, Temperature and
// Humidity take one. The text is a number in the slider's unit as its value
// line shows it (Humidity in percent), with a point or a comma, a minus sign
// of either kind, and the unit after it or not ("440", "440 Hz", "-3,5").
struct TypedValue {
    bool ok = false;
    int position = 0;   // the slider's position nearest the value
    SliderTipText why;  // when refused: "1800 is above 1600 Hz"
};
TypedValue ParseTypedValue(plat::Window slider, std::string_view text);
// Whether the slider takes a typed value; what its box asks for ("Frequency in
// Hz, 60 to 1600"), and the value it starts from ("430").
bool TakesTypedValue(plat::Window slider);
SliderTipText TypedValuePrompt(plat::Window slider);
SliderTipText TypedValueText(plat::Window slider);
