#include "app/settings_store.h"

#include <cstdio>

#include "app/program_settings.h"
#include "app/state.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"

namespace {

// The file is small; anything larger is not ours.
constexpr std::size_t kSettingsFileLimit = 64 * 1024;
// How long after the last change the file is written.
constexpr std::uint64_t kWriteDelayMs = 500;

SettingsStore& store = appState.settingsStore;

void Write() {
    store.pending = false;
    if (store.path.empty() || store.current == store.written) return;
    const std::size_t slash = store.path.find_last_of("/\\");
    std::string error;
    if ((slash != std::string::npos && !plat::MakeFolders(store.path.substr(0, slash), error)) ||
        !plat::WriteFileAtomically(store.path, FormatSettings(store.current), error)) {
        // Said once a run: a read-only home must not fill the terminal.
        if (!store.failureTold) std::fprintf(stderr, "ondrel: cannot save the settings to %s: %s\n",
                                             store.path.c_str(), error.c_str());
        store.failureTold = true;
        return;
    }
    store.written = store.current;
}

}  // namespace

std::string SettingsFilePath() {
    const std::string folder = plat::SettingsFolder();
    if (folder.empty()) return {};
#ifdef _WIN32
    return folder + "\\settings.json";
#else
    return folder + "/settings.json";
#endif
}

Settings LoadSettingsFile(const std::string& path, bool reset) {
    store = SettingsStore{};
    store.path = path;
    if (reset || path.empty()) return store.written = store.current = Settings{};
    std::string text, error;
    if (!plat::ReadWholeFile(path, kSettingsFileLimit, text, error)) {
        // A first run has no file: nothing to say then.
        if (plat::PathExists(path))
            std::fprintf(stderr, "ondrel: cannot read the settings in %s (%s); using the defaults\n",
                         path.c_str(), error.c_str());
        return store.current;
    }
    const SettingsRead read = ParseSettings(text);
    if (!read.fault.empty()) {
        std::fprintf(stderr, "ondrel: the settings in %s are damaged (%s); using the defaults\n",
                     path.c_str(), read.fault.c_str());
        return store.current;
    }
    store.current = store.written = read.settings;
    return store.current;
}

Settings& CurrentSettings() { return store.current; }

void NoteSettingsChanged() {
    if (store.path.empty()) return;
    store.pending = true;
    store.changedMs = plat::TickCount();
}

// The program's state is taken when the file is written, so what a change
// leads to (settings applied at start, a drag that goes on) is in it.
void WriteSettingsWhenDue(std::uint64_t now) {
    if (!store.pending || now - store.changedMs < kWriteDelayMs) return;
    CaptureProgramSettings(store.current);
    Write();
}

void WriteSettingsNow() {
    if (store.path.empty()) return;
    CaptureProgramSettings(store.current);
    Write();
}

void ResetSettingsStore() { store = SettingsStore{}; }
