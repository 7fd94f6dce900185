// The part of the file module every system shares: names, and the whole-file
// write composed from a replacement.
#include "platform/files.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/files_system.h"

namespace plat {

std::string FileErrorText(int error) {
    const char* text = std::strerror(error);
    return text != nullptr ? text : "error " + std::to_string(error);
}

// "/a/b.txt" gives "b.txt", a path without a separator is returned whole, and one that ends in a
// separator gives an empty name.
std::string FileNameOf(std::string_view utf8Path) {
    const std::size_t slash = utf8Path.find_last_of(files_system::kSeparators);
    return std::string(slash == std::string_view::npos ? utf8Path : utf8Path.substr(slash + 1));
}

namespace files_system {

namespace {

// Room for the rest of a temporary's name: two dots, a process number (ten
// digits at most), a dash, an attempt (two) and ".tmp".
constexpr std::size_t kNameMost = 255;
// 255 - 19 = 236 bytes are left for the target's own name.
constexpr std::size_t kStemMost = kNameMost - 2 - 10 - 1 - 2 - 4;

// The target's name as its temporary files carry it.
std::string_view Stem(std::string_view name) {
    if (name.size() <= kStemMost) return name;
    // If the cut falls inside a UTF-8 character it moves back to that character's first byte,
    // which drops the character whole.
    std::size_t cut = kStemMost;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// Keeps the separator, so this and FileNameOf together give back the path. The result is a view
// into the argument and lives no longer than its text.
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// IsTemporaryOf takes this form apart again, so the two have to change together.
std::string TemporaryBeside(std::string_view target, unsigned long processId, unsigned attempt) {
    const std::string name = FileNameOf(target);
    return std::string(FolderOf(target)) + "." + std::string(Stem(name)) + "." +
           std::to_string(processId) + "-" + std::to_string(attempt) + ".tmp";
}

bool IsTemporaryOf(std::string_view name, std::string_view target, unsigned long& processId) {
    const std::string targetName = FileNameOf(target);
    const std::string prefix = "." + std::string(Stem(targetName)) + ".";
    constexpr std::string_view kEnd = ".tmp";
    // The length test comes first: it leaves at least one character between prefix and ending, so
    // the two cannot overlap in a short name.
    if (name.size() <= prefix.size() + kEnd.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kEnd.size()) != kEnd)
        return false;
    const std::string_view numbers =
        name.substr(prefix.size(), name.size() - prefix.size() - kEnd.size());
    const std::size_t dash = numbers.find('-');
    // In "812-0" the dash is at 3, with digits on both sides. A second dash or an empty side fails
    // AllDigits.
    if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1)) || dash > 10)
        return false;
    std::uint64_t id = 0;
    // At most ten digits get here, so the sum stays below 10000000000 and fits 64 bits. unsigned
    // long may have 32, hence the test before the cast; processId is written only on success.
    for (const char c : numbers.substr(0, dash)) id = id * 10 + std::uint64_t(c - '0');
    if (id > std::numeric_limits<unsigned long>::max()) return false;
    processId = static_cast<unsigned long>(id);
    return true;
}

}  // namespace files_system

// Runs after a commit and after an explicit abandon too, so AbandonReplacement has to accept a
// replacement that is already finished.
FileReplacement::~FileReplacement() { AbandonReplacement(*this); }

bool WriteFileAtomically(std::string_view path, std::string_view bytes, std::string& error,
                         const ReplaceOptions& options) {
    FileReplacement file;
    // Each step runs only if the one before it succeeded, so a partly written replacement is not
    // committed.
    if (BeginReplacement(path, file, options) && AppendToReplacement(file, bytes.data(), bytes.size()) &&
        CommitReplacement(file))
        return true;
    // The reason is copied out before the replacement is abandoned.
    error = file.error;
    AbandonReplacement(file);
    return false;
}

}  // namespace plat
