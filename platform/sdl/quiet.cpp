#include "platform/sdl/quiet.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <mutex>

namespace plat::sdl {
namespace {

void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void DiscardSdlMessage(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void SilenceLibraries() {
    // SDL opens the same shared library at run time, so the handler set here
    // is the one its ALSA driver reports through too.
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(DiscardAlsaMessage);
        SDL_LogSetOutputFunction(DiscardSdlMessage, nullptr);
    });
}

bool SkipUnreachableWayland() {
    // Without a runtime folder the client library can only reach a compositor
    // through a socket named by its full path.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const bool absoluteSocket = display != nullptr && display[0] == '/';
    if ((runtime != nullptr && runtime[0] != '\0') || absoluteSocket) return false;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    return true;
}

}  // namespace plat::sdl
