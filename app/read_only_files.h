// Saving over a read-only file, as editors do: the write refuses it, the user
// is asked whether to replace it all the same, and the write is made again if
// so. For every save the user asks for (a scene, a picture, a recording).
#pragma once

#include <functional>
#include <string>

#include "platform/files.h"

// write(options, error) makes the write, true when it succeeds. Returns whether
// it (or the one after the question) succeeded; error says why not, the
// refusal itself when the user kept the file.
bool WriteAskingAboutReadOnly(const std::string& path, std::string& error,
                              const std::function<bool(const plat::ReplaceOptions&, std::string&)>& write);
