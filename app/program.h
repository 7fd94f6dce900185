// The program's one way to start and to end: every program-wide object to its
// start state, the main window opened and shown, the audio thread started; and
// the window closed again, which stops the audio thread. The entry, the tests
// and the fuzzer all go through these.
#pragma once

enum class AudioThread { Start, None };

// False when the main window cannot be opened; nothing is left running then.
// With AudioThread::None the caller mixes the blocks itself.
bool StartProgram(AudioThread audio = AudioThread::Start);

// Delivers messages until the main window has been destroyed and the quit
// message arrives.
void RunMessageLoop();

// Destroys the main window if it is still open: the audio thread is stopped and
// joined, the fonts deleted and the timer killed.
void StopProgram();
