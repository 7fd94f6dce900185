// Where the program keeps what it remembers for this user: the system's place
// for a program's settings ($XDG_CONFIG_HOME/ondrel, else ~/.config/ondrel;
// %APPDATA%\Ondrel on Windows), as a UTF-8 path.
#pragma once

#include <string>

namespace plat {

// Empty when the environment names no such place (no HOME, no APPDATA).
std::string SettingsFolder();
// Where the program keeps what it holds for the user between runs that is not a
// setting (an unsaved scene kept over an end): $XDG_STATE_HOME/ondrel, else
// ~/.local/state/ondrel; %LOCALAPPDATA%\Ondrel on Windows. Empty as above.
std::string StateFolder();

// The example scenes installed with the program: share/ondrel/examples
// beside the binary's folder on Linux, or examples/ in the binary's own
// folder (the build tree, the Windows ZIP). Empty when neither is there.
std::string ExamplesFolder();

// Whether anything is at the path (a file, a folder, a dangling link).
bool PathExists(const std::string& utf8Path);

// Makes the folder and the ones above it as needed; false with a reason.
bool MakeFolders(const std::string& utf8Path, std::string& error);

// Removes the file (not a folder); true when it is gone, also when it was not there.
bool RemoveFile(const std::string& utf8Path, std::string& error);

// When the file was last written, in the user's local time: "2 January 2027,
// 14:32"; empty when it cannot be told.
std::string ModifiedTimeText(const std::string& utf8Path);

}  // namespace plat
