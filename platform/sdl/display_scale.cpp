// The desktop's display scale. X programs read it from the Xft.dpi resource,
// which desktops set (xrdb) to 96 times the scale; the resource string is the
// RESOURCE_MANAGER property Xlib fetches when a connection opens.
#include "platform/sdl/display_scale.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/geometry.h"

namespace plat::sdl {

double XftDpi(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi";
    std::size_t start = 0;
    while (start < resources.size()) {
        std::size_t end = resources.find('\n', start);
        if (end == std::string_view::npos) end = resources.size();
        std::string_view line = resources.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(kName)) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() != ':') continue;
        const std::string value(line.substr(1));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        if (rest == value.c_str() || !(dpi > 0)) return 0;
        return dpi;
    }
    return 0;
}

namespace {

int X11Scale() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return kScaleOne;
    double dpi = 0;
    if (const char* resources = XResourceManagerString(display)) dpi = XftDpi(resources);
    XCloseDisplay(display);
    return dpi > 0 ? ScaleQuarters(dpi / 96.0) : kScaleOne;
}

}  // namespace

int DesktopScale(const char* videoDriver) {
    if (videoDriver != nullptr && std::strcmp(videoDriver, "x11") == 0) return X11Scale();
    return kScaleOne;
}

}  // namespace plat::sdl
