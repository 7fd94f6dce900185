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
// to meet another; a later attempt takes the next number.
std::string TemporaryBeside(std::string_view target, unsigned long processId, unsigned attempt);

}  // namespace plat::files_system
