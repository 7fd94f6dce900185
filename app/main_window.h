// The main window: its class, its procedure (timer tick, commands, keys, mouse
// routing, painting, shutdown) and the audio thread it starts and joins.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/panel_layout.h"
#include "engine/tick.h"
#include "platform/window.h"

inline constexpr std::string_view kMainWindowClass = "ONDREL_MAIN_WINDOW";
inline constexpr std::string_view kMainWindowTitle = "Ondrel \u2014 Quessa Sandbox";
constexpr int kInitialClientWidth = 1280;
constexpr int kInitialClientHeight = 860;
// The smallest client area the window may be sized to: the panel's compact
// layout fits above the status bar without scrolling, the status line keeps
// clear of the peak meter, and the canvas keeps two pixels per cell.
constexpr int kMinClientWidth = 800;
inline const int kMinClientHeight = MinimumPanelClientHeight();

constexpr int kTimerId = 1;
constexpr int kTimerIntervalMs = 33;
constexpr int kStatusRefreshTicks = 6;

// Timer ticks since the status bar was last invalidated.
extern std::int32_t& statusTickCount;  // in the app's record (app/state.h)

std::intptr_t MainWndProc(plat::Window window, const plat::Message& m);

// A tap of W, A, S or D moves the listener one cell; held past this delay (a
// keyboard's usual auto-repeat delay) the key walks it one cell per tick.
constexpr std::uint64_t kListenerRepeatDelayMs = 500;
// How far one wheel notch scrolls the panel.
constexpr int kPanelWheelStep = 48;

// When each listener key was last pressed (layer clock; 0: not since the start).
struct ListenerKeyPress {
    int key;
    std::uint64_t pressedMs;
};
constexpr ListenerKeyPress kListenerKeysAtStart[4] = {{'W', 0}, {'A', 0}, {'S', 0}, {'D', 0}};
extern ListenerKeyPress (&listenerKeyPresses)[4];  // in the app's record (app/state.h)

// The one-cell step of a listener key; {0, 0} for any other key.
ListenerStep ListenerKeyStep(int key);
// A listener key went down (not a repeat): it counts as held from now.
void NoteListenerKeyPressed(int key);
// The listener step of the W, A, S and D keys held now, whichever window has
// the focus, counting only those held past kListenerRepeatDelayMs.
ListenerStep HeldKeyStep();

// Registers the class and creates the window; nullptr when it cannot be opened.
plat::Window CreateOndrelMainWindow();

// Sets audioRunning and starts the audio thread. Destroying the window hides
// it and stops the thread (FinishAudioThread); an exit() while it still runs
// stops it first.
void StartAudioThread();

// Stops the audio thread, waiting a short while for it to end, and joins it.
// False when it did not end in time (its device hangs) and was left running;
// later calls say the same until the next start.
bool FinishAudioThread();
