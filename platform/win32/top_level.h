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
// WM_GETOBJECT for the UI Automation root: true, with the result, when the
// accessibility provider answered it.
bool AnswerGetObject(HWND window, WPARAM wp, LPARAM lp, LRESULT& result);

}  // namespace plat::win32
