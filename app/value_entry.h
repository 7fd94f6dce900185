// The box that takes a typed value for the Frequency, Amplitude, Temperature
// and Humidity sliders, opened over the slider by a double click or Enter on
// it. Enter sets the slider to the value (its nearest step) and gives the
// focus back to the slider; a value that will not do stays in the box, all of
// it selected, and the slider's value line says why; Escape closes the box and
// leaves the slider as it was; the focus moving elsewhere sets a good value
// and drops a bad one.
#pragma once

#include "platform/window.h"

// Opens the box over the slider, holding its value; false for a slider that
// takes no typed value.
bool OpenValueEntry(plat::Window slider);
// The box's commands (Enter, Escape, the focus gone), from the main window.
void OnValueEntryCommand(int code);
// Puts an open box back over its slider after the panel was laid out anew.
void PlaceValueEntry();
bool ValueEntryOpen();
