// The settings that last from one run to the next, as one record with a field
// per setting, and their file: a JSON object with one key per setting, read
// and written through one table of keys, so a new setting is a field and a
// row. Reading never fails: a missing key leaves its setting at the default,
// and a text that is not such an object, or a value that is not what its key
// holds, gives every default and the fault named.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "simulation/hearing.h"

inline constexpr int kRecentFileLimit = 8;

struct WindowPlacement {
    plat::Rect client;  // the client area on the screen, logical pixels
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

struct Settings {
    std::string device;  // empty: the system's default device
    int latency = 1;     // Low, Normal, Safe
    int volume = 92;     // the Volume slider's position, 0..100
    bool muted = false;
    Hearing hearing = Hearing::Waves;  // the Hear list
    int view = 0;        // the View list's entry: Pressure, Classic
    std::optional<WindowPlacement> window;  // none: the system places it
    std::string lastFolder;                 // of the file dialogs, UTF-8
    std::vector<std::string> recentFiles;   // newest first, at most kRecentFileLimit
    friend bool operator==(const Settings&, const Settings&) = default;
};

struct SettingsRead {
    Settings settings;
    std::string fault;  // empty when the text was read whole
};

SettingsRead ParseSettings(std::string_view text);
std::string FormatSettings(const Settings& settings);

// Puts path first in the recent files, without a repeat, keeping the limit.
void NoteRecentFile(Settings& settings, const std::string& path);

// Where a saved window goes on the screens there are now: its size kept where
// it fits (never below the minimum), moved wholly onto the screen it overlaps
// most, or onto the first screen when it overlaps none.
plat::Rect ClampToScreens(const plat::Rect& client, const std::vector<plat::Rect>& screens,
                          int minWidth, int minHeight);
