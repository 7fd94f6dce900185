// Record and Save image: what the listener hears into a WAV file, and a PNG
// picture of the canvas or of the whole window. Both act only on the user's
// command, ask for the file through the system's dialog, and say on failure
// what went wrong while the program plays on.
#pragma once

#include "platform/window.h"

// Starts a recording (after asking for its file), or stops the one under way
// and finishes its file. The Record button reads "Stop" meanwhile.
void ToggleRecording(plat::Window window);

// Saves a picture of what the window shows now: the canvas, or the whole
// window with the panel.
void SaveCanvasImage(plat::Window window);
void SaveWindowImage(plat::Window window);

// A right-click on the Save image button offers both pictures: "Save image"
// and "Save image with the panel".
void OfferImageChoiceOnRightClick(plat::Window saveImageButton);

// Every tick: a recording that ended by itself (the disk full, the file at
// its size limit) is stopped and said.
void WatchRecording(plat::Window window);

// When the window closes, after the audio thread has stopped: the file
// finished with everything handed to the device. False when its writer did
// not end in time (a disk that does not answer) and was left running.
bool FinishRecordingAtClose();

// The command a key stands for: Ctrl+R records or stops, Ctrl+E saves the
// canvas, Ctrl+Shift+E the whole window; 0 for any other key. Whichever
// control has the focus.
int OutputCommandForKey(int key, bool ctrl, bool shift);
