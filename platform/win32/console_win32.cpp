// A desktop program on Windows starts without standard streams; started from a
// console, it borrows that console so that --version and --help are seen.
#include "platform/win32/windows_api.h"

#include <cstdio>

#include "platform/console.h"

namespace plat {

void AttachParentConsole() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE) return;  // redirected, or a terminal
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    ignored = std::freopen("CONOUT$", "w", stdout);
    ignored = std::freopen("CONOUT$", "w", stderr);
    (void)ignored;
}

}  // namespace plat
