// The headless backend: no screen, a virtual clock and scripted input for tests.
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/accessibility.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/image_rows.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace plat {
namespace headless_dialogs {
void Reset();  // file_dialog_headless.cpp
}  // namespace headless_dialogs
namespace headless_state {

struct State {
    std::uint64_t now = 0;
    std::multimap<std::uint64_t, std::function<void()>> actions;
    bool open = false;
    bool shown = false;
    bool textInput = false;
    std::string title;
    Point clientOrigin;
    std::vector<Rect> screens;  // set by a test; else the one usable area
    std::string failNextOpen;
    Surface presented;
    bool lendFrame = false;
    std::vector<std::uint32_t> lentFrame;
    bool lendImageRows = false;
    std::vector<std::uint32_t> imageRows;
    ImageRowsPresent rowsPresent;
    int presentCount = 0;
    bool starved = false;
    bool endSignal = false;  // headless::EndSignal, until the loop next polls
    bool endSignalReceived = false;  // since headless::EndSignal
    bool shift = false, ctrl = false, alt = false;
    int eventSounds = 0;
    std::string lastAlias;
    Point screen;   // usable screen area; 0 x 0: no limit
    Point minimum;  // smallest client size the user may size the window to
    int scale = kScaleOne;  // the display's, for the next window
    Point clientSize;       // the window's, in device pixels
};

State s;

constexpr int kLentRowPadding = 8;

// Runs the actions due at the current time, oldest first; an action may
// schedule more.
void RunDueActions() {
    while (!s.actions.empty() && s.actions.begin()->first <= s.now) {
        auto action = std::move(s.actions.begin()->second);
        s.actions.erase(s.actions.begin());
        if (action) action();
    }
}

void AdvanceTo(std::uint64_t t) {
    while (!s.actions.empty() && s.actions.begin()->first <= t) {
        s.now = std::max(s.now, s.actions.begin()->first);
        RunDueActions();
    }
    s.now = std::max(s.now, t);
}

core::InputEvent Event(core::InputKind kind) {
    core::InputEvent e;
    e.kind = kind;
    e.shift = s.shift;
    e.ctrl = s.ctrl;
    e.alt = s.alt;
    return e;
}

core::InputEvent MouseEvent(core::InputKind kind, int x, int y) {
    core::InputEvent e = Event(kind);
    e.point = {x, y};
    return e;
}

core::MouseButton ToCore(headless::Button b) {
    return b == headless::Button::Left ? core::MouseButton::Left : core::MouseButton::Right;
}

}  // namespace headless_state

using headless_state::s;

namespace backend {

bool OpenTopLevel(std::string_view, std::string_view title, int& clientWidth, int& clientHeight,
                  int& scale, std::string& error) {
    if (!s.failNextOpen.empty()) {
        error = s.failNextOpen;
        s.failNextOpen.clear();
        return false;
    }
    scale = s.scale;
    clientWidth = ToDevice(clientWidth, scale);
    clientHeight = ToDevice(clientHeight, scale);
    if (s.screen.x > 0 && s.screen.y > 0) {
        clientWidth = std::min(clientWidth, s.screen.x);
        clientHeight = std::min(clientHeight, s.screen.y);
    }
    s.open = true;
    s.shown = true;
    s.title = std::string(title);
    s.clientSize = {clientWidth, clientHeight};
    return true;
}

void CloseTopLevel() {
    s.open = false;
    s.minimum = {};
}

// The headless window system honours the minimum as a window manager would;
// like the real backends it lowers it to what fits the first screen's usable
// area.
void SetMinimumClientSize(int width, int height) {
    s.minimum = {width, height};
    const std::vector<Rect> areas = ScreenAreas();
    if (!areas.empty())
        s.minimum = {std::min(width, areas.front().Width()), std::min(height, areas.front().Height())};
}
void ShowTopLevel(bool shown) { s.shown = shown; }
void SetTitle(std::string_view title) { s.title = std::string(title); }
void SetTextInput(bool on) { s.textInput = on; }

namespace {

// An end signal becomes a close by the system at the loop's next look for
// input, as in the program.
void TakeEndSignal() {
    if (!s.endSignal) return;
    s.endSignal = false;
    headless::CloseBySystem();
}

}  // namespace

void PollInput(bool) {
    TakeEndSignal();
    headless_state::RunDueActions();
}

bool WaitForInput(int timeoutMs) {
    if (s.endSignal) {
        TakeEndSignal();
        return true;
    }
    // Nothing real can arrive: jump to whichever comes first, the timeout or the
    // next scheduled action.
    const bool haveAction = !s.actions.empty();
    s.starved = false;
    if (timeoutMs < 0 && !haveAction) {
        s.starved = true;
        return false;
    }
    std::uint64_t wake = timeoutMs < 0 ? UINT64_MAX : s.now + std::uint64_t(timeoutMs);
    if (haveAction) wake = std::min(wake, std::max(s.now, s.actions.begin()->first));
    headless_state::AdvanceTo(wake);
    return true;
}

std::uint64_t NowMs() { return s.now; }

// Unless a test asks for lending, the frame stays in the layer's memory and
// tests read what was presented apart from what was drawn.
std::uint32_t* FrameMemory(int width, int height, int& stride) {
    if (!s.lendFrame || width <= 0 || height <= 0) return nullptr;
    // Rows padded as a window system's may be, so the stride is not the width.
    stride = width + headless_state::kLentRowPadding;
    s.lentFrame.assign(std::size_t(stride) * std::size_t(height), 0u);
    s.presented.Lend(s.lentFrame.data(), width, height, stride);
    return s.lentFrame.data();
}

// Like a screen, the presented image changes only in the dirty part; a new
// size starts it black (the layer repaints the whole window then anyway). A
// lent frame is the presented image itself.
// Rows as a window system keeps them, padded as the frame's are.
std::uint32_t* ImageRowMemory(int width, int rows, int& stride) {
    if (!s.lendImageRows || width <= 0 || rows <= 0) return nullptr;
    stride = width + headless_state::kLentRowPadding;
    const std::size_t size = std::size_t(stride) * std::size_t(rows);
    if (s.imageRows.size() < size) s.imageRows.resize(size);
    return s.imageRows.data();
}

void Present(const Surface& frame, const Rect& dirty) {
    ++s.presentCount;
    if (frame.lent != nullptr && frame.lent == s.lentFrame.data()) return;
    if (s.presented.lent != nullptr || s.presented.width != frame.width ||
        s.presented.height != frame.height) {
        s.presented.Resize(frame.width, frame.height);
        std::fill(s.presented.pixels.begin(), s.presented.pixels.end(), 0u);
    }
    // Stale pixels come from the rows, as the window system would send them.
    PlanImageRowsPresent(frame, dirty, s.rowsPresent);
    ApplyImageRowsPresent(frame, s.rowsPresent, s.presented);
}

Point ClientOrigin() { return s.clientOrigin; }

std::vector<Rect> ScreenAreas() {
    if (!s.screens.empty()) return s.screens;
    if (s.screen.x > 0 && s.screen.y > 0) return {Rect{0, 0, s.screen.x, s.screen.y}};
    return {};
}

void PlaceTopLevel(const Rect& client) {
    s.clientOrigin = {client.left, client.top};
    headless::Resize(client.Width(), client.Height());
}

}  // namespace backend

namespace headless {

void Reset() {
    core::ResetLayer();
    // The presented image's memory is kept, as the layer keeps its frame's.
    std::vector<std::uint32_t> presentedMemory = std::move(s.presented.pixels);
    std::vector<std::uint32_t> lentMemory = std::move(s.lentFrame);
    std::vector<std::uint32_t> rowsMemory = std::move(s.imageRows);
    presentedMemory.clear();
    lentMemory.clear();
    rowsMemory.clear();
    s = headless_state::State{};
    s.presented.pixels = std::move(presentedMemory);
    s.lentFrame = std::move(lentMemory);
    s.imageRows = std::move(rowsMemory);
    headless_dialogs::Reset();
    access::Stop();
    OfferAccessibility(false);
}

std::uint64_t Now() { return s.now; }
void Advance(std::uint64_t ms) { headless_state::AdvanceTo(s.now + ms); }
void At(std::uint64_t timeMs, std::function<void()> action) {
    s.actions.emplace(timeMs, std::move(action));
}

void MouseMove(int x, int y) {
    core::PushInput(headless_state::MouseEvent(core::InputKind::MouseMove, x, y));
}

void MouseDown(Button b, int x, int y) {
    core::InputEvent e = headless_state::MouseEvent(core::InputKind::ButtonDown, x, y);
    e.button = headless_state::ToCore(b);
    core::PushInput(e);
}

void MouseUp(Button b, int x, int y) {
    core::InputEvent e = headless_state::MouseEvent(core::InputKind::ButtonUp, x, y);
    e.button = headless_state::ToCore(b);
    core::PushInput(e);
}

void Click(int x, int y) {
    MouseDown(Button::Left, x, y);
    MouseUp(Button::Left, x, y);
}

void DoubleClick(int x, int y) {
    Click(x, y);
    core::InputEvent e = headless_state::MouseEvent(core::InputKind::ButtonDown, x, y);
    e.button = core::MouseButton::Left;
    e.doubleClick = true;
    core::PushInput(e);
    MouseUp(Button::Left, x, y);
}

void Wheel(int x, int y, int notches) {
    core::InputEvent e = headless_state::MouseEvent(core::InputKind::Wheel, x, y);
    e.wheel = notches;
    core::PushInput(e);
}

void MouseLeave() { core::PushInput(headless_state::Event(core::InputKind::PointerLeft)); }

void KeyDown(int k, bool repeat) {
    core::InputEvent e = headless_state::Event(core::InputKind::KeyDown);
    e.key = k;
    e.repeat = repeat;
    core::PushInput(e);
    if (k == key::Shift) s.shift = true;
    if (k == key::Control) s.ctrl = true;
    if (k == key::Alt) s.alt = true;
}

void KeyUp(int k) {
    if (k == key::Shift) s.shift = false;
    if (k == key::Control) s.ctrl = false;
    if (k == key::Alt) s.alt = false;
    core::InputEvent e = headless_state::Event(core::InputKind::KeyUp);
    e.key = k;
    core::PushInput(e);
}

void KeyTap(int k) {
    KeyDown(k);
    KeyUp(k);
}

void Char(std::uint32_t ch) {
    core::InputEvent e = headless_state::Event(core::InputKind::Char);
    e.ch = ch;
    core::PushInput(e);
}

void Close() { core::PushInput(headless_state::Event(core::InputKind::Close)); }

void CloseBySystem() {
    core::InputEvent e = headless_state::Event(core::InputKind::Close);
    e.bySystem = true;
    core::PushInput(e);
}

bool EndSession(bool mayAsk) {
    if (!core::TopLevelLetsSessionEnd(mayAsk) && mayAsk) return false;
    core::TellTopLevelSessionEnds();
    return true;
}

void EndSignal() { s.endSignal = s.endSignalReceived = true; }

void Resize(int width, int height) {
    // Minimising (0 x 0) is not sizing, and no minimum applies to it.
    if (width > 0 || height > 0) {
        width = std::max(width, s.minimum.x);
        height = std::max(height, s.minimum.y);
    }
    core::InputEvent e = headless_state::Event(core::InputKind::Resize);
    e.width = width;
    e.height = height;
    s.clientSize = {width, height};
    core::PushInput(e);
}

void MoveToScreenOfScale(double scale) {
    const int q = ScaleQuarters(scale);
    const Point logical{ToLogicalSize(s.clientSize.x, s.scale), ToLogicalSize(s.clientSize.y, s.scale)};
    s.scale = q;
    core::InputEvent e = headless_state::Event(core::InputKind::ScaleChanged);
    e.scale = q;
    core::PushInput(e);
    // The window keeps its logical size, as the system suggests.
    Resize(ToDevice(logical.x, q), ToDevice(logical.y, q));
}

void FocusLoss() {
    s.shift = s.ctrl = s.alt = false;
    core::PushInput(headless_state::Event(core::InputKind::FocusLost));
}

void DropFile(std::string path) { core::PushDrop({std::move(path)}, 1); }

void Drop(const DroppedItem& first, int count) { core::PushDrop(first, count); }

int RunPending() {
    // A window that invalidates itself in every paint would never settle.
    constexpr int kMaxMessages = 1'000'000;
    int count = 0;
    Message m;
    while (count < kMaxMessages && PeekMessage(m)) {
        TranslateMessage(m);
        DispatchMessage(m);
        ++count;
    }
    if (count == kMaxMessages) std::fputs("headless: the loop never settled\n", stderr);
    return count;
}

void RunUntil(std::uint64_t timeMs) {
    for (;;) {
        RunPending();
        if (core::QuitPosted()) return;
        std::uint64_t next = UINT64_MAX;
        const int toTimer = core::MsToNextTimer();
        if (toTimer >= 0) next = s.now + std::uint64_t(toTimer);
        if (!s.actions.empty()) next = std::min(next, s.actions.begin()->first);
        if (next > timeMs || next <= s.now) {
            if (next <= s.now) continue;  // something is due now: RunPending takes it
            headless_state::AdvanceTo(timeMs);
            RunPending();
            return;
        }
        headless_state::AdvanceTo(next);
    }
}

bool Starved() { return s.starved; }

bool WindowOpen() { return s.open; }
std::string WindowTitle() { return s.title; }
bool TextInputOn() { return s.textInput; }
void SetClientOrigin(Point screen) { s.clientOrigin = screen; }
void SetScreenSize(int width, int height) { s.screen = {width, height}; }
void SetScreens(std::vector<Rect> screens) { s.screens = std::move(screens); }
void SetDisplayScale(double scale) { s.scale = ScaleQuarters(scale); }
void FailNextOpen(std::string reason) { s.failNextOpen = std::move(reason); }

const Surface& PresentedFrame() { return s.presented; }
void LendFrameMemory(bool lend) { s.lendFrame = lend; }
void LendImageRows(bool lend) { s.lendImageRows = lend; }
int PresentCount() { return s.presentCount; }

int EventSoundCount() { return s.eventSounds; }
std::string LastEventSoundAlias() { return s.lastAlias; }

}  // namespace headless

// Headless event sound: recorded for tests, never played.
void PlayEventSound(std::string_view alias) {
    ++s.eventSounds;
    s.lastAlias = std::string(alias);
}

// Tests end the program through Close, or through headless::EndSignal.
void CloseOnEndSignals() {}
bool EndSignalReceived() { return s.endSignalReceived; }

}  // namespace plat
