#include "platform/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/text_encoding.h"

namespace plat {

std::string SettingsFolder() {
#ifdef _WIN32
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || *appData == L'\0') return {};
    return Utf8FromPath(std::filesystem::path(appData) / L"Ondrel");
#else
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/ondrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.config/ondrel";
#endif
}

bool PathExists(const std::string& utf8Path) {
    std::error_code code;
    const auto type = std::filesystem::symlink_status(PathFromUtf8(utf8Path), code).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

bool MakeFolders(const std::string& utf8Path, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(PathFromUtf8(utf8Path), code);
    if (code) {
        error = code.message();
        return false;
    }
    return true;
}

}  // namespace plat
