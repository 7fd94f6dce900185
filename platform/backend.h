// The seam between the window core and a backend (SDL, Win32 or headless). Each backend
// implements the backend:: functions once; the core gives the backends the
// input entry point and a few queries. Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drop.h"
#include "platform/geometry.h"
#include "platform/surface.h"

namespace plat::backend {

// Opens the one top-level window of the named class with the client size and
// UTF-8 title at the system's default position, shown, and wholly on the
// screen: where the screen's usable area cannot hold the window at that size
// (frame included), the client size is made smaller to fit, and clientWidth and
// clientHeight say what was opened. False with a reason when no window can be
// opened, and also when the screen cannot show the frame's colours (a palette,
// or fewer than 15 bits per pixel): the program must not run with a window it
// cannot draw in.
//
// Sizes, points and the frame crossing this seam are in device pixels. The
// window is drawn at the display's scale, which OpenTopLevel sets in scale (in
// quarters, kScaleOne = 100 %): clientWidth and clientHeight come in logical
// pixels and go out in device pixels, the size opened.
bool OpenTopLevel(std::string_view className, std::string_view title, int& clientWidth,
                  int& clientHeight, int& scale, std::string& error);
// Keeps the user from sizing the top-level window's client area below width x
// height, lowered to what fits the screen; a backend whose window system does
// not enforce it brings a smaller window back to that size.
void SetMinimumClientSize(int width, int height);
void CloseTopLevel();
// Shows or hides the top-level window without closing it.
void ShowTopLevel(bool shown);
void SetTitle(std::string_view title);
// Whether the system's text input (an input method, the text of keys the layer
// does not know) is wanted: while a window that takes text has the focus.
void SetTextInput(bool on);

// Collects the input that has arrived without waiting. Between two of its
// waits the loop says the look may be skipped: a backend whose every look
// costs much may leave it out when its last look found nothing and whatever
// has come since ends the next wait at once.
void PollInput(bool skippable = false);
// Waits for input up to timeoutMs (negative: no limit). False when no input can
// ever arrive (headless with nothing scheduled), so the loop must not wait.
bool WaitForInput(int timeoutMs);

std::uint64_t NowMs();

// Memory the frame may be drawn in directly, when the backend can lend the very
// buffer the window shows: width x height 0x00RRGGBB pixels, stride pixels from
// one row to the next, valid until the next call, a size change of the window
// or CloseTopLevel. nullptr when it cannot (the layer then keeps the frame in
// memory of its own). The layer asks again at every change of the client size.
std::uint32_t* FrameMemory(int width, int height, int& stride);

// Memory for the rows of a stretched image that the window system reads and
// repeats itself (image_rows.h): rows of width pixels, stride pixels apart,
// valid until the next call, a size change of the window or CloseTopLevel.
// nullptr when it cannot; then the layer stretches into the frame.
std::uint32_t* ImageRowMemory(int width, int rows, int& stride);

// Shows the frame; dirty is the part that changed since the last present. A
// backend copies that part only (nothing else of the frame has changed), or
// none when the frame lies in the memory it lent, and keeps showing the rest as
// it was; a new window size comes with the whole client area dirty. Where the
// frame has image rows with stale pixels, those are shown from the rows.
void Present(const Surface& frame, const Rect& dirty);

// Screen position of the top-level window's client area.
Point ClientOrigin();

// Where a client area may lie on each screen there is now: its usable area
// (without panels and docks) less the window's frame, in device pixels of
// screen coordinates. Empty when the backend cannot tell.
std::vector<Rect> ScreenAreas();
// Moves and sizes the top-level window so that its client area is `client`
// (device pixels, screen coordinates); the new size arrives as a Resize.
void PlaceTopLevel(const Rect& client);

}  // namespace plat::backend

namespace plat::core {

enum class InputKind {
    MouseMove,
    ButtonDown,
    ButtonUp,
    Wheel,
    KeyDown,
    KeyUp,
    Char,          // a character typed, delivered as is to the focus window
    Close,         // the user asked to close the window (bySystem: the system did)
    Resize,        // new client size; 0 x 0 when minimised
    FocusLost,     // the top-level window lost the keyboard focus
    PointerLeft,   // the pointer left the top-level window
    Expose,        // the window's contents were lost and must be painted again
    ScaleChanged,  // scale: the window's display scale changed (another screen);
                   // the new client size follows as a Resize when it changes
    FileDropped,   // a drop on the window: its first item (path or dropKind), dropCount
};

enum class MouseButton { Left, Right, Middle };

// Raw input as a backend reports it; mouse points in top-level client coordinates.
struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    Point point;
    MouseButton button = MouseButton::Left;
    int key = 0;
    bool repeat = false;
    bool doubleClick = false;  // ButtonDown: the second press of a double click, by the system's rule
    bool alt = false, shift = false, ctrl = false;
    std::uint32_t ch = 0;
    int width = 0, height = 0;
    int wheel = 0;
    int scale = 0;  // ScaleChanged: in quarters, as OpenTopLevel gives it
    std::string path;  // FileDropped: UTF-8
    int dropCount = 0;  // FileDropped: the items dropped
    DropKind dropKind = DropKind::File;
    bool bySystem = false;  // Close: a signal or the session's end, not the user
};

// Queues raw input; the loop turns it into messages in arrival order.
void PushInput(const InputEvent& e);
// Queues a drop of count items of which first is the first.
void PushDrop(const DroppedItem& first, int count);

// The session is ending (the user logs off): asks the top-level window whether
// it may (QueryEndSession; mayAsk: the system lets it ask the user), and tells
// it that it ends now (EndSession), at once, as the system asks. True with no
// window.
bool TopLevelLetsSessionEnd(bool mayAsk);
void TellTopLevelSessionEnds();

// Around a system dialog over the window (modal, owned by it): the user input
// that reaches the window meanwhile (a click on the canvas beside the dialog,
// keys, a drop) is dropped, also what is still on its way when the dialog
// ends, so nothing the user gave while the dialog was up acts after it.
// Closes, sizes and exposes are kept. Nests.
void BeginModalDialog();
void EndModalDialog();
struct ModalDialog {
    ModalDialog() { BeginModalDialog(); }
    ~ModalDialog() { EndModalDialog(); }
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;
};

// Milliseconds until the next timer is due (0 when one is due now), -1 with none.
int MsToNextTimer();

bool QuitPosted();

// Delivers the messages that are ready now (input already pushed, posted
// messages, due timers, a pending paint) as the loop would, without asking the
// backend for more: for a system that runs a loop of its own for a while (the
// user moving or sizing the window), so that timers and paints go on meanwhile.
void DeliverReadyMessages();

// Forgets every window, class, timer, queued message, key state and the quit
// state, without sending any message (test isolation). Handles given before
// stay unlike every handle given after.
void ResetLayer();

// How many window records the layer holds, live or free for reuse: what the
// windows of the busiest moment needed, however many came and went since.
std::size_t WindowSlotCount();

}  // namespace plat::core

namespace plat::core {

// The held-key state behind IsKeyHeld, driven by the loop as it delivers keys.
void SetKeyHeld(int keyCode, bool held);
void ClearHeldKeys();

}  // namespace plat::core
