#include "platform/sdl/x11_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>

namespace plat::sdl {
namespace {

Display* display = nullptr;
int connectionFd = -1;
unsigned long topLevelWindow = 0;

// How long after input SDL is asked at every pass of the loop: longer than SDL
// keeps a focus change to itself (a fifth of a second).
constexpr std::uint64_t kAfterInputMs = 500;
// SDL is asked at least this often even when nothing arrives, for what it does
// on its own time (keeping the screen saver off, among others).
constexpr std::uint64_t kLookEveryMs = 1000;

std::uint64_t askEveryPassUntil = 0;
std::uint64_t nextLook = 0;
// Whether the last look found something on the connection or in Xlib's queue:
// input, even when SDL hands nothing over for it (yet).
bool connectionHadData = false;

bool DataOnConnection(int timeoutMs) {
    pollfd p{connectionFd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

bool WatchX11Connection(SDL_Window* window) {
    ForgetX11Connection();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    display = info.info.x11.display;
    connectionFd = ConnectionNumber(display);
    topLevelWindow = info.info.x11.window;
    nextLook = 0;
    askEveryPassUntil = 0;
    return true;
}

void ForgetX11Connection() {
    display = nullptr;
    connectionFd = -1;
    topLevelWindow = 0;
}

unsigned long WatchedX11Window() { return topLevelWindow; }

bool InputMayBeWaiting() {
    if (display == nullptr) return true;
    const std::uint64_t now = SDL_GetTicks64();
    if (now < askEveryPassUntil || now >= nextLook) return true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    // What an earlier call of SDL's (a frame's round trip) read without handing
    // it over, or what has come since.
    connectionHadData = XEventsQueued(display, QueuedAlready) > 0 || DataOnConnection(0);
    return connectionHadData;
}

void AskedForInput(bool gotInput) {
    if (display == nullptr) return;
    const std::uint64_t now = SDL_GetTicks64();
    nextLook = now + kLookEveryMs;
    if (gotInput || connectionHadData) askEveryPassUntil = now + kAfterInputMs;
    connectionHadData = false;
}

bool WaitOnX11Connection(int timeoutMs) {
    if (display == nullptr) return false;
    // Nothing is flushed here: SDL flushes after each of its window calls and
    // a frame's present waits for the server, and a flush reads the socket too.
    // Not past the next look SDL is due.
    const std::uint64_t now = SDL_GetTicks64();
    const int untilLook = int(std::min<std::uint64_t>(nextLook > now ? nextLook - now : 0, 1u << 30));
    DataOnConnection(timeoutMs < 0 ? untilLook : std::min(timeoutMs, untilLook));
    return true;
}

}  // namespace plat::sdl
