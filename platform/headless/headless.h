// The headless backend's controls for tests: a virtual clock, scripted input,
// the presented frame, and loop runners that never wait on a real clock.
//
// Time stands still unless a test moves it: Advance(), RunUntil(), or a loop
// (GetMessage, a nested modal loop) that has nothing ready, which jumps the clock
// to the next due timer or scheduled action. With neither, GetMessage returns
// false instead of waiting forever (Starved() then tells it apart from a quit).
// Scheduled actions (At) script input at a virtual time, e.g. an Escape that
// closes a menu at t = 500 while its nested loop keeps the timers going.
//
// Mouse points are in the main window's client coordinates, in device pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/drop.h"
#include "platform/file_dialog.h"
#include "platform/geometry.h"
#include "platform/surface.h"

namespace plat::headless {

// Destroys every window without messages and forgets classes, timers, queued
// input, key state, the quit state, scheduled actions, the presented frame and
// the recorded event sounds and the dialogs' script and record; the clock goes
// back to 0.
void Reset();

// The virtual clock, in ms.
std::uint64_t Now();
// Moves the clock on, running the scheduled actions that come due in order
// (each sees the clock at its own time). Delivers no messages.
void Advance(std::uint64_t ms);
// Runs action when the clock reaches timeMs (at once, on the next poll, if it
// has already passed).
void At(std::uint64_t timeMs, std::function<void()> action);

// Input, queued now.
enum class Button { Left, Right };
void MouseMove(int x, int y);
void MouseDown(Button b, int x, int y);
void MouseUp(Button b, int x, int y);
void Click(int x, int y);  // left down and up at one point
void DoubleClick(int x, int y);  // two clicks there, the second press a double click
void Wheel(int x, int y, int notches);  // +1 up, -1 down
void MouseLeave();  // the pointer leaves the window
// Keys from keys.h. Shift, Control and Alt held through KeyDown become the
// modifiers of later key and mouse input.
void KeyDown(int key, bool repeat = false);
void KeyUp(int key);
void KeyTap(int key);  // down and up
void Char(std::uint32_t ch);  // a character straight to the focus window
void Close();           // the user closes the window
void CloseBySystem();   // a signal or the session's end closes it
// The user logs off: the window is asked whether the session may end (mayAsk:
// the system lets it ask the user), then told it ends, as Windows does. False
// when the window kept the session from ending.
bool EndSession(bool mayAsk = true);
// SIGTERM comes: EndSignalReceived says so from now on (until Reset), and the
// loop's next look for input closes the window as CloseBySystem does.
void EndSignal();
// The user sizes the window: not below its minimum; 0 x 0: minimised.
void Resize(int width, int height);
void FocusLoss();
void DropFile(std::string path);  // a file dropped on the window
void Drop(const DroppedItem& first, int count);  // count items dropped, first the first

// Dialogs (file_dialog.h) take the scripted answers of their kind in order.
// With none left a file dialog is cancelled and the unsaved-changes question
// answers Discard (a test that scripts nothing closes as it always did).
// AnswerSaveDialog's path gets the filter's extension when it has none, as a
// typed name would.
void AnswerOpenDialog(std::optional<std::string> path);  // nullopt: Cancel
void AnswerSaveDialog(std::optional<std::string> path);
void AnswerUnsavedQuestion(UnsavedAnswer answer);
void AnswerReadOnlyQuestion(bool replace);  // with none left: No
void AnswerRestoreQuestion(std::optional<bool> restore);  // with none left: closed unanswered
// The user acts beside the next dialog while it is open (input queued then,
// as a click on the window behind it would be).
void WhileNextDialogOpen(std::function<void()> action);
enum class DialogKind { Open, Save, Unsaved, ReadOnly, Restore };
struct DialogAsked {
    DialogKind kind;
    std::string title;
    std::string name;       // Save: the proposed name; Unsaved: the document's; Restore: when
    std::string extension;  // the filter's
    std::string folder;     // where it starts (FileDialogFolder), if set
};
// Every dialog shown since Reset, in order.
const std::vector<DialogAsked>& DialogsAsked();

// Runs the loop (GetMessage, TranslateMessage, DispatchMessage) until nothing
// is ready at the current time or the quit state is set. Returns the number of
// messages dispatched.
int RunPending();
// Runs the loop while moving the clock from timer to timer (and scheduled
// action) up to timeMs, then runs what is pending at timeMs.
void RunUntil(std::uint64_t timeMs);
// The last GetMessage returned false because nothing could ever arrive.
bool Starved();

// The window as the backend shows it.
bool WindowOpen();
std::string WindowTitle();
bool TextInputOn();  // the layer wants the system's text input (a text box has the focus)
void SetClientOrigin(Point screen);  // where the client area lies on the screen
// The screen's usable area for the next window (0 x 0, the start: no limit); a
// window larger than it opens at its size, and no minimum exceeds it.
void SetScreenSize(int width, int height);
// The screens' usable areas in screen coordinates, for ScreenAreas; none: the
// one area SetScreenSize gives.
void SetScreens(std::vector<Rect> screens);
// The display's scale for the next window (1.5: 150 %), rounded to a quarter;
// Reset makes it 1. At a scale other than 1 the points, sizes and the screen
// above are the device's pixels, and so is the presented frame.
void SetDisplayScale(double scale);
// The window moves to a screen of another scale, and is sized to keep its
// logical size there.
void MoveToScreenOfScale(double scale);
void FailNextOpen(std::string reason);  // the next CreateMainWindow fails with it

// The image shown, as the presents so far have left it (each copies in only
// its dirty part), and how many presents there have been.
const Surface& PresentedFrame();
int PresentCount();
// From the next window creation or size change on, the backend lends the layer
// the memory it shows (rows padded, so the stride is not the width), as the
// SDL backend does: the frame is drawn straight into the presented image. Read
// it through At or Row then. Reset turns it off.
void LendFrameMemory(bool lend);
// From now on the backend lends image rows (image_rows.h): the stretched image
// is written once a row there, and the presented image takes its stale pixels
// from them, as the window system does on X (with a lent frame, which is the
// presented image itself, they stay as they are). Reset turns it off.
void LendImageRows(bool lend);

// The accessibility interface: whether the next access::Start finds one (as
// if an accessibility bus ran; off after Reset), a client's first request,
// and the events raised since the last take.
void OfferAccessibility(bool available);
void AccessClientAsks();
std::vector<access::Event> TakeAccessEvents();

// Event sounds asked for.
int EventSoundCount();
std::string LastEventSoundAlias();

}  // namespace plat::headless
