/*
 * Runs the caller's write once, and a second time with replaceReadOnly set only after a read-only
 * refusal that the user agrees to override.
 */
#include "app/read_only_files.h"

#include "platform/file_dialog.h"

bool WriteAskingAboutReadOnly(const std::string& path, std::string& error,
                              const std::function<bool(const plat::ReplaceOptions&, std::string&)>& write) {
    plat::ReplaceOptions options;
    if (write(options, error)) return true;
    if (error != plat::kReadOnlyTarget || !plat::AskReplaceReadOnly(plat::FileNameOf(path)))
        return false;
    options.replaceReadOnly = true;
    error.clear();
    return write(options, error);
}
