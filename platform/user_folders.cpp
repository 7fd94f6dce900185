/*
 * Builds the program's folder paths from environment variables and from the place of the running
 * binary, and wraps a few file operations for callers that hold paths as strings. SettingsFolder
 * and StateFolder only compute a path, so a caller that wants to write there passes the result to
 * MakeFolders first. ExamplesFolder, in contrast, looks at the disk and answers with a folder that
 * was there. Failures reported by the file system come back as an empty string, false or a
 * message, since the calls take an error_code instead of throwing.
 */
#include "platform/user_folders.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/text_encoding.h"

namespace plat {

std::string SettingsFolder() {
#ifdef _WIN32
    // The wide variable is read because the narrow one is limited to the code page and could lose
    // letters of a user's name.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || *appData == L'\0') return {};
    return Utf8FromPath(std::filesystem::path(appData) / L"Ondrel");
#else
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The test of the first character also turns away a variable that is set but empty, which then
    // falls back to HOME.
    if (config != nullptr && config[0] == '/') return std::string(config) + "/ondrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.config/ondrel";
#endif
}

std::string StateFolder() {
#ifdef _WIN32
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || *local == L'\0') return {};
    return Utf8FromPath(std::filesystem::path(local) / L"Ondrel");
#else
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/ondrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.local/state/ondrel";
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
        // A path that does not fit is cut and the full buffer size returned, so only a smaller
        // count proves it whole. Otherwise the buffer doubles, 260 to 520 and so on, and the call
        // is repeated.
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
    // A binary in /usr/bin gives /usr/share/ondrel/examples.
    const std::filesystem::path installed = folder.parent_path() / "share" / "ondrel" / "examples";
    if (std::filesystem::is_directory(installed, code)) return Utf8FromPath(installed);
#endif
    const std::filesystem::path beside = folder / "examples";
    if (std::filesystem::is_directory(beside, code)) return Utf8FromPath(beside);
    return {};
}

bool PathExists(const std::string& utf8Path) {
    std::error_code code;
    // The link itself is examined, not its target. A path that cannot be examined has type none
    // and counts as absent.
    const auto type = std::filesystem::symlink_status(PathFromUtf8(utf8Path), code).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

bool MakeFolders(const std::string& utf8Path, std::string& error) {
    std::error_code code;
    // The returned bool is false also for a folder that already exists, so success is judged by
    // the code alone.
    std::filesystem::create_directories(PathFromUtf8(utf8Path), code);
    if (code) {
        error = code.message();
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& utf8Path, std::string& error) {
    std::error_code code;
    const auto path = PathFromUtf8(utf8Path);
    // Needed because remove would delete an empty folder too. A link to a folder is not a folder
    // here, so the link goes and its target stays.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, code))) {
        error = "is a folder";
        return false;
    }
    std::filesystem::remove(path, code);
    // A missing file sets no code, and so counts as removed.
    if (code) {
        error = code.message();
        return false;
    }
    return true;
}

std::string ModifiedTimeText(const std::string& utf8Path) {
    std::error_code code;
    const auto written = std::filesystem::last_write_time(PathFromUtf8(utf8Path), code);
    if (code) return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) return {};
#else
    if (localtime_r(&t, &local) == nullptr) return {};
#endif
    // The program formats in the C locale: English month names, everywhere.
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                              "May",     "June",     "July",      "August",
                                              "September", "October", "November", "December"};
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900: day 2, month 0, year 127 gives "2 January 2027".
    std::snprintf(text, sizeof text, "%d %s %d, %02d:%02d", local.tm_mday,
                  kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

}  // namespace plat
