// The tooltip beside a panel control, drawn in the wall tooltip's colours to
// the right of the panel's controls, level with the control: for a slider its
// name and the value it is set to, in the unit its reader uses (the
// Insulation's with what it does to a wall); for a button what it does and,
// where it has one, its key. Which control shows it (interaction.controlTip)
// is decided by the shell.
#pragma once

#include "display/slider_values.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "platform/window.h"

// "Frequency 430 Hz", "Volume 92 %", ...: a slider's name and value, as its
// value line above it shows them; empty for a window that is not one of the
// panel's seven sliders.
SliderTipText SliderTipTextOf(plat::Window slider);
// What the tooltip of a panel control says: a slider's name and value (the
// Insulation's followed by its effect), a button's action and key ("Still the
// waves (tones keep playing) · F7"); empty for a window that has none.
SliderTipText ControlTipTextOf(plat::Window control);
// Where that tooltip, with its current text, is drawn; empty for a window
// that has none.
plat::Rect ControlTipArea(plat::Window control);
// Draws the tooltip of interaction.controlTip, if any; the caller holds sceneLock.
void DrawControlTip(plat::Surface& s);
