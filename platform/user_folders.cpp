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

namespace {

// The folder the running program's binary is in, or empty.
std::filesystem::path ProgramFolder() {
    std::error_code code;
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
#else
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::path() : self.parent_path();
#endif
}

}  // namespace

std::string ExamplesFolder() {
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) return {};
    std::error_code code;
#ifndef _WIN32
    const std::filesystem::path installed = folder.parent_path() / "share" / "ondrel" / "examples";
    if (std::filesystem::is_directory(installed, code)) return Utf8FromPath(installed);
#endif
    const std::filesystem::path beside = folder / "examples";
    if (std::filesystem::is_directory(beside, code)) return Utf8FromPath(beside);
    return {};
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
