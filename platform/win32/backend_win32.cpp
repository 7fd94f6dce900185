// The Win32 backend: one top-level window of a registered class, its messages
// turned into the layer's raw input, and the composed frame copied to the window
// with SetDIBitsToDevice. The layer runs its own loop; this backend only drains
// the thread's message queue into it.
#include "platform/win32/windows_api.h"

#include <objbase.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/font_source.h"
#include "platform/text_encoding.h"
#include "platform/keys.h"
#include "platform/win32/top_level.h"

namespace plat::backend {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
// The executable's icon, when its resources carry one under this id.
constexpr int kIconResourceId = 1;
// While the system moves or sizes the window, or tracks its system menu, it
// runs a loop of its own; this timer of the window keeps the layer's timers
// and paints going meanwhile.
constexpr UINT_PTR kSystemLoopTimer = 1;
constexpr UINT kSystemLoopTimerMs = 5;

HWND window = nullptr;
std::wstring className;
bool trackingLeave = false;  // TrackMouseEvent asked for the next WM_MOUSELEAVE
int wheelRemainder = 0;      // high-resolution wheels send parts of a notch
wchar_t highSurrogate = 0;   // the first half of a character beyond U+FFFF
SIZE minimumClient{0, 0};    // the smallest client area the user may size it to
// The window's dots per inch: 96 is 100 %. The manifest declares the program
// aware of each screen's own, so sizes and points here are device pixels.
UINT windowDpi = USER_DEFAULT_SCREEN_DPI;

bool Held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

core::InputEvent Event(core::InputKind kind) {
    core::InputEvent e;
    e.kind = kind;
    e.shift = Held(VK_SHIFT);
    e.ctrl = Held(VK_CONTROL);
    e.alt = Held(VK_MENU);
    return e;
}

// The layer's key codes are the system's virtual-key codes for the keys it
// knows; every other key is left out, as on the other backends.
int MapKey(WPARAM vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return int(vk);
    switch (vk) {
        case VK_BACK: return key::Backspace;
        case VK_TAB: return key::Tab;
        case VK_RETURN: return key::Enter;
        case VK_SHIFT: return key::Shift;
        case VK_CONTROL: return key::Control;
        case VK_MENU: return key::Alt;
        case VK_ESCAPE: return key::Escape;
        case VK_SPACE: return key::Space;
        case VK_PRIOR: return key::PageUp;
        case VK_NEXT: return key::PageDown;
        case VK_END: return key::End;
        case VK_HOME: return key::Home;
        case VK_LEFT: return key::Left;
        case VK_UP: return key::Up;
        case VK_RIGHT: return key::Right;
        case VK_DOWN: return key::Down;
        case VK_DELETE: return key::Delete;
        case VK_F1: return key::F1;
        case VK_F4: return key::F4;
        case VK_F5: return key::F5;
        case VK_F6: return key::F6;
        case VK_F7: return key::F7;
        case VK_F10: return key::F10;
        case VK_APPS: return key::ContextMenu;
        default: return 0;
    }
}

// The outer size of a window whose client area is width x height, with the
// frame drawn at the window's DPI.
SIZE OuterSize(int width, int height) {
    RECT outer{0, 0, width, height};
    AdjustWindowRectExForDpi(&outer, kStyle, FALSE, kExStyle, windowDpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// The screen's area that is not taken by the task bar; empty when unknown.
RECT UsableArea() {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) area = RECT{};
    return area;
}

// Makes the client size small enough for the window, frame included, to fit
// the usable area; true when it had to shrink.
bool FitToUsableArea(int& width, int& height) {
    const RECT area = UsableArea();
    const SIZE outer = OuterSize(width, height);
    const int spareW = (area.right - area.left) - outer.cx;
    const int spareH = (area.bottom - area.top) - outer.cy;
    if (area.right <= area.left || (spareW >= 0 && spareH >= 0)) return false;
    width = std::max(width + std::min(spareW, 0), 1);
    height = std::max(height + std::min(spareH, 0), 1);
    return true;
}

// The frame is drawn in 24-bit colour; a screen that shows a palette would
// show it wrong.
bool ScreenShowsTrueColour(std::string& error) {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return true;  // nothing to judge by
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    const bool palette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(nullptr, screen);
    if (!palette && bits >= 15) return true;
    error = "cannot open a window: the screen shows " +
            (palette ? std::string("a colour palette") : std::to_string(bits) + "-bit colour") +
            ", and at least 15 bits per pixel are needed";
    return false;
}

void PushMouse(core::InputKind kind, LPARAM lp, core::MouseButton button) {
    core::InputEvent e = Event(kind);
    e.point = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    e.button = button;
    core::PushInput(e);
}

void PushSize(int width, int height) {
    core::InputEvent e = Event(core::InputKind::Resize);
    e.width = width;
    e.height = height;
    core::PushInput(e);
}

// A button press captures the pointer until the last button is let go, so a
// drag that leaves the window still ends with its release.
void ButtonDown(HWND w, LPARAM lp, core::MouseButton button, bool doubleClick = false) {
    if (GetCapture() != w) SetCapture(w);
    core::InputEvent e = Event(core::InputKind::ButtonDown);
    e.point = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    e.button = button;
    e.doubleClick = doubleClick;
    core::PushInput(e);
}

void ButtonUp(WPARAM wp, LPARAM lp, core::MouseButton button) {
    PushMouse(core::InputKind::ButtonUp, lp, button);
    if ((wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ReleaseCapture();
}

void PushKey(UINT msg, WPARAM wp, LPARAM lp) {
    const int k = MapKey(wp);
    if (k == 0) return;
    const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    core::InputEvent e = Event(down ? core::InputKind::KeyDown : core::InputKind::KeyUp);
    e.key = k;
    e.repeat = down && (lp & (LPARAM(1) << 30)) != 0;  // the key was down before
    core::PushInput(e);
}

LRESULT CALLBACK WindowProcedure(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_QUERYENDSESSION:
            // A shutdown the user cannot hold back, or one that only closes
            // programs to update them, gets no question.
            return core::TopLevelLetsSessionEnd((lp & ENDSESSION_CRITICAL) == 0) ? TRUE : FALSE;
        case WM_ENDSESSION:
            if (wp != FALSE) core::TellTopLevelSessionEnds();
            return 0;
        case WM_CLOSE:  // the layer decides; its close destroys the window
            core::PushInput(Event(core::InputKind::Close));
            return 0;
        case WM_SIZE:
            if (wp == SIZE_MINIMIZED)
                PushSize(0, 0);
            else
                PushSize(LOWORD(lp), HIWORD(lp));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            core::PushInput(Event(core::InputKind::Expose));
            return 0;
        }
        case WM_ERASEBKGND:  // every frame covers the whole client area itself
            return 1;
        case WM_ENTERSIZEMOVE:
        case WM_ENTERMENULOOP:
            SetTimer(w, kSystemLoopTimer, kSystemLoopTimerMs, nullptr);
            return 0;
        case WM_EXITSIZEMOVE:
        case WM_EXITMENULOOP:
            KillTimer(w, kSystemLoopTimer);
            return 0;
        case WM_DROPFILES: {
            // The first file, and how many came: the program opens one
            // scene at a time and says the others were not opened.
            const HDROP drop = reinterpret_cast<HDROP>(wp);
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
            if (count > 0 && length > 0) {
                std::wstring path(length + 1, L'\0');
                DragQueryFileW(drop, 0, path.data(), length + 1);
                path.resize(length);
                core::PushDrop({WideToUtf8(path)}, int(count));
            }
            DragFinish(drop);
            return 0;
        }
        case WM_TIMER:
            if (wp != kSystemLoopTimer) break;
            core::DeliverReadyMessages();
            return 0;
        case WM_DPICHANGED: {
            // Moved to a screen of another scale: drawn anew at it, in the
            // rectangle the system suggests. The minimum goes along at once, so
            // it does not hold the window at the old scale's size; the layer
            // sets it exactly once it hears of the change.
            const UINT dpi = std::max<UINT>(HIWORD(wp), 1);
            minimumClient = {MulDiv(minimumClient.cx, int(dpi), int(windowDpi)),
                             MulDiv(minimumClient.cy, int(dpi), int(windowDpi))};
            windowDpi = dpi;
            core::InputEvent e = Event(core::InputKind::ScaleChanged);
            e.scale = ScaleQuarters(dpi / double(USER_DEFAULT_SCREEN_DPI));
            core::PushInput(e);
            const RECT* suggested = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(w, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_GETMINMAXINFO:
            if (minimumClient.cx > 0 || minimumClient.cy > 0) {
                auto* limits = reinterpret_cast<MINMAXINFO*>(lp);
                const SIZE outer = OuterSize(minimumClient.cx, minimumClient.cy);
                limits->ptMinTrackSize.x = std::max(limits->ptMinTrackSize.x, outer.cx);
                limits->ptMinTrackSize.y = std::max(limits->ptMinTrackSize.y, outer.cy);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (!trackingLeave) {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w, 0};
                trackingLeave = TrackMouseEvent(&track) != FALSE;
            }
            PushMouse(core::InputKind::MouseMove, lp, core::MouseButton::Left);
            return 0;
        case WM_MOUSELEAVE:
            trackingLeave = false;
            core::PushInput(Event(core::InputKind::PointerLeft));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ButtonDown(w, lp, core::MouseButton::Left, msg == WM_LBUTTONDBLCLK);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            ButtonDown(w, lp, core::MouseButton::Right);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            ButtonDown(w, lp, core::MouseButton::Middle);
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(wp, lp, core::MouseButton::Left);
            return 0;
        case WM_RBUTTONUP:
            ButtonUp(wp, lp, core::MouseButton::Right);
            return 0;
        case WM_MBUTTONUP:
            ButtonUp(wp, lp, core::MouseButton::Middle);
            return 0;
        case WM_MOUSEWHEEL: {
            wheelRemainder += GET_WHEEL_DELTA_WPARAM(wp);
            const int notches = wheelRemainder / WHEEL_DELTA;
            wheelRemainder -= notches * WHEEL_DELTA;
            if (notches == 0) return 0;
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};  // screen coordinates
            ScreenToClient(w, &p);
            core::InputEvent e = Event(core::InputKind::Wheel);
            e.point = {int(p.x), int(p.y)};
            e.wheel = notches;
            core::PushInput(e);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            PushKey(msg, wp, lp);
            return 0;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Keys with Alt held; the system still sees them, so Alt+F4 closes.
            PushKey(msg, wp, lp);
            break;
        case WM_SYSCOMMAND:
            // Alt or F10 alone would put the window into menu mode, where the
            // keys that follow no longer reach the program; it has no menu bar.
            if ((wp & 0xFFF0) == SC_KEYMENU && lp == 0) return 0;
            break;
        case WM_CHAR:
            // Only keys the layer does not know are translated by the system
            // (see PollInput); their characters go straight to the focus window.
            if (wp >= 0xD800 && wp <= 0xDBFF) {
                highSurrogate = wchar_t(wp);
            } else if (wp >= 0x20) {
                core::InputEvent e = Event(core::InputKind::Char);
                e.ch = std::uint32_t(wp);
                if (wp >= 0xDC00 && wp <= 0xDFFF)
                    e.ch = highSurrogate != 0
                               ? CombineSurrogates(std::uint32_t(highSurrogate), std::uint32_t(wp))
                               : 0xFFFD;
                highSurrogate = 0;
                core::PushInput(e);
            }
            return 0;
        case WM_KILLFOCUS:
            core::PushInput(Event(core::InputKind::FocusLost));
            return 0;
        case WM_GETOBJECT: {
            LRESULT answer = 0;
            if (win32::AnswerGetObject(w, wp, lp, answer)) return answer;
            break;
        }
        default:
            break;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

void Dispatch(MSG& m) {
    if (m.message == WM_QUIT) {  // asked of us from outside: close without asking
        core::InputEvent close = Event(core::InputKind::Close);
        close.bySystem = true;
        core::PushInput(close);
        return;
    }
    // Keys the layer knows make their characters in its own translate step;
    // the rest are translated here, so their characters still arrive.
    if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && MapKey(m.wParam) == 0)
        ::TranslateMessage(&m);
    DispatchMessageW(&m);
}

// Set when a look found the queue empty, cleared when a wait returns for
// something: until then what another look would find ends the next wait at
// once (it returns while any input is there), so the loop's looks between
// waits are left out. Under Wine every empty look reads the X connections,
// asks the server and yields the processor.
bool queueSeenEmpty = false;

}  // namespace

bool OpenTopLevel(std::string_view windowClass, std::string_view title, int& clientWidth,
                  int& clientHeight, int& scale, std::string& error) {
    if (!ScreenShowsTrueColour(error)) return false;
    // The window's thread is a single-threaded apartment before anything of
    // the system's can make it another: UI Automation's calls into the
    // program's elements then arrive as messages its loop delivers.
    static const bool apartment = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)apartment;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    className = Utf8ToWide(windowClass);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The second press of a double click comes as such. A device context of
    // its own: each frame's copy then takes no cache entry to set up and give
    // back (under Wine, a look for X resource files too).
    wc.style = CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = WindowProcedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResourceId));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the standard arrow
    wc.hbrBackground = nullptr;  // no erase before a frame: no flicker
    wc.lpszClassName = className.c_str();
    // A second window of the process finds the class registered already.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "cannot register the window class";
        return false;
    }
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    // Made hidden at the default position first: its DPI is that of the
    // screen it lands on, and its size follows from it.
    windowDpi = USER_DEFAULT_SCREEN_DPI;
    const SIZE logicalOuter = OuterSize(clientWidth, clientHeight);
    const std::wstring wideTitle = Utf8ToWide(title);
    window = CreateWindowExW(kExStyle, className.c_str(), wideTitle.c_str(), kStyle, CW_USEDEFAULT,
                             CW_USEDEFAULT, logicalOuter.cx, logicalOuter.cy, nullptr, nullptr,
                             instance, nullptr);
    if (window == nullptr) {
        error = "cannot open a window";
        return false;
    }
    DragAcceptFiles(window, TRUE);
    windowDpi = std::max<UINT>(GetDpiForWindow(window), 1);
    scale = ScaleQuarters(windowDpi / double(USER_DEFAULT_SCREEN_DPI));
    clientWidth = ToDevice(clientWidth, scale);
    clientHeight = ToDevice(clientHeight, scale);
    // A window shrunk to the usable area goes to its corner: the default
    // position would put part of it off the screen.
    const bool fitted = FitToUsableArea(clientWidth, clientHeight);
    const RECT area = UsableArea();
    const SIZE outer = OuterSize(clientWidth, clientHeight);
    // Larger than it was made, it is moved back onto the usable area where it
    // would reach past it.
    RECT placed{};
    GetWindowRect(window, &placed);
    int x = fitted ? int(area.left) : int(placed.left), y = fitted ? int(area.top) : int(placed.top);
    if (area.right > area.left) {
        x = std::max(std::min(x, int(area.right) - int(outer.cx)), int(area.left));
        y = std::max(std::min(y, int(area.bottom) - int(outer.cy)), int(area.top));
    }
    SetWindowPos(window, nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The layer's timers want a finer clock than the system's default tick.
    timeBeginPeriod(1);
    queueSeenEmpty = false;
    trackingLeave = false;
    wheelRemainder = 0;
    ShowWindow(window, SW_SHOWDEFAULT);  // the show command the program was started with
    return true;
}

void SetMinimumClientSize(int width, int height) {
    // Lowered to what fits the screen, frame included.
    FitToUsableArea(width, height);
    minimumClient = {width, height};
}

void ShowTopLevel(bool shown) {
    if (window != nullptr) ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

void CloseTopLevel() {
    minimumClient = {0, 0};
    windowDpi = USER_DEFAULT_SCREEN_DPI;
    if (window == nullptr) return;
    HWND closing = window;
    window = nullptr;
    DestroyWindow(closing);
    timeEndPeriod(1);
}

// The system translates the keys the layer does not know at all times, so a
// box that takes text gets their characters without anything turned on.
void SetTextInput(bool) {}

void SetTitle(std::string_view title) {
    if (window != nullptr) SetWindowTextW(window, Utf8ToWide(title).c_str());
}

void PollInput(bool skippable) {
    if (skippable && queueSeenEmpty) return;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) Dispatch(m);
    queueSeenEmpty = true;
}

bool WaitForInput(int timeoutMs) {
    const DWORD wait = timeoutMs < 0 ? INFINITE : DWORD(timeoutMs);
    if (MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT)
        return true;
    queueSeenEmpty = false;
    PollInput();
    return true;
}

std::uint64_t NowMs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const auto ticks = std::uint64_t(now.QuadPart);
    const auto perSecond = std::uint64_t(frequency);
    return ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
}

// The frame stays in the layer's memory; Present copies its dirty part.
std::uint32_t* FrameMemory(int, int, int&) { return nullptr; }
std::uint32_t* ImageRowMemory(int, int, int&) { return nullptr; }

void Present(const Surface& frame, const Rect& dirty) {
    if (window == nullptr) return;
    const Rect r = Intersect(dirty, {0, 0, frame.width, frame.height});
    if (r.Empty()) return;
    // The rows of the dirty part as a top-down DIB of their own, so its first
    // row is the source's row 0 whichever way the system counts rows.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = frame.Stride();
    info.bmiHeader.biHeight = -r.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // 0x00RRGGBB in memory is the DIB's B, G, R, 0
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* rows = frame.Row(r.top);
    HDC dc = GetDC(window);
    if (dc == nullptr) return;
    SetDIBitsToDevice(dc, r.left, r.top, DWORD(r.Width()), DWORD(r.Height()), r.left, 0, 0,
                      UINT(r.Height()), rows, &info, DIB_RGB_COLORS);
    ReleaseDC(window, dc);
}

Point ClientOrigin() {
    POINT p{0, 0};
    if (window != nullptr) ClientToScreen(window, &p);
    return {int(p.x), int(p.y)};
}

// The frame around a client area of the window's style at its DPI.
RECT FrameAround(const RECT& client) {
    RECT r = client;
    const DWORD style = window != nullptr ? DWORD(GetWindowLongPtrW(window, GWL_STYLE)) : WS_OVERLAPPEDWINDOW;
    AdjustWindowRectEx(&r, style, FALSE, 0);
    return r;
}

std::vector<Rect> ScreenAreas() {
    std::vector<RECT> work;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info))
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&work));
    const RECT frame = FrameAround(RECT{0, 0, 0, 0});  // left and top below zero
    std::vector<Rect> areas;
    for (const RECT& w : work)
        areas.push_back({int(w.left - frame.left), int(w.top - frame.top),
                         int(w.right - frame.right), int(w.bottom - frame.bottom)});
    return areas;
}

void PlaceTopLevel(const Rect& client) {
    if (window == nullptr) return;
    const RECT r = FrameAround(RECT{client.left, client.top, client.right, client.bottom});
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace plat::backend

namespace plat {

// A Windows program is asked to end through its window (WM_CLOSE, the session's
// end), never by a signal.
void CloseOnEndSignals() {}
bool EndSignalReceived() { return false; }

}  // namespace plat

namespace plat::win32 {

HWND TopLevelWindow() { return backend::window; }

void KeepLayerRunning(bool running) {
    if (backend::window == nullptr) return;
    if (running)
        SetTimer(backend::window, backend::kSystemLoopTimer, backend::kSystemLoopTimerMs, nullptr);
    else
        KillTimer(backend::window, backend::kSystemLoopTimer);
}

}  // namespace plat::win32
