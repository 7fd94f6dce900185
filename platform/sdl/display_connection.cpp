// The file descriptor of the window system's connection, apart from the rest
// of the backend, since the system's headers define names it uses.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "platform/sdl/accessibility_atk.h"

namespace plat::sdl {

int DisplayConnectionFd(SDL_Window* window) {
    static SDL_Window* known = nullptr;
    static int fd = -1;
    if (window == known) return fd;
    known = window;
    fd = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return fd;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) fd = ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND) {
        // SDL loads the Wayland client library itself; its fd call is found there.
        if (void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            using GetFd = int (*)(void*);
            if (auto get = reinterpret_cast<GetFd>(dlsym(lib, "wl_display_get_fd")))
                fd = get(info.info.wl.display);
            dlclose(lib);
        }
    }
#endif
    return fd;
}

}  // namespace plat::sdl
