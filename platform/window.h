// Windows and messages: a tree of windows (the main window and its child
// controls), each with a class, a control id, a rectangle, text, visible and
// enabled flags and a replaceable window procedure; a message queue and loop;
// timers; invalidation and painting; keyboard focus.
//
// Input routing:
// - Mouse input goes to the capture window if there is one, else to the deepest
//   visible, enabled window under the pointer; points are in the receiver's
//   client coordinates. The wheel goes the same way.
// - Pointer movement over a child is delivered twice: first to the child, then
//   to its top-level window as well, in the top-level's client coordinates, so
//   the main window sees every movement over its whole client area (hover
//   feedback over the controls relies on it), except while a child holds the
//   capture. Buttons go to the receiver only.
// - MouseLeave goes to the window the pointer was last over when it moves to
//   another window, and to it and the top-level when the pointer leaves the
//   top-level window; its source says where the pointer went (nullptr: out).
// - The wheel goes to the window under the pointer; one that does not use it
//   (DefWindowProc) hands it on to its parent.
// - A left press on a child window first gives it the keyboard focus (when its
//   class takes the focus on click), at dispatch, so a nested loop that consumes
//   the press changes no focus.
// - Key input goes to the focus window, or to the top-level window when no
//   window has the focus.
// - Tab, left to DefWindowProc, moves the focus to the next tab-stop child of
//   the top-level window in creation order, Shift+Tab to the previous one; both
//   wrap, and from the top-level itself they go to the first or the last. A
//   top-level window of a tabStop class is in the cycle too, after its last child.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drop.h"
#include "platform/geometry.h"
#include "platform/surface.h"

namespace plat {

// A handle, never the record's address: no two windows of a process ever get
// the same one, so a handle kept after its window was destroyed matches no
// other window. Compare it, never look through it.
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
    MouseLeave,       // the pointer left the window (sent to the window it was over);
                      // source: the window it went to, nullptr when it left the top-level
    SetFocus,         // the window gained the keyboard focus; source: the one that lost it
    KillFocus,        // the window lost it; source: the one that gains it
    Close,            // the user asked to close (code 0), or the system did
                      // (kCloseBySystem); DefWindowProc destroys the window
    DropFile,         // the user dropped something on the top-level window: path,
                      // dropCount and dropKind
    QueryEndSession,  // the session is ending (the user logs off): return 1 to let it
                      // end, 0 to keep it; code kEndSessionForced when no question may
                      // be asked. DefWindowProc returns 1
    EndSession,       // the session ends now: the process is ended once this returns
};

struct Message {
    MsgKind kind = MsgKind::Create;
    Window window = nullptr;  // the receiver (set by the loop and SendMessage)
    Point point;              // mouse messages: client coordinates of the receiver
    // Mouse messages: the same place in device pixels of the top-level window's
    // client area; finer than point above 100 %, equal to it at 100 %.
    Point devicePoint;
    int key = 0;              // KeyDown, KeyUp: a key code from keys.h
    bool repeat = false;      // KeyDown: auto-repeat
    bool doubleClick = false;  // LeftDown: the second press of a double click on this window
    bool alt = false, shift = false, ctrl = false;  // modifiers of key and mouse input
    std::uint32_t ch = 0;     // Char
    int id = 0;               // Command: control id; Timer: timer id
    int code = 0;             // Command: notification code
    Window source = nullptr;  // Command, HScroll: the control that sent it
    int width = 0, height = 0;  // Size
    int wheel = 0;            // MouseWheel
    std::string path;         // DropFile: the first item's path (UTF-8); empty when it is no file
    int dropCount = 0;        // DropFile: how many items were dropped
    DropKind dropKind = DropKind::File;  // DropFile: what the first item is
};

// Close's code when the system, not the user, asks the window to close: a
// signal, the session ending.
inline constexpr int kCloseBySystem = 1;
// QueryEndSession's code when the system ends the session whatever the answer.
inline constexpr int kEndSessionForced = 1;

using WindowProc = std::intptr_t (*)(Window, const Message&);

// What a window of a class is, and so what its window data holds.
enum class WindowKind : std::uint8_t {
    Plain,    // the program's own windows
    Control,  // the layer's controls: their state
    Menu,     // a tracked popup menu: its tracking record
};

struct ClassOptions {
    bool focusOnClick = true;  // a left press on a child of this class focuses it
    bool tabStop = false;      // Tab and Shift+Tab stop at children of this class
    bool takesText = false;    // with the focus, it wants the system's text input too
    WindowKind kind = WindowKind::Plain;
};

// First thing in the program: from then on SIGINT, SIGTERM and SIGHUP ask the
// main window to close, as its close box does; before a main window has been
// opened they end the process at once with exit code 0, there being nothing to
// close yet. A signal the program was started with ignored (a background job's
// SIGINT, a hangup under nohup) stays ignored. Nothing where the system has no
// such signals (Windows ends a program through its window).
void CloseOnEndSignals();
// Whether such a signal has come: the program is ending, and work that keeps
// the loop from its close (a large file read, a dialog's own loop) gives way,
// so that it ends within a second. Stays true once set.
bool EndSignalReceived();

// Class registry. Returns false when the name is taken.
bool RegisterClass(std::string_view className, WindowProc proc, ClassOptions options = {});

// A top-level window with a client area of clientWidth x clientHeight logical
// pixels (smaller when the screen could not show it whole), drawn at the
// display's scale, at the system's default position,
// wholly on the screen. nullptr when the class is unknown or the backend
// cannot open a window (no display, or one it cannot draw on); LastWindowError()
// then says why. Create and
// the first Size arrive inside; the whole client area starts invalid.
Window CreateMainWindow(std::string_view className, std::string_view title, int clientWidth,
                        int clientHeight);
std::string LastWindowError();
// For Create's handler that refuses the window (returns -1): what
// LastWindowError() then says, in place of a bare refusal.
void RefuseWindowCreation(std::string_view reason);
// The display scale a window is drawn at, in quarters (kScaleOne: 100 %). Every
// rectangle, point and size the layer takes or gives is in logical pixels; only
// the frame's memory (Surface width, height, pixels) is in device pixels.
int WindowScale(Window w);
// Where the main window's client area may lie on each screen there is now
// (usable areas less the window's frame), and where it lies: in device pixels
// of screen coordinates, as the system gives them, so a place saved on one run
// is the same place on the next. Placing it moves and sizes it (a Size
// follows); it is not kept from the user's own sizing or the screens' edges.
std::vector<Rect> ScreenAreas();
Rect MainWindowPlacement(Window top);
void PlaceMainWindow(Window top, const Rect& client);
// The smallest client area the user may size the top-level window to (the
// screen permitting: a screen smaller than that bounds it).
void SetMinimumClientSize(Window top, int width, int height);
// A child window at rect (parent client coordinates), visible, on top of its
// siblings.
Window CreateChildWindow(std::string_view className, std::string_view text, Window parent,
                         int id, const Rect& rect);
void DestroyWindow(Window w);
bool IsWindow(Window w);

WindowProc SetWindowProc(Window w, WindowProc proc);  // returns the previous one
std::intptr_t CallWindowProc(WindowProc proc, Window w, const Message& m);
std::intptr_t DefWindowProc(Window w, const Message& m);
std::intptr_t SendMessage(Window w, Message m);  // synchronous; 0 for no window
// Queues m for w; posted messages come before input, timers and paint.
void PostMessage(Window w, Message m);

Window GetParent(Window w);
Window GetTopLevel(Window w);  // w itself for a top-level window
Window GetDlgItem(Window parent, int id);
int GetControlId(Window w);
std::string_view GetClassName(Window w);
WindowKind GetWindowKind(Window w);  // Plain for no window
std::string GetWindowText(Window w);
void SetWindowText(Window w, std::string_view text);
void ShowWindow(Window w, bool visible);
bool IsWindowVisible(Window w);
void EnableWindow(Window w, bool enabled);
bool IsWindowEnabled(Window w);
void MoveWindow(Window w, const Rect& rect);  // parent client coordinates
// Limits a child to the part of its parent's client area inside clip (parent
// client coordinates): it shows and is hit only there. nullptr: no limit.
void SetWindowClip(Window w, const Rect* clip);
// Siblings are stacked in creation order, the last on top: the top one is hit
// first and painted last. This puts w on top of its siblings.
void BringWindowToTop(Window w);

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

// The queue and the loop. GetMessage waits for the next message: posted
// messages and input first, then due timers, then a paint when an invalid area
// is pending (so paints coalesce). It returns false once PostQuitMessage has been
// called, and keeps returning false (the quit state stays for outer loops).
//
// Nested modal loops (a popup menu) run the same three calls themselves:
//     Message m;
//     while (open && GetMessage(m)) {
//         if (!HandledByTheMenu(m)) { TranslateMessage(m); DispatchMessage(m); }
//     }
// and so keep timers and paints going for every window. A loop that gets false
// must end at once and leave the quit state to the outer loop. PeekMessage is the
// same without waiting.
bool GetMessage(Message& out);
bool PeekMessage(Message& out);  // false when nothing is ready now (or after quit)
// KeyDown of a character key queues its Char next: letters lower or upper case
// by Shift (control characters with Ctrl), digits, space, Enter, Tab,
// Backspace, Escape. Nothing with Alt.
void TranslateMessage(const Message& m);
std::intptr_t DispatchMessage(const Message& m);
void PostQuitMessage(int exitCode);
int QuitExitCode();

// Timers: Timer messages with the id about every intervalMs (at least 1),
// delivered by every loop, nested ones included; the next one is due an interval
// after the previous one was delivered, so a late timer never bursts. Setting an
// existing id restarts it.
void SetTimer(Window w, int id, int intervalMs);
void KillTimer(Window w, int id);

// Invalidation and painting. nullptr rect: the whole client area. A child's
// invalid area becomes part of its top-level window's.
void InvalidateRect(Window w, const Rect* rect);
// For something drawn at `before` that is now drawn at `after` (a tooltip, an
// outline, a highlight; empty: not drawn): invalidates both areas when they
// differ and nothing when they are the same.
void InvalidateChange(Window w, const Rect& before, const Rect& after);
// The surface to paint on, in client coordinates, clipped to the invalid area,
// which BeginPaint validates. On a top-level window it is the window's frame.
// Once the top-level's Paint handler has returned (after its EndPaint), the
// layer sends Paint to every visible child that meets the painted area, in
// stacking order; a child's BeginPaint gives the same frame with origin at the
// child's offset and the clip cut to the child. Then the frame is presented.
Surface& BeginPaint(Window w);
void EndPaint(Window w);
// Paints at once if anything is invalid (no queueing).
void UpdateWindow(Window w);
// A copy of `area` (logical pixels, cut to the client area) of the top-level
// window's frame as it is shown, controls included, in device pixels at the
// window's scale; anything invalid is painted first. Empty without a window.
Surface CopyWindowImage(Window top, const Rect& area);

// Mouse capture: while set, mouse input goes to w wherever the pointer is.
// Releasing it queues a movement to where the pointer is, so the windows that
// the capture kept from seeing the pointer catch up at once.
void SetCapture(Window w);
void ReleaseCapture();
Window GetCapture();

// Milliseconds of the layer's clock (real or, headless, the test's).
std::uint64_t TickCount();

}  // namespace plat
