// The Win32 headers, for every unit of the Windows build that needs them. They
// define some of the layer's own function names (RegisterClass, SendMessage,
// CreateFont, ...) as macros for their A and W forms, which would rename our
// declarations and calls wherever a layer header comes after them; this takes
// those macros away once, here. Units call the Win32 functions by their W
// names.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <windowsx.h>

#undef CallWindowProc
#undef CreateFont
#undef DefWindowProc
#undef DeleteFont
#undef DispatchMessage
#undef DrawText
#undef GetClassName
#undef GetMessage
#undef GetWindowText
#undef PeekMessage
#undef PostMessage
#undef RegisterClass
#undef SendMessage
#undef SetWindowText
