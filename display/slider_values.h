// The value texts of the panel's sliders, in the unit their reader uses: one
// formatting function per value, so every place that shows a value (the
// tooltip, a label, a menu entry) reads the same.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/window.h"

// A short text held without allocation: the frame draws these on every paint.
struct SliderTipText {
    char chars[48] = {};
    std::size_t length = 0;
    std::string_view View() const { return {chars, length}; }
    friend bool operator==(const SliderTipText& a, const SliderTipText& b) {
        return a.View() == b.View();
    }
};

// "430 Hz" and "0.54": a source's frequency and amplitude.
SliderTipText FrequencyValueText(double frequency);
SliderTipText AmplitudeValueText(double amplitude);
// "0.58 cells": a wall's thickness, in grid cells.
SliderTipText ThicknessValueText(double thickness);
// "1.08 ×", or "1.12 × (at the limit)" once moving the speed-up further makes
// the waves no faster: how much faster they move than with no speed-up, in
// this atmosphere.
SliderTipText SpeedUpValueText(double temperature, double humidity, double speedBoost);
// The value part of any of the panel's seven sliders as it stands now ("430 Hz",
// "92 %", ...); empty for any other window. The Speed-up reads the
// Temperature and Humidity sliders too.
SliderTipText SliderValueText(plat::Window slider);
// The range its reader maps one of the panel's seven sliders onto, in the unit
// of its value text (the humidity and volume in per cent); false for any
// other window.
bool SliderRangeOf(plat::Window slider, double& lo, double& hi);
// The slider's name as its tooltip shows it ("Frequency"); empty for any other window.
std::string_view SliderName(plat::Window slider);
