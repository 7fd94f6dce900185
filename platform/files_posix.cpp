// The file module on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/files.h"
#include "platform/files_system.h"

namespace plat {

namespace {

std::string TooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes >> 20) + " MB";
}

bool Fail(FileReplacement& file, int error) {
    if (file.error.empty()) file.error = FileErrorText(error);
    return false;
}

int Descriptor(const FileReplacement& file) { return static_cast<int>(file.handle); }

// Through a link, the file it names is replaced and the link stays; a link
// whose file is not there yet names where the file is made. Links are followed
// as the system follows them, a relative one from its own folder, as far as
// the system would (40), and no further. False with the reason otherwise.
bool ResolveTarget(std::string_view path, std::string& target, std::string& error) {
    target = std::string(path);
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (hops == 40) {
            error = FileErrorText(ELOOP);
            return false;
        }
        std::string link(std::size_t(PATH_MAX), '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || std::size_t(n) >= link.size()) {
            error = FileErrorText(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        link.resize(std::size_t(n));
        target = link.front() == '/' ? link : std::string(files_system::FolderOf(target)) + link;
    }
}

// Whether the user may not change the file at path (or nobody may): a plain
// write would be refused, however the folder lets a new file take its place.
bool ReadOnly(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || (access(path.c_str(), W_OK) != 0 && errno == EACCES);
}

// Removes the temporary files that saves of target by processes no longer
// running left beside it.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder(files_system::FolderOf(target));
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const auto self = (unsigned long)getpid();
    while (const dirent* entry = readdir(dir)) {
        unsigned long owner = 0;
        if (!files_system::IsTemporaryOf(entry->d_name, target, owner) || owner == self) continue;
        if (kill(pid_t(owner), 0) == 0 || errno != ESRCH) continue;  // still running
        unlink((folder + entry->d_name).c_str());
    }
    closedir(dir);
}

// Writes all of bytes at offset, as far as the file takes them.
bool WriteAt(FileReplacement& file, std::uint64_t offset, const char* bytes, std::size_t count,
             std::size_t& done) {
    done = 0;
    while (done < count) {
        const ssize_t n =
            pwrite(Descriptor(file), bytes + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(file, errno);
        if (n == 0) return Fail(file, EIO);
        done += std::size_t(n);
    }
    return true;
}

void SyncFolderOf(const std::string& target) {
    // The rename itself reaches the disk with its folder.
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
}

void CloseHandle(FileReplacement& file) {
    if (file.handle < 0) return;
    close(Descriptor(file));
    file.handle = -1;
}

// The commit of a replacement written in place: the complete new contents go
// over the target where it stands. Room for them is taken first, so a full
// disk leaves the target as it was; a failure part way leaves the temporary
// file, whole, and says so.
bool CopyOverTarget(FileReplacement& file) {
    const int out = open(file.target.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = out >= 0 || Fail(file, errno);
#ifdef __linux__
    if (ok && file.size > 0 && fallocate(out, FALLOC_FL_KEEP_SIZE, 0, off_t(file.size)) != 0 &&
        errno == ENOSPC)
        ok = Fail(file, errno);
#endif
    if (!ok) {
        if (out >= 0) close(out);
        AbandonReplacement(file);
        return false;
    }
    char buffer[64 << 10];
    for (std::uint64_t at = 0; ok && at < file.size;) {
        const ssize_t n = pread(Descriptor(file), buffer, sizeof buffer, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = Fail(file, n < 0 ? errno : EIO);
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = pwrite(out, buffer + done, std::size_t(n - done), off_t(at) + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = Fail(file, w < 0 ? errno : EIO);
            else done += w;
        }
        at += std::uint64_t(n);
    }
    if (ok && ftruncate(out, off_t(file.size)) != 0) ok = Fail(file, errno);
    if (ok && fsync(out) != 0) ok = Fail(file, errno);
    if (close(out) != 0 && ok) ok = Fail(file, errno);
    CloseHandle(file);
    if (!ok) {
        file.error += " (the new contents are kept whole in " + FileNameOf(file.temporary) + ")";
        file.temporary.clear();
        return false;
    }
    unlink(file.temporary.c_str());
    file.temporary.clear();
    return true;
}

}  // namespace

bool ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string& text,
                   std::string& error) {
    text.clear();
    const std::string name(path);
    // O_NONBLOCK: a pipe with no writer must not hang the window; it is
    // refused below as not a regular file.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = FileErrorText(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        error = FileErrorText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    } else if (std::uint64_t(st.st_size) > maxBytes) {
        error = TooLarge(maxBytes);
    } else {
        // One byte beyond the limit tells a file that grew meanwhile.
        text.resize(std::min(maxBytes + 1, std::size_t(st.st_size) + 4096));
        std::size_t used = 0;
        ok = true;
        while (used < text.size()) {
            const ssize_t n = read(fd, text.data() + used, text.size() - used);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = FileErrorText(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            used += std::size_t(n);
        }
        text.resize(used);
        if (ok && used > maxBytes) {
            error = TooLarge(maxBytes);
            ok = false;
        }
    }
    close(fd);
    if (!ok) text.clear();
    return ok;
}

bool BeginReplacement(std::string_view target, FileReplacement& file,
                      const ReplaceOptions& options) {
    AbandonReplacement(file);
    file.error.clear();
    file.size = 0;
    file.inPlace = false;
    if (!ResolveTarget(target, file.target, file.error)) return false;
    struct stat st {};
    file.targetExisted = stat(file.target.c_str(), &st) == 0;
    // A folder cannot become a file, and a pipe or a device is not replaced
    // by one.
    if (file.targetExisted && !S_ISREG(st.st_mode)) {
        file.error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        return false;
    }
    if (file.targetExisted && !options.replaceReadOnly && ReadOnly(file.target, st)) {
        file.error = std::string(kReadOnlyTarget);
        return false;
    }
    // A rename would part a file from its other names.
    file.inPlace = file.targetExisted && st.st_nlink > 1;
    if (options.removeStaleTemporaries) RemoveStaleTemporaries(file.target);
    // A new file is made as open() would make it; a replaced one keeps its mode.
    file.targetMode = file.targetExisted ? unsigned(st.st_mode & 07777) : 0666u;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        file.temporary = files_system::TemporaryBeside(file.target, (unsigned long)getpid(), attempt);
        fd = open(file.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                  mode_t(file.targetMode));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        file.temporary.clear();
        return Fail(file, errno);
    }
    file.handle = fd;
    if (file.targetExisted && !file.inPlace) {
        // The new file takes the old one's owner and group; where the system
        // does not let it (the old file is another user's, or of a group this
        // user is not in) the old file is written in place instead, so that
        // it stays theirs and those who shared it share it still.
        struct stat made {};
        file.inPlace = (fchown(fd, st.st_uid, st.st_gid) != 0 &&
                        (fstat(fd, &made) != 0 || made.st_uid != st.st_uid ||
                         made.st_gid != st.st_gid));
        (void)fchmod(fd, mode_t(file.targetMode));  // the umask may have cut it
    }
    return true;
}

bool AppendToReplacement(FileReplacement& file, const void* bytes, std::size_t count) {
    if (file.handle < 0) return false;
    std::size_t done = 0;
    const bool ok = WriteAt(file, file.size, static_cast<const char*>(bytes), count, done);
    file.size += done;
    return ok;
}

bool OverwriteInReplacement(FileReplacement& file, std::uint64_t offset, const void* bytes,
                            std::size_t count) {
    if (file.handle < 0) return false;
    std::size_t done = 0;
    return WriteAt(file, offset, static_cast<const char*>(bytes), count, done);
}

bool TruncateReplacement(FileReplacement& file, std::uint64_t size) {
    if (file.handle < 0) return false;
    if (ftruncate(Descriptor(file), off_t(size)) != 0) return Fail(file, errno);
    file.size = std::min(file.size, size);
    return true;
}

bool CommitReplacement(FileReplacement& file) {
    if (file.handle < 0) {
        if (file.error.empty()) file.error = "the file is not open";
        return false;
    }
    if (file.inPlace) return CopyOverTarget(file);
    bool ok = true;
    if (fsync(Descriptor(file)) != 0) ok = Fail(file, errno);
    if (close(Descriptor(file)) != 0 && ok) ok = Fail(file, errno);
    file.handle = -1;
    if (ok && rename(file.temporary.c_str(), file.target.c_str()) != 0) ok = Fail(file, errno);
    if (!ok) {
        AbandonReplacement(file);
        return false;
    }
    file.temporary.clear();
    SyncFolderOf(file.target);
    return true;
}

void AbandonReplacement(FileReplacement& file) {
    CloseHandle(file);
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
}

}  // namespace plat
