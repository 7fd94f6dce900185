// Where the program keeps what it remembers for this user: the system's place
// for a program's settings ($XDG_CONFIG_HOME/ondrel, else ~/.config/ondrel;
// %APPDATA%\Ondrel on Windows), as a UTF-8 path.
#pragma once

#include <string>

namespace plat {

// Empty when the environment names no such place (no HOME, no APPDATA).
std::string SettingsFolder();

// The example scenes installed with the program: share/ondrel/examples
// beside the binary's folder on Linux, or examples/ in the binary's own
// folder (the build tree, the Windows ZIP). Empty when neither is there.
std::string ExamplesFolder();

// Whether anything is at the path (a file, a folder, a dangling link).
bool PathExists(const std::string& utf8Path);

// Makes the folder and the ones above it as needed; false with a reason.
bool MakeFolders(const std::string& utf8Path, std::string& error);

}  // namespace plat
