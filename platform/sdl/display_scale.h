// The display scale the desktop asks programs to draw at, as the SDL backend
// finds it: on X11 the Xft.dpi resource over 96, rounded to a quarter.
#pragma once

#include <string_view>

namespace plat::sdl {

// The Xft.dpi value in an X resource string ("Xft.dpi:\t192" among its lines);
// 0 when there is none or it is not a positive number.
double XftDpi(std::string_view resources);

// The scale in quarters for the video driver SDL runs on (kScaleOne where the
// driver has no such setting or nothing is set). Call after the video
// subsystem has started.
int DesktopScale(const char* videoDriver);

}  // namespace plat::sdl
