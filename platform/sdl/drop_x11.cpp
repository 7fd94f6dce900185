#include "platform/sdl/drop_x11.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

// Before X11's headers, whose macros (Expose, None) would rename their words.
#include "platform/backend.h"
#include "platform/drop.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace plat::sdl {
namespace {

Atom xdndSelection = None;
Atom uriList = None;
bool reading = false;

// A drop's list is short; a longer one is read this far (in 32-bit units).
constexpr long kMaxListWords = 1 << 18;

std::string HostName() {
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The data a drop's target has just put in the property named by the
// selection's answer, read before SDL reads it in turn.
void ReadDrop(const XSelectionEvent& answer) {
    std::vector<DroppedItem> items;
    unsigned char* data = nullptr;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    if (answer.property != None &&
        XGetWindowProperty(answer.display, answer.requestor, answer.property, 0, kMaxListWords,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8) {
        const std::string_view text(reinterpret_cast<const char*>(data), count);
        if (answer.target == uriList) {
            items = ParseUriList(text, HostName());
        } else {
            items.push_back({{}, DropKind::Text});
        }
    }
    if (data != nullptr) XFree(data);
    if (items.empty()) items.push_back({{}, DropKind::BadAddress});
    core::PushDrop(items.front(), int(items.size()));
}

// Runs as SDL takes each X event in, before it handles the event itself.
int SDLCALL WatchWindowSystem(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = message->msg.x11.event;
        if (x.type == SelectionNotify && x.xselection.selection == xdndSelection)
            ReadDrop(x.xselection);
    }
    return 0;  // the rest of the window system's traffic is SDL's alone
}

}  // namespace

bool ReadDropsFromX11(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    xdndSelection = XInternAtom(display, "XdndSelection", False);
    uriList = XInternAtom(display, "text/uri-list", False);
    SDL_SetEventFilter(WatchWindowSystem, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    reading = true;
    return true;
}

void StopReadingDrops() {
    if (!reading) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(nullptr, nullptr);
    reading = false;
}

}  // namespace plat::sdl
