// Whole-file reads and atomic writes, with UTF-8 paths on every system and
// failures given as one readable line. Used only at the user's command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Reads the regular file at path whole. False with a reason when it cannot be
// read, is not a regular file (a folder, a device, a pipe) or holds more than
// maxBytes; text is then empty.
bool ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string& text,
                   std::string& error);

// Replaces the file at path with text, or creates it: the text goes to a new
// file beside it, is flushed to the disk and then renamed over the old one, so
// the old file stays whole until the new one is complete. A link is followed:
// the file it names is replaced. False with a reason on any failure, and
// nothing at path has changed then.
bool WriteFileAtomically(std::string_view path, std::string_view text, std::string& error);

// The program's arguments as UTF-8: on Windows from the wide command line
// (argv there is in the ANSI code page, which cannot hold every name), argv
// itself elsewhere.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace plat
