#include "platform/files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat {

namespace {

std::filesystem::path PathOf(const std::string& utf8Path) {
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

}  // namespace

std::FILE* OpenFileForWriting(const std::string& utf8Path) {
#ifdef _WIN32
    std::FILE* file = _wfopen(PathOf(utf8Path).c_str(), L"wb");
#else
    std::FILE* file = std::fopen(utf8Path.c_str(), "wb");
#endif
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

bool TruncateFile(const std::string& utf8Path, std::uintmax_t bytes) {
    std::error_code error;
    std::filesystem::resize_file(PathOf(utf8Path), bytes, error);
    return !error;
}

std::string FileErrorText(int error) {
    const char* text = std::strerror(error);
    return text != nullptr ? text : "unknown error";
}

std::string FileNameOf(const std::string& utf8Path) {
    const std::u8string name = PathOf(utf8Path).filename().u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace plat
