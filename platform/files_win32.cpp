// The file module on Windows. Paths longer than the old limit of 260
// characters are handed to the system in their long form (\\?\C:\...), so
// they work whether or not long paths are enabled on the machine.
#include "platform/win32/windows_api.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/files_system.h"
#include "platform/text_encoding.h"

namespace plat {

namespace {

// Below this a path needs no long form (MAX_PATH less room for a file name the
// system may add, as for a folder's entries).
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

// The system allocates the message and the caller must free it with LocalFree. Its trailing line
// break, full stop and spaces are trimmed so that the words fit inside a one-line reason. A code
// with no text still yields something to show, such as "error 1234".
std::string SystemText(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the call expects the address of the pointer in its buffer argument,
    // hence the cast. IGNORE_INSERTS leaves placeholders such as %1 as they stand, since no
    // arguments are passed for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n > 0 && buffer != nullptr ? WideToUtf8(std::wstring_view(buffer, n)) : "";
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' ||
                             text.back() == ' '))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

std::string LastErrorText() { return SystemText(GetLastError()); }

// The path as the system's file calls take it.
std::wstring SystemPath(std::string_view utf8) {
    std::wstring path = Utf8ToWide(utf8);
    if (path.size() < kShortPathLimit || path.rfind(L"\\\\?\\", 0) == 0) return path;
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    // The first call returned the room needed with the closing null, this one returns the length
    // without it. A result of needed or more means the full path grew between the two calls, and
    // the path is then used as given.
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    // A network path takes the UNC form in place of its two backslashes: \\server\share\a becomes
    // \\?\UNC\server\share\a.
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
    return L"\\\\?\\" + full;
}

// The header keeps the handle as a plain integer; its -1 for "not open" is the same value as
// INVALID_HANDLE_VALUE.
HANDLE Handle(const FileReplacement& file) { return reinterpret_cast<HANDLE>(file.handle); }

// Call this straight after the system call that failed, since another call in between may
// overwrite the last error. Only the first failure is recorded, and the false it returns lets
// callers write ok = Fail(file).
bool Fail(FileReplacement& file) {
    if (file.error.empty()) file.error = LastErrorText();
    return false;
}

// Each write carries its own offset, so the file pointer plays no part and appends and header
// rewrites can be mixed freely. done tells how many bytes got through, also on failure, which
// AppendToReplacement needs to keep file.size right.
bool WriteAt(FileReplacement& file, std::uint64_t offset, const char* bytes, std::size_t count,
             std::size_t& done) {
    done = 0;
    while (done < count) {
        OVERLAPPED at{};
        // The 64-bit offset travels in two halves: 0x180000000 becomes Offset 0x80000000 and
        // OffsetHigh 1.
        at.Offset = DWORD((offset + done) & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        // WriteFile takes a 32-bit count, so a larger piece goes in steps of at most 1 GiB; a
        // plain cast of 5 GiB would come out as 1 GiB.
        const DWORD chunk = DWORD(std::min<std::size_t>(count - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(Handle(file), bytes + done, chunk, &written, &at)) {
            done += written;
            return Fail(file);
        }
        if (written == 0) {
            if (file.error.empty()) file.error = "nothing written";
            return false;
        }
        done += written;
    }
    return true;
}

// A file that is there is replaced keeping what the system keeps of it (its
// attributes, its permissions); a new one is moved into place. Either may
// have changed since the replacement began.
bool PutInPlace(const std::wstring& temporary, const std::wstring& target, bool targetExists) {
    // Each way is tried at most once, starting with the one the caller expects. If the target was
    // deleted meanwhile, ReplaceFileW reports it as not found and the second round moves the file
    // instead; if one appeared meanwhile, the move is refused and the second round replaces it.
    // Any other error ends the loop at once, with the last error left for the caller's Fail.
    for (int attempt = 0; attempt < 2; ++attempt, targetExists = !targetExists) {
        if (targetExists) {
            if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
                return true;
            if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
        } else {
            if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
            if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
                return false;
        }
    }
    return false;
}

// Marking the handle as closed makes a second call do nothing, so commit and abandon may both pass
// through here.
void CloseFileHandle(FileReplacement& file) {
    if (file.handle == -1) return;
    CloseHandle(Handle(file));
    file.handle = -1;
}

// How many names (hard links) the file at path has; 1 when that cannot be told.
DWORD LinkCount(const std::wstring& path) {
    // Asking for no access at all is enough to query the file's information, and it works where
    // reading the file would be refused.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD links = GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 1;
    CloseHandle(h);
    return links;
}

bool ProcessRunning(unsigned long id) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(id));
    // An invalid parameter is how the system says that no process has this id. Any other refusal
    // counts as running, so that in doubt a temporary file is kept.
    if (h == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it runs
    // A process that has ended can still be opened while someone holds a handle to it. Its object
    // is then signalled, so only a wait that times out means it is running.
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
}

// Removes the temporary files that saves of target by processes no longer
// running left beside it.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder(files_system::FolderOf(target));
    WIN32_FIND_DATAW found{};
    // For a bare file name the folder is empty and the pattern is just "*", which lists the
    // current folder.
    HANDLE search = FindFirstFileW(SystemPath(folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const unsigned long self = GetCurrentProcessId();
    do {
        const std::string name = WideToUtf8(found.cFileName);
        unsigned long owner = 0;
        // Files of this very process are passed over, since another replacement of the same target
        // may still be writing one.
        if (files_system::IsTemporaryOf(name, target, owner) && owner != self && !ProcessRunning(owner))
            DeleteFileW(SystemPath(folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The commit of a replacement written in place: the complete new contents go
// over the target where it stands. A failure part way leaves the temporary
// file, whole, and says so.
bool CopyOverTarget(FileReplacement& file) {
    const std::wstring target = SystemPath(file.target);
    // A read-only file cannot be opened for writing, so the attribute comes off for the copy and
    // is put back on both ways out.
    if (file.targetAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(target.c_str(), file.targetAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        // The reason is taken before the attributes are restored, as that call could overwrite the
        // last error.
        Fail(file);
        if (file.targetAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(target.c_str(), file.targetAttributes);
        AbandonReplacement(file);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(64 << 10);
    // The new contents are read back through the temporary file's own handle, which therefore
    // stays open until the copy has ended. The same offset serves both files.
    for (std::uint64_t at = 0; ok && at < file.size;) {
        OVERLAPPED from{};
        from.Offset = DWORD(at & 0xFFFFFFFFu);
        from.OffsetHigh = DWORD(at >> 32);
        DWORD got = 0;
        // Reading nothing before file.size is reached means the temporary file is shorter than was
        // counted, and is treated as a failure.
        if (!ReadFile(Handle(file), buffer.data(), DWORD(buffer.size()), &got, &from) || got == 0) {
            ok = Fail(file);
            break;
        }
        OVERLAPPED to = from;
        DWORD written = 0;
        if (!WriteFile(out, buffer.data(), got, &written, &to) || written != got) ok = Fail(file);
        at += got;
    }
    // The target is cut to the new length only after the copy: a 10 MB file overwritten with 4 MB
    // would otherwise keep 6 MB of its old end.
    LARGE_INTEGER end{};
    end.QuadPart = LONGLONG(file.size);
    if (ok && (!SetFilePointerEx(out, end, nullptr, FILE_BEGIN) || !SetEndOfFile(out) ||
               !FlushFileBuffers(out)))
        ok = Fail(file);
    CloseHandle(out);
    if (file.targetAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(target.c_str(), file.targetAttributes);
    CloseFileHandle(file);
    if (!ok) {
        file.error += " (the new contents are kept whole in " + FileNameOf(file.temporary) + ")";
        // Forgetting the name is what keeps the file: a later AbandonReplacement deletes whatever
        // temporary still names.
        file.temporary.clear();
        return false;
    }
    DeleteFileW(SystemPath(file.temporary).c_str());
    file.temporary.clear();
    return true;
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string& text,
                   std::string& error) {
    text.clear();
    const std::wstring wide = SystemPath(path);
    // Folders are sorted out beforehand because CreateFileW, opened this way, would refuse one
    // with a mere "access denied".
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "is a folder";
        return false;
    }
    // Another program may have the file open, even for writing (an editor, a
    // sync client): the read shares every kind of access, as the system's own
    // tools do.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastErrorText();
        return false;
    }
    bool ok = false;
    LARGE_INTEGER size{};
    // The type is checked before the size, since a pipe or a console has no file size to ask for.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = "not a regular file";
    } else if (!GetFileSizeEx(file, &size)) {
        error = LastErrorText();
    } else if (std::uint64_t(size.QuadPart) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes >> 20) + " MB";
    } else {
        text.resize(std::size_t(size.QuadPart));
        DWORD read = 0;
        // An empty file succeeds without a read. A file that shrank after its size was taken
        // delivers fewer bytes and fails, so a partial text is never returned; bytes added after
        // that moment are not read.
        ok = text.empty() || (ReadFile(file, text.data(), DWORD(text.size()), &read, nullptr) &&
                              read == text.size());
        if (!ok) error = LastErrorText();
    }
    CloseHandle(file);
    if (!ok) text.clear();
    return ok;
}

bool BeginReplacement(std::string_view target, FileReplacement& file,
                      const ReplaceOptions& options) {
    // A file object may be used again: whatever replacement it still holds is dropped first, along
    // with its temporary file.
    AbandonReplacement(file);
    file.error.clear();
    file.size = 0;
    file.target = std::string(target);
    const DWORD attributes = GetFileAttributesW(SystemPath(file.target).c_str());
    // This is only what held at the start. PutInPlace copes with a target that appears or vanishes
    // before the commit.
    file.targetExisted = attributes != INVALID_FILE_ATTRIBUTES;
    file.targetAttributes = file.targetExisted ? attributes : 0;
    if (file.targetExisted && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        file.error = "is a folder";
        return false;
    }
    if (file.targetExisted && (attributes & FILE_ATTRIBUTE_READONLY) && !options.replaceReadOnly) {
        file.error = std::string(kReadOnlyTarget);
        return false;
    }
    // A replacement would part a file from its other names.
    file.inPlace = file.targetExisted && LinkCount(SystemPath(file.target)) > 1;
    if (options.removeStaleTemporaries) RemoveStaleTemporaries(file.target);
    HANDLE handle = INVALID_HANDLE_VALUE;
    // CREATE_NEW refuses a name already taken, which moves on to the next number: if the one
    // ending in -0.tmp exists, -1.tmp is tried. Any other error, such as a missing folder, would
    // recur for every name and stops the search.
    for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        file.temporary = files_system::TemporaryBeside(file.target, GetCurrentProcessId(), attempt);
        // Read access is needed as well, because CopyOverTarget reads the contents back. Others
        // may read the file while it grows, but not write, rename or delete it.
        handle = CreateFileW(SystemPath(file.temporary).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        file.temporary.clear();
        return Fail(file);
    }
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool AppendToReplacement(FileReplacement& file, const void* bytes, std::size_t count) {
    if (file.handle == -1) return false;
    std::size_t done = 0;
    const bool ok = WriteAt(file, file.size, static_cast<const char*>(bytes), count, done);
    // Bytes that arrived before a failure count too: with size 1000 and 200 of 500 bytes written,
    // size becomes 1200, so a commit still covers them.
    file.size += done;
    return ok;
}

bool OverwriteInReplacement(FileReplacement& file, std::uint64_t offset, const void* bytes,
                            std::size_t count) {
    if (file.handle == -1) return false;
    std::size_t done = 0;
    // file.size is left alone, so the range must lie within what was already appended; a commit in
    // place copies only file.size bytes.
    return WriteAt(file, offset, static_cast<const char*>(bytes), count, done);
}

bool TruncateReplacement(FileReplacement& file, std::uint64_t size) {
    if (file.handle == -1) return false;
    LARGE_INTEGER at{};
    at.QuadPart = LONGLONG(size);
    // Moving the file pointer here disturbs no later append, as WriteAt passes its own offsets.
    if (!SetFilePointerEx(Handle(file), at, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(file)))
        return Fail(file);
    file.size = std::min(file.size, size);
    return true;
}

bool CommitReplacement(FileReplacement& file) {
    if (file.handle == -1) {
        if (file.error.empty()) file.error = "the file is not open";
        return false;
    }
    if (file.inPlace) return CopyOverTarget(file);
    // The contents are flushed before the file takes the target's name, so that the name does not
    // come to stand for data still unwritten.
    bool ok = FlushFileBuffers(Handle(file)) || Fail(file);
    // The handle must be closed before the file is moved, because it was opened without letting
    // others delete or rename it.
    CloseFileHandle(file);
    const std::wstring temporary = SystemPath(file.temporary);
    const std::wstring target = SystemPath(file.target);
    // A read-only file the user said to replace is replaced, and the new one
    // is read-only as it was.
    const bool readOnly = (file.targetAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (ok && readOnly)
        SetFileAttributesW(target.c_str(), file.targetAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (ok && !PutInPlace(temporary, target, file.targetExisted)) ok = Fail(file);
    // This runs after a failure too, so that an old file left in place gets its read-only mark
    // back.
    if (readOnly) SetFileAttributesW(target.c_str(), file.targetAttributes);
    if (!ok) {
        AbandonReplacement(file);
        return false;
    }
    file.temporary.clear();
    return true;
}

// The handle is closed first, since the file cannot be deleted while it is open without delete
// sharing. Calling this again does nothing, and file.error is kept for the caller to show.
void AbandonReplacement(FileReplacement& file) {
    CloseFileHandle(file);
    if (!file.temporary.empty()) DeleteFileW(SystemPath(file.temporary).c_str());
    file.temporary.clear();
}

}  // namespace plat
