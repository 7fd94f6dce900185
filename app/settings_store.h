// The settings file of the program that runs: read once at start, and written
// atomically a moment after a setting changes (so a slider drag is one write)
// and at close. Tests and the fuzzer never touch it unless they ask to, so
// only the program's entry switches it on. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/settings.h"

// The store itself, in the app's record (appState.settingsStore).
struct SettingsStore {
    std::string path;  // empty: nothing is written
    Settings current;
    Settings written;
    bool pending = false;
    std::uint64_t changedMs = 0;
    bool failureTold = false;  // a failed write is said once a run
};

// $XDG_CONFIG_HOME/ondrel/settings.json or %APPDATA%\Ondrel\settings.json;
// empty when there is no such place.
std::string SettingsFilePath();

// The file's settings, or the defaults when `reset` is set, the file is
// missing, unreadable or malformed; a file that is there and cannot be used
// is named in one line on standard error. From now on changes are written there.
Settings LoadSettingsFile(const std::string& path, bool reset);

// The settings as the program keeps them now (what the next write holds).
Settings& CurrentSettings();

// A setting changed: the program's state is taken into CurrentSettings and
// written at the first tick a moment after the last change.
void NoteSettingsChanged();
// At the tick; `now` is the layer clock.
void WriteSettingsWhenDue(std::uint64_t now);
// At close: whatever is pending is written now.
void WriteSettingsNow();

// Off again, with nothing pending: tests' start state.
void ResetSettingsStore();
