// What the file module's two system parts (files_posix.cpp, files_win32.cpp)
// share with its common part. Internal to the file module.
#pragma once

#include <string>
#include <string_view>

namespace plat::files_system {

#ifdef _WIN32
inline constexpr std::string_view kSeparators = "/\\";
#else
inline constexpr std::string_view kSeparators = "/";
#endif

// The name of a replacement's temporary file beside its target
// (".room.ondrel.4711-0.tmp"): hidden where a leading dot hides, and unlikely
// to meet another; a later attempt takes the next number (below 100). A long
// name is cut, between characters, so that the temporary's stays within the
// 255 bytes a name may have.
std::string TemporaryBeside(std::string_view target, unsigned long processId, unsigned attempt);
// Whether a name in the target's folder is that of one of its temporary
// files, and if so of which process.
bool IsTemporaryOf(std::string_view name, std::string_view target, unsigned long& processId);
// The folder part of a path, with its separator ("" for a bare name).
std::string_view FolderOf(std::string_view path);

}  // namespace plat::files_system
