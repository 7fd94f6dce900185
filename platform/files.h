// Files the user names: opening one for writing from a UTF-8 path on every
// system, and the system's words for why a file operation failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Opens (creating or emptying) the file at a UTF-8 path for binary writing,
// unbuffered, so a short write says at once how much reached the file. nullptr
// on failure, with errno set.
std::FILE* OpenFileForWriting(const std::string& utf8Path);

// Empties the file at a UTF-8 path down to `bytes`; false when it cannot.
bool TruncateFile(const std::string& utf8Path, std::uintmax_t bytes);

// The system's text for an errno value ("No space left on device").
std::string FileErrorText(int error);

// The last part of a UTF-8 path ("take.wav" of "/home/me/take.wav").
std::string FileNameOf(const std::string& utf8Path);

}  // namespace plat
