/*
 * Reads a whole file up to a size limit, replaces a file through a temporary beside it, and
 * gathers the program's arguments as UTF-8, with one body for Windows and one for other systems. A
 * failure returns false with a reason in error, and a failed read leaves text empty. A write
 * refuses a folder, creates a new temporary, fills, flushes and closes it, and then renames it
 * over the target; a failure after its creation removes it. The reason is taken before the cleanup
 * calls, which could overwrite the system's last error.
 */
#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/font_source.h"
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace plat {

namespace {

// Shifting by 20 divides by 1048576 and rounds down: a limit of 67108864 bytes reads "64 MB".
std::string TooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes >> 20) + " MB";
}

// A name for the temporary file beside the target, unlikely to meet another.
std::string TemporaryBeside(const std::string& target, unsigned attempt) {
    const std::size_t slash = target.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
#ifdef _WIN32
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    // For "/tmp/a.txt", process 812 and attempt 0 this gives "/tmp/.a.txt.812-0.tmp". Staying in
    // the target's folder keeps the later rename within one file system.
    return folder + "." + name + "." + std::to_string(id) + "-" + std::to_string(attempt) + ".tmp";
}

}  // namespace

#ifdef _WIN32

namespace {

std::string Utf8(const wchar_t* wide) {
    // A length of -1 makes the count include the terminating zero, so "ab" gives 3 and the string
    // is made 2 long. A count of 1 is empty text and 0 is a failed conversion; both return an
    // empty string.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string text(std::size_t(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::wstring Wide(std::string_view utf8) {
    const std::u16string u16 = Utf8ToUtf16(utf8);
    // wchar_t holds 16 bits on Windows, so UTF-16 units can be copied one by one, surrogate pairs
    // included.
    return std::wstring(u16.begin(), u16.end());
}

std::string LastErrorText() {
    // Read before anything else, since the calls below may set a new last error. For the same
    // reason callers ask for the text right after the call that failed.
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the message and stores its address in buffer,
    // hence the cast of a pointer to the pointer and the LocalFree below.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (n > 0 && buffer != nullptr) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, int(n), nullptr, 0, nullptr, nullptr);
        text.assign(std::size_t(bytes > 0 ? bytes : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, buffer, int(n), text.data(), bytes, nullptr, nullptr);
    }
    if (buffer != nullptr) LocalFree(buffer);
    // System messages end in a full stop and a line break; trimming them leaves one line that can
    // stand inside a longer message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' ||
                             text.back() == ' '))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) {
        for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
        return arguments;
    }
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
    // The pointers and the strings they name are one allocation, so a single LocalFree releases
    // them all.
    LocalFree(wide);
    return arguments;
}

bool ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string& text,
                   std::string& error) {
    text.clear();
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so without the first test
    // a missing file would be reported as a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "is a folder";
        return false;
    }
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastErrorText();
        return false;
    }
    bool ok = false;
    LARGE_INTEGER size{};
    // A device name can be opened like a file, so the kind is checked on the handle before a size
    // is asked for.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = "not a file";
    } else if (!GetFileSizeEx(file, &size)) {
        error = LastErrorText();
    } else if (std::uint64_t(size.QuadPart) > maxBytes) {
        error = TooLarge(maxBytes);
    } else {
        text.resize(std::size_t(size.QuadPart));
        DWORD read = 0;
        // An empty file counts as read without a ReadFile call.
        ok = text.empty() || (ReadFile(file, text.data(), DWORD(text.size()), &read, nullptr) &&
                              read == text.size());
        if (!ok) error = LastErrorText();
    }
    CloseHandle(file);
    if (!ok) text.clear();
    return ok;
}

bool WriteFileAtomically(std::string_view path, std::string_view text, std::string& error) {
    const std::string target(path);
    const std::wstring wideTarget = Wide(target);
    // A folder cannot be replaced by a file.
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "is a folder";
        return false;
    }
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW fails if the name is taken, so a file that is already there is not overwritten.
    // Only that error moves on to the next of up to 100 names; another, such as a denied folder,
    // would come back for them all.
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = Wide(TemporaryBeside(target, attempt));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        error = LastErrorText();
        return false;
    }
    DWORD written = 0;
    // The flush comes before the rename, so the target's name is not given to data that is still
    // in the system's cache.
    bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(file);
    if (!ok) error = LastErrorText();
    // The handle was opened without sharing, and the move below would fail while it is open.
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary.c_str(), wideTarget.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastErrorText();
        ok = false;
    }
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string& text,
                   std::string& error) {
    text.clear();
    const std::string name(path);
    // O_NONBLOCK: a pipe with no writer must not hang the window; it is
    // refused below as not a regular file.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    // Asks about the open descriptor, not the path, so the checks concern the very file that is
    // read even if the name is given to another meanwhile.
    if (fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    } else if (std::uint64_t(st.st_size) > maxBytes) {
        error = TooLarge(maxBytes);
    } else {
        // One byte beyond the limit tells a file that grew meanwhile.
        text.resize(std::min(maxBytes + 1, std::size_t(st.st_size) + 4096));
        std::size_t used = 0;
        ok = true;
        for (;;) {
            if (used == text.size()) break;
            const ssize_t n = read(fd, text.data() + used, text.size() - used);
            // A signal interrupted the call before it read anything, so it is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            used += std::size_t(n);
        }
        // The buffer was made larger than the reported size; this cuts it to the bytes that
        // arrived.
        text.resize(used);
        // With a limit of 1000 and a reported size of 1000 the buffer holds min(1001, 5096) = 1001
        // bytes; filling it shows that the file has passed the limit.
        if (ok && used > maxBytes) {
            error = TooLarge(maxBytes);
            ok = false;
        }
    }
    close(fd);
    if (!ok) text.clear();
    return ok;
}

bool WriteFileAtomically(std::string_view path, std::string_view text, std::string& error) {
    std::string target(path);
    // Through a link, the file it names is replaced, and the link stays.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // realpath allocates the resolved name, which is why it is freed here. Working on that
        // name also puts the temporary in the folder of the real file, not in that of the link.
        if (char* resolved = realpath(target.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "is a folder";
        return false;
    }
    // A new file is made as open() would make it; a replaced one keeps its mode.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryBeside(target, attempt);
        // O_EXCL with O_CREAT refuses a name that exists, even a link, so the descriptor belongs
        // to a file made by this call.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    if (exists) (void)fchmod(fd, mode);  // the umask may have cut the mode
    std::size_t done = 0;
    while (ok && done < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done until the whole
        // text is out.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            ok = false;
        } else {
            done += std::size_t(n);
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (ok && fsync(fd) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    // close runs even after a failure, and it can itself report a late write error; testing ok
    // second keeps an earlier reason from being replaced.
    if (close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const std::size_t slash = target.find_last_of('/');
    // A bare name lies in the current folder. Keeping the slash makes the folder of "/x" come out
    // as "/" and not as an empty string.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the target is replaced, so failing to open or sync the folder does not turn the
    // result into a failure.
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return true;
}

#endif

}  // namespace plat
