// Every program-wide object of the app in one record: the scene as a document
// (its history, its file), the slider tooltip's choice, the stroke in
// progress, the key filters' chain, the status bar's tick count, when each
// listener key was pressed and the audio thread. The
// names statusTickCount, listenerKeyPresses and audioThread are references
// into it; the others are reached through appState.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/key_filters.h"
#include "app/output_device_controls.h"
#include "app/scene_document.h"
#include "app/settings_store.h"
#include "app/slider_tips.h"
#include "app/stroke.h"
#include "platform/window.h"

struct AppState {
    Document document;  // the one document: the code that edits, opens and saves is given it
    TipState tip;
    Stroke stroke;
    // The key filters in front of the panel's controls (app/key_filters.h).
    std::vector<KeyFilter> keyFilters;
    std::int32_t statusTickCount = 0;
    ListenerKeyPress listenerKeyPresses[4] = {kListenerKeysAtStart[0], kListenerKeysAtStart[1],
                                             kListenerKeysAtStart[2], kListenerKeysAtStart[3]};
    std::thread audioThread;
    bool audioThreadStopped = true;  // false once it was left running on a hung device
    DeviceListState deviceLists;     // what the Device list shows
    // Read by the entry before the program starts and written while it runs:
    // left alone by ResetAppState (ResetSettingsStore is its own reset).
    SettingsStore settingsStore;
    std::string unsavedSceneFolder;  // where a scene is kept over an end (app/unsaved_scene.h)
};

extern AppState appState;

// Everything but the audio thread and the settings store back to the start:
// an empty document (the program's start fills it in), no tooltip remembered
// (a freed window's handle must not match a new one), no stroke, no filters,
// the tick count at 0. Only while no main window is open; the audio thread is
// started and stopped by the window, and a thread left to a hung device stays
// where it is; the settings store is the entry's.
void ResetAppState();
