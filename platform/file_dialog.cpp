// The part of the dialogs every backend shares.
#include "platform/file_dialog.h"

namespace plat {

namespace {
std::string dialogFolder;  // UI thread only
}  // namespace

void SetFileDialogFolder(std::string_view utf8Folder) { dialogFolder = std::string(utf8Folder); }
const std::string& FileDialogFolder() { return dialogFolder; }

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
    std::string result(path);
    if (extension.empty() || result.empty()) return result;
    const std::size_t slash = result.find_last_of("/\\");
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    if (name == result.size()) return result;  // a folder, not a file name
    if (result.find('.', name) != std::string::npos) return result;
    result += '.';
    result += extension;
    return result;
}

}  // namespace plat
