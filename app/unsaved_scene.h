// An unsaved scene kept over an end the user did not choose: a signal, the
// session's end, the display gone. It is written to the user's state folder
// as the program ends (within the end's second), offered at the next start
// ("Restore the unsaved scene from …?") and removed once that is answered.
#pragma once

#include <string>

struct Document;

// The folder the kept scene goes to: the entry gives the user's state folder,
// tests a folder of their own; empty (the start): nothing is kept or offered.
void UseUnsavedSceneFolder(std::string folder);
std::string UnsavedScenePath();

// Writes the scene with its sliders when it has changes not saved and the
// user has not let them go (true when written); says on standard error why
// it could not.
bool KeepUnsavedScene(const Document& document);
// For the process ending through exit() with the window still open (the
// display connection lost): keeps the scene as above.
void KeepUnsavedSceneAtExit();

// The session is ending: keeps the scene, then, when the system lets it ask,
// asks about unsaved changes as a close does (false: the user cancelled, keep
// the session) and, answered, removes what it kept.
bool MayEndSession(Document& document, bool mayAsk);

// At start: a scene kept by an earlier run is offered, restored as an
// unsaved, untitled scene if the user says so, and removed either way.
void OfferUnsavedScene(Document& document);
