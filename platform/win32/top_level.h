// What the Win32 backend's dialogs need of its window: the owner, and the
// timer that keeps the layer's timers and paints going while a system dialog
// runs its own loop. Internal to the Win32 backend.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>
#include <string_view>

namespace plat::win32 {

HWND TopLevelWindow();  // nullptr before the window is opened
void KeepLayerRunning(bool running);

}  // namespace plat::win32
