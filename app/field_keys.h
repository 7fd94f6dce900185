// The keys that act on the field whichever window has the keyboard focus: F5
// pauses or resumes, F6 steps, F7 silences; and F1, which shows or puts away
// the lesson card. No control uses a function key
// beyond F4, so none of them loses a key of its own. A filter on each panel
// control hands these keys, and the Ctrl shortcuts of output_commands.h, to the
// main window; every other message goes on to the control as before.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/window.h"

constexpr int kPauseKey = plat::key::F5;
constexpr int kStepKey = plat::key::F6;
constexpr int kSilenceKey = plat::key::F7;
constexpr int kLessonKey = plat::key::F1;
// C claps, with no Control or Alt held; from a control too, as W, A, S, D move
// the listener from one.
constexpr int kClapKey = 'C';

bool IsFieldKey(int key);
bool IsClapKey(const plat::Message& m);
// Ctrl+O, Ctrl+S, Ctrl+Z and Ctrl+Y (with or without Shift): the scene's file and
// undo commands, also handed to the main window from every control.
bool IsDocumentShortcut(const plat::Message& m);

// Puts the filter in front of the control's current procedure.
void ForwardFieldKeys(plat::Window control);
