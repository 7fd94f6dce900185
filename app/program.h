// The program's one way to start and to end: every program-wide object to its
// start state, the main window opened and shown, the audio thread started; and
// the window closed again, which stops the audio thread. The entry, the tests
// and the fuzzer all go through these.
#pragma once

struct Settings;

// False when the main window cannot be opened; nothing is left running then.
// With settings, the window, the controls and the sound start as they say.
bool StartProgram(const Settings* settings = nullptr);

// Delivers messages until the main window has been destroyed and the quit
// message arrives.
void RunMessageLoop();

// Destroys the main window if it is still open: it is hidden, the audio thread
// stopped and joined (a short wait at most), the fonts deleted and the timer
// killed. False when the audio thread did not end in time, its device hanging:
// it was left running, so the process must end without destroying what that
// thread uses (see EndProcess).
bool StopProgram();

// Ends the process with exit code 0 after StopProgram: normally by returning
// through the standard exit; without running destructors when the audio thread
// was left running.
[[noreturn]] void EndProcess(bool audioStopped);
