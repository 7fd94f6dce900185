// Files the user names, and the one way each is read and written. A file is
// read whole; every file the program writes (a scene, a picture, a recording)
// is written under a new name beside its target and put in the target's place
// only once complete and flushed, so whatever happens meanwhile the target is
// the old file or the new one, whole. Paths are UTF-8 on every system, and a
// failure comes as one line in the system's words. Used only at the user's
// command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Reads the regular file at path whole. False with a reason when it cannot be
// read, is not a regular file (a folder, a device, a pipe) or holds more than
// maxBytes; text is then empty. Others may go on reading, writing, renaming
// or deleting the file meanwhile.
bool ReadWholeFile(std::string_view path, std::size_t maxBytes, std::string& text,
                   std::string& error);

// What a write does about what stands at its target and beside it.
struct ReplaceOptions {
    // A target its user may not write (no write permission for them, or none
    // for anyone) is refused with kReadOnlyTarget as the reason, as a plain
    // write would refuse it, unless the user was asked and said to replace it.
    bool replaceReadOnly = false;
    // The temporary files that saves of this target killed before they ended
    // left beside it are removed. A recording keeps them: each is a take cut
    // short, and plays.
    bool removeStaleTemporaries = true;
};
inline constexpr std::string_view kReadOnlyTarget = "is read-only";

// Replaces the file at path with bytes, or creates it. A link is followed,
// also one whose file is not there yet: the file it names is replaced or
// made. The replaced file's permissions, and where the system lets them be
// kept its owner and group, stay; a file with other names (hard links), or one
// whose group a new file could not take, is written over in place once the
// new contents are complete beside it, so that its names stay one file. False
// with a reason on any failure, and nothing at path has changed then.
bool WriteFileAtomically(std::string_view path, std::string_view bytes, std::string& error,
                         const ReplaceOptions& options = {});

// A file written a piece at a time (a recording) in place of its target: it
// takes its own name beside the target until CommitReplacement puts it there.
// Until then the target is untouched; a replacement dropped uncommitted takes
// its temporary file with it.
struct FileReplacement {
    std::string target;     // where it goes; through a link, the file the link names
    std::string temporary;  // the file being written, beside the target
    std::intptr_t handle = -1;
    std::uint64_t size = 0;   // bytes in the file so far
    bool targetExisted = false;
    unsigned targetMode = 0;  // the replaced file's permissions, kept (not on Windows)
    unsigned long targetAttributes = 0;  // the replaced file's attributes (Windows)
    bool inPlace = false;     // the target is written over where it stands at the commit
    std::string error;        // the first failure, in the system's words; empty while none

    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();
};

// Creates the temporary file for a replacement of target. False, with
// file.error, when the target is a folder, not a regular file, read-only
// (unless options say to replace it) or the file cannot be made.
bool BeginReplacement(std::string_view target, FileReplacement& file,
                      const ReplaceOptions& options = {});
// Appends bytes. False when the write fails (file.error keeps the first
// failure); what reached the file before it stays counted in file.size.
bool AppendToReplacement(FileReplacement& file, const void* bytes, std::size_t count);
// Rewrites bytes already written (a header that grows with the file).
bool OverwriteInReplacement(FileReplacement& file, std::uint64_t offset, const void* bytes,
                            std::size_t count);
// Cuts the file down to size bytes.
bool TruncateReplacement(FileReplacement& file, std::uint64_t size);
// Flushes the file to the disk and puts it in the target's place, also after
// a failed write (a recording keeps what reached its file). False, with
// file.error, when that fails; the target is then as it was and the temporary
// file is gone, except when a write in place failed part way: the temporary
// file, whole, is then kept and file.error names it.
bool CommitReplacement(FileReplacement& file);
// Closes and removes the temporary file; the target stays as it was.
void AbandonReplacement(FileReplacement& file);

// The system's words for an errno value ("No space left on device").
std::string FileErrorText(int error);

// The last part of a UTF-8 path ("take.wav" of "/home/me/take.wav").
std::string FileNameOf(std::string_view utf8Path);

}  // namespace plat
