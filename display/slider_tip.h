// The tooltip beside a slider: its name and the value it is set to, in the unit
// its reader uses, drawn in the wall tooltip's colours to the slider's right.
// Which slider shows it (interaction.sliderTip) is decided by the shell.
#pragma once

#include "display/slider_values.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/window.h"

// "Frequency 430 Hz", "Volume 92 %", ...; empty for a window that is not one of
// the panel's seven sliders.
SliderTipText SliderTipTextOf(plat::Window slider);
// Where the tooltip of this slider, with its current text, is drawn; empty for
// a window that is not a slider.
plat::Rect SliderTipArea(plat::Window slider);
// Draws the tooltip of interaction.sliderTip, if any; the caller holds sceneLock.
void DrawSliderTip(plat::Surface& s);
