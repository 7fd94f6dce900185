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
extern std::int32_t statusTickCount;

std::intptr_t MainWndProc(plat::Window window, const plat::Message& m);

// The listener step asked for by the held W, A, S and D keys, read from the key
// state at the moment of the call, whichever window has the focus.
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
