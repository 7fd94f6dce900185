// Windows and messages: a tree of windows (the main window and its child
// controls), each with a class, a control id, a rectangle, text, visible and
// enabled flags and a replaceable window procedure; a message queue and loop;
// timers; invalidation and painting; keyboard focus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/surface.h"

namespace plat {

struct WindowRec;
using Window = WindowRec*;  // nullptr: no window

enum class MsgKind {
    Create,           // inside CreateWindow, before it returns
    Destroy,          // inside DestroyWindow, children first
    Size,             // width, height: the new client size
    Paint,            // BeginPaint / EndPaint inside
    EraseBackground,  // sent before a paint; return 1 when handled
    KeyDown,          // key; repeat true for auto-repeat
    KeyUp,            // key
    Char,             // ch: a Unicode code point made by TranslateMessage
    Command,          // id, code, source: a control notifies its parent
    Timer,            // id
    HScroll,          // source: a trackbar whose position changed
    MouseMove,        // point in the receiver's client coordinates
    LeftDown,
    LeftUp,
    RightDown,
    MouseWheel,       // wheel: +1 up, -1 down, per notch
    MouseLeave,       // the pointer left the window (sent to the window it was over)
    SetFocus,         // the window gained the keyboard focus
    KillFocus,        // the window lost it
    Close,            // the user asked to close; DefWindowProc destroys the window
};

struct Message {
    MsgKind kind = MsgKind::Create;
    Window window = nullptr;  // the receiver (set by the loop and SendMessage)
    Point point;              // mouse messages: client coordinates of the receiver
    int key = 0;              // KeyDown, KeyUp: a key code from keys.h
    bool repeat = false;      // KeyDown: auto-repeat
    bool alt = false, shift = false, ctrl = false;  // modifiers of key and mouse input
    std::uint32_t ch = 0;     // Char
    int id = 0;               // Command: control id; Timer: timer id
    int code = 0;             // Command: notification code
    Window source = nullptr;  // Command, HScroll: the control that sent it
    int width = 0, height = 0;  // Size
    int wheel = 0;            // MouseWheel
};

using WindowProc = std::intptr_t (*)(Window, const Message&);

// Class registry. Returns false when the name is taken.
bool RegisterClass(std::string_view className, WindowProc proc);

// A top-level window with a client area of clientWidth x clientHeight at the
// system's default position. nullptr when the class is unknown or the backend
// cannot open a window (no display). Create and the first Size arrive inside.
Window CreateMainWindow(std::string_view className, std::string_view title, int clientWidth,
                        int clientHeight);
// A child window at rect (parent client coordinates), visible.
Window CreateChildWindow(std::string_view className, std::string_view text, Window parent,
                         int id, const Rect& rect);
void DestroyWindow(Window w);
bool IsWindow(Window w);

WindowProc SetWindowProc(Window w, WindowProc proc);  // returns the previous one
std::intptr_t CallWindowProc(WindowProc proc, Window w, const Message& m);
std::intptr_t DefWindowProc(Window w, const Message& m);
std::intptr_t SendMessage(Window w, Message m);  // synchronous

Window GetParent(Window w);
Window GetDlgItem(Window parent, int id);
int GetControlId(Window w);
std::string_view GetClassName(Window w);
std::string GetWindowText(Window w);
void SetWindowText(Window w, std::string_view text);
void ShowWindow(Window w, bool visible);
bool IsWindowVisible(Window w);
void EnableWindow(Window w, bool enabled);
bool IsWindowEnabled(Window w);
void MoveWindow(Window w, const Rect& rect);  // parent client coordinates

Rect GetClientRect(Window w);  // (0, 0, width, height)
Rect GetWindowRect(Window w);  // screen coordinates
Point ClientToScreen(Window w, Point p);
Point ScreenToClient(Window w, Point p);
// Converts points from `from`'s client coordinates to `to`'s; nullptr means the screen.
void MapWindowPoints(Window from, Window to, Point* points, int count);
// The direct child of parent at a client point, skipping invisible and disabled
// children; parent itself when no child is there; nullptr when outside parent.
Window ChildWindowFromPoint(Window parent, Point p);

Window SetFocus(Window w);  // returns the window that had the focus
Window GetFocus();

// Per-window user data, for controls' own state.
void SetWindowData(Window w, void* data);
void* GetWindowData(Window w);

// The queue and the loop. GetMessage waits for the next message: queued input
// first, then due timers, then a paint when an invalid area is pending. It
// returns false once PostQuitMessage has been called.
bool GetMessage(Message& out);
void TranslateMessage(const Message& m);  // KeyDown of a character key queues a Char
std::intptr_t DispatchMessage(const Message& m);
void PostQuitMessage(int exitCode);
int QuitExitCode();

// Timers: Timer messages with the id about every intervalMs, delivered by every
// loop, nested ones included. Setting an existing id restarts it.
void SetTimer(Window w, int id, int intervalMs);
void KillTimer(Window w, int id);

// Invalidation and painting. nullptr rect: the whole client area.
void InvalidateRect(Window w, const Rect* rect);
// The surface to paint on, in client coordinates, clipped to the invalid area.
// Top-level windows only: children are painted by the layer over their parent's
// frame after the parent's EndPaint, and the frame is then presented.
Surface& BeginPaint(Window w);
void EndPaint(Window w);
// Paints at once if anything is invalid (no queueing).
void UpdateWindow(Window w);

// Mouse capture: while set, mouse input goes to w wherever the pointer is.
void SetCapture(Window w);
void ReleaseCapture();
Window GetCapture();

// Milliseconds of the layer's clock (real or, headless, the test's).
std::uint64_t TickCount();

}  // namespace plat
