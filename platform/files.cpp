// The part of the file module every system shares: names, and the whole-file
// write composed from a replacement.
#include "platform/files.h"

#include <cstring>

#include "platform/files_system.h"

namespace plat {

std::string FileErrorText(int error) {
    const char* text = std::strerror(error);
    return text != nullptr ? text : "error " + std::to_string(error);
}

std::string FileNameOf(std::string_view utf8Path) {
    const std::size_t slash = utf8Path.find_last_of(files_system::kSeparators);
    return std::string(slash == std::string_view::npos ? utf8Path : utf8Path.substr(slash + 1));
}

namespace files_system {

std::string TemporaryBeside(std::string_view target, unsigned long processId, unsigned attempt) {
    const std::size_t slash = target.find_last_of(kSeparators);
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : target.substr(0, slash + 1);
    return std::string(folder) + "." + FileNameOf(target) + "." + std::to_string(processId) + "-" +
           std::to_string(attempt) + ".tmp";
}

}  // namespace files_system

FileReplacement::~FileReplacement() { AbandonReplacement(*this); }

bool WriteFileAtomically(std::string_view path, std::string_view bytes, std::string& error) {
    FileReplacement file;
    if (BeginReplacement(path, file) && AppendToReplacement(file, bytes.data(), bytes.size()) &&
        CommitReplacement(file))
        return true;
    error = file.error;
    AbandonReplacement(file);
    return false;
}

}  // namespace plat
