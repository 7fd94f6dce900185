// The Frequency slider's musical steps, in front of its own keys: Shift with
// an arrow moves it a semitone, Page Up and Page Down an octave (Page Up
// raising); the plain arrows keep their one hertz.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The next note up or down (semitones +1 or -1) of the equal-tempered scale
// of A 440 Hz, or the frequency an octave away (+12 or -12), in whole hertz
// and within 60..1600 Hz.
double MusicalStep(double frequency, int semitones);

// Puts the steps in front of the slider's procedure.
void AddMusicalSteps(plat::Window frequencySlider);
