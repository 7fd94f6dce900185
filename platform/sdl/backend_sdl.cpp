// The SDL2 backend: one resizable top-level window, its input turned into the
// layer's raw input, and the composed frame copied to the window surface (one to
// one, no filtering).
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/image_rows.h"
#include "platform/sdl/accessibility_atk.h"
#include "platform/sdl/display_scale.h"
#include "platform/sdl/drop_x11.h"
#include "platform/window.h"
#include "platform/sdl/quiet.h"
#include "platform/sdl/x11_connection.h"
#include "platform/sdl/x11_image_rows.h"
#include "platform/keys.h"

namespace plat::backend {
namespace {

SDL_Window* window = nullptr;

// The screen's usable area (without panels and docks); empty when unknown.
SDL_Rect usableArea{};
int minimumWidth = 0, minimumHeight = 0;

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};
Borders windowFrame;  // the window manager's frame around the client area, if known
// The pixels of the window surface lent as the layer's frame, or nullptr. Only
// FrameMemory fetches that surface again (which may free the old one), so the
// lent memory stays valid until the layer asks anew.
std::uint32_t* lentPixels = nullptr;

// Where SDL's drop events are taken (not on X11, whose drops are read from
// the selection): the items between a drop's begin and its end make one drop.
bool dropsReadFromX11 = false;
DroppedItem firstDropped;
int droppedCount = 0;

void TakeSdlDrop(const SDL_DropEvent& drop) {
    if (dropsReadFromX11) return;
    switch (drop.type) {
        case SDL_DROPBEGIN:
            droppedCount = 0;
            break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            if (droppedCount++ == 0)
                firstDropped = drop.type == SDL_DROPFILE && drop.file != nullptr
                                   ? DroppedItem{drop.file}
                                   : DroppedItem{{}, DropKind::Text};
            break;
        case SDL_DROPCOMPLETE:
            // SDL drops without a word what it cannot map to a local file.
            if (droppedCount == 0) firstDropped = {{}, DropKind::NotLocal};
            core::PushDrop(firstDropped, droppedCount);
            droppedCount = 0;
            break;
        default:
            break;
    }
}

// SIGINT, SIGTERM and SIGHUP become a close of the window, noticed by the loop
// within a timer interval. They are caught from the program's first instant;
// SDL is told to leave them alone.
volatile std::sig_atomic_t endSignalPending = 0;  // until the loop makes its close
volatile std::sig_atomic_t endSignalReceived = 0;  // once set, never cleared
volatile std::sig_atomic_t windowOpened = 0;  // once set, never cleared

void OnEndSignal(int) {
    // Before the window exists nothing has been started that needs ending.
    if (windowOpened == 0) _exit(0);
    endSignalReceived = 1;
    endSignalPending = 1;
}

void PushCloseOnEndSignal() {
    if (endSignalPending == 0 || window == nullptr) return;
    endSignalPending = 0;
    core::InputEvent close;
    close.kind = core::InputKind::Close;
    close.bySystem = true;
    core::PushInput(close);
}

int MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + int(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + int(k - SDLK_0);
    switch (k) {
        case SDLK_BACKSPACE: return key::Backspace;
        case SDLK_TAB: return key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return key::Enter;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return key::Control;
        case SDLK_LALT:
        case SDLK_RALT: return key::Alt;
        case SDLK_ESCAPE: return key::Escape;
        case SDLK_SPACE: return key::Space;
        case SDLK_PAGEUP: return key::PageUp;
        case SDLK_PAGEDOWN: return key::PageDown;
        case SDLK_END: return key::End;
        case SDLK_HOME: return key::Home;
        case SDLK_LEFT: return key::Left;
        case SDLK_UP: return key::Up;
        case SDLK_RIGHT: return key::Right;
        case SDLK_DOWN: return key::Down;
        case SDLK_DELETE: return key::Delete;
        case SDLK_F1: return key::F1;
        case SDLK_F4: return key::F4;
        case SDLK_F5: return key::F5;
        case SDLK_F6: return key::F6;
        case SDLK_F7: return key::F7;
        case SDLK_F10: return key::F10;
        case SDLK_APPLICATION:
        case SDLK_MENU: return key::ContextMenu;
        default: return 0;
    }
}

void SetMods(core::InputEvent& e, Uint16 mods) {
    e.shift = (mods & KMOD_SHIFT) != 0;
    e.ctrl = (mods & KMOD_CTRL) != 0;
    e.alt = (mods & KMOD_ALT) != 0;
}

core::InputEvent Event(core::InputKind kind) {
    core::InputEvent e;
    e.kind = kind;
    SetMods(e, Uint16(SDL_GetModState()));
    return e;
}

void PushMouse(core::InputKind kind, int x, int y, Uint8 button, int clicks = 1) {
    core::InputEvent e = Event(kind);
    e.point = {x, y};
    e.doubleClick = kind == core::InputKind::ButtonDown && clicks >= 2;
    if (button == SDL_BUTTON_LEFT)
        e.button = core::MouseButton::Left;
    else if (button == SDL_BUTTON_RIGHT)
        e.button = core::MouseButton::Right;
    else
        e.button = core::MouseButton::Middle;
    core::PushInput(e);
}

// Whether the last key pressed is one the layer knows: its text, if the system
// makes any, is the layer's to make.
bool lastKeyKnown = false;

// The code points of UTF-8 text, each as a character typed.
void PushText(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        std::uint32_t ch = *p;
        int more = 0;
        if (ch >= 0xF0) {
            ch &= 0x07;
            more = 3;
        } else if (ch >= 0xE0) {
            ch &= 0x0F;
            more = 2;
        } else if (ch >= 0xC0) {
            ch &= 0x1F;
            more = 1;
        }
        ++p;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) ch = (ch << 6) | (*p & 0x3F);
        if (more > 0) ch = 0xFFFD;  // cut short
        if (ch < 0x20 || ch == 0x7F) continue;
        core::InputEvent e = Event(core::InputKind::Char);
        e.ch = ch;
        core::PushInput(e);
    }
}

void PushSize(int w, int h) {
    core::InputEvent e = Event(core::InputKind::Resize);
    e.width = w;
    e.height = h;
    core::PushInput(e);
}

void HandleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            core::PushInput(Event(core::InputKind::Close));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Without a window manager nothing keeps the window from being made
            // smaller than its minimum; it goes back to that size.
            if (w.data1 < minimumWidth || w.data2 < minimumHeight) {
                SDL_SetWindowSize(window, std::max(w.data1, minimumWidth),
                                  std::max(w.data2, minimumHeight));
                break;
            }
            PushSize(w.data1, w.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PushSize(0, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            int cw = 0, ch = 0;
            SDL_GetWindowSize(window, &cw, &ch);
            PushSize(cw, ch);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            core::PushInput(Event(core::InputKind::Expose));
            break;
        case SDL_WINDOWEVENT_LEAVE:
            core::PushInput(Event(core::InputKind::PointerLeft));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            core::PushInput(Event(core::InputKind::FocusLost));
            break;
        default:
            break;
    }
}

void Handle(const SDL_Event& ev) {
    if (window == nullptr) return;
    switch (ev.type) {
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            TakeSdlDrop(ev.drop);
            SDL_free(ev.drop.file);
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.windowID == SDL_GetWindowID(window)) HandleWindowEvent(ev.window);
            break;
        case SDL_MOUSEMOTION:
            PushMouse(core::InputKind::MouseMove, ev.motion.x, ev.motion.y, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PushMouse(ev.type == SDL_MOUSEBUTTONDOWN ? core::InputKind::ButtonDown
                                                     : core::InputKind::ButtonUp,
                      ev.button.x, ev.button.y, ev.button.button, ev.button.clicks);
            break;
        case SDL_TEXTINPUT:
            // The layer makes the characters of the keys it knows itself (letters,
            // digits, space); the text of any other key (a point, a minus, a
            // key-pad digit, a letter of another script) arrives here.
            if (!lastKeyKnown) PushText(ev.text.text);
            break;
        case SDL_MOUSEWHEEL: {
            int notches = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            core::InputEvent e = Event(core::InputKind::Wheel);
            e.point = {ev.wheel.mouseX, ev.wheel.mouseY};
            e.wheel = notches;
            core::PushInput(e);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int k = MapKey(ev.key.keysym.sym);
            if (ev.type == SDL_KEYDOWN) lastKeyKnown = k != 0;
            if (k == 0) break;
            core::InputEvent e;
            e.kind = ev.type == SDL_KEYDOWN ? core::InputKind::KeyDown : core::InputKind::KeyUp;
            SetMods(e, ev.key.keysym.mod);
            e.key = k;
            e.repeat = ev.key.repeat != 0;
            core::PushInput(e);
            break;
        }
        default:
            break;
    }
}


// Makes the client size small enough for the window, frame included, to fit
// the usable area; true when it had to shrink.
bool FitToUsableArea(int& width, int& height, const Borders& frame) {
    if (usableArea.w <= 0 || usableArea.h <= 0) return false;
    const int fitW = std::max(usableArea.w - frame.left - frame.right, 1);
    const int fitH = std::max(usableArea.h - frame.top - frame.bottom, 1);
    if (width <= fitW && height <= fitH) return false;
    width = std::min(width, fitW);
    height = std::min(height, fitH);
    return true;
}

// The frame is drawn in 24-bit colour; a screen that shows a palette (an 8-bit
// X screen, which SDL reports with an unknown pixel format) would show a black
// window.
bool ScreenShowsTrueColour(std::string& error) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return true;  // nothing to judge by
    const int bits = int(SDL_BITSPERPIXEL(mode.format));
    if (mode.format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(mode.format) &&
        bits >= 15)
        return true;
    error = "cannot open a window: the screen shows " +
            (bits > 0 ? std::to_string(bits) + "-bit colour" : std::string("a colour palette")) +
            ", and at least 15 bits per pixel are needed";
    return false;
}

}  // namespace

bool OpenTopLevel(std::string_view, std::string_view title, int& clientWidth, int& clientHeight,
                  int& scale, std::string& error) {
    // A close request becomes a Close message, never a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Frames go to the window system's own framebuffer. A texture-backed one would
    // make SDL destroy and recreate the just-shown window to suit its renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl::SilenceLibraries();
    const bool noWayland = sdl::SkipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* x11Display = SDL_getenv("DISPLAY");
        const bool noX11 = x11Display == nullptr || x11Display[0] == '\0';
        error = std::string("cannot open a window: ") +
                (noWayland && noX11 ? "no display" : SDL_GetError());
        return false;
    }
    // SDL falls back to a driver without a screen when there is no display; the
    // program only runs on one when asked to (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool screenless = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                  std::strcmp(driver, "dummy") == 0);
    if (screenless && (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        error = "cannot open a window: no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!ScreenShowsTrueColour(error)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    scale = sdl::DesktopScale(driver);
    clientWidth = ToDevice(clientWidth, scale);
    clientHeight = ToDevice(clientHeight, scale);
    // SDL centres a window of undefined position on the screen, which puts a
    // window larger than the screen partly off it.
    if (SDL_GetDisplayUsableBounds(0, &usableArea) != 0) usableArea = {};
    FitToUsableArea(clientWidth, clientHeight, {});
    const std::string t(title);
    window = SDL_CreateWindow(t.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              std::max(clientWidth, 1), std::max(clientHeight, 1),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // A window manager's frame counts too, where SDL can tell its size.
    Borders& frame = windowFrame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = {};
    if (FitToUsableArea(clientWidth, clientHeight, frame)) {
        SDL_SetWindowSize(window, clientWidth, clientHeight);
        SDL_SetWindowPosition(window, usableArea.x + frame.left, usableArea.y + frame.top);
    }
    // Characters come from key input (TranslateMessage), not from an input
    // method, but while a box that takes text has the focus (SetTextInput).
    SDL_StopTextInput();
    // The audio device's comings and goings are polled on the audio thread. As
    // events they would be posted from there, and SDL then wakes the waiting
    // loop through the window, which may already be gone while the audio thread
    // closes its device: a request on a destroyed window ends the program.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    dropsReadFromX11 = sdl::ReadDropsFromX11(window);
    sdl::WatchX11Connection(window);
    windowOpened = 1;
    return true;
}

void CloseTopLevel() {
    lentPixels = nullptr;
    if (window == nullptr) return;
    sdl::StopReadingDrops();
    dropsReadFromX11 = false;
    sdl::ForgetX11Connection();
    sdl::X11ForgetImageRows();
    SDL_DestroyWindow(window);
    window = nullptr;
    minimumWidth = minimumHeight = 0;
    windowFrame = {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ShowTopLevel(bool shown) {
    if (window == nullptr) return;
    if (shown) {
        SDL_ShowWindow(window);
    } else {
        SDL_HideWindow(window);
    }
}

void SetMinimumClientSize(int width, int height) {
    minimumWidth = width;
    minimumHeight = height;
    FitToUsableArea(minimumWidth, minimumHeight, windowFrame);
    if (window != nullptr) SDL_SetWindowMinimumSize(window, std::max(minimumWidth, 1),
                                                    std::max(minimumHeight, 1));
}

void SetTitle(std::string_view title) {
    if (window != nullptr) SDL_SetWindowTitle(window, std::string(title).c_str());
}

void SetTextInput(bool on) {
    if (window == nullptr || (SDL_IsTextInputActive() == SDL_TRUE) == on) return;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void PollInput(bool) {
    PushCloseOnEndSignal();
    if (!sdl::InputMayBeWaiting()) return;
    bool got = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        Handle(ev);
        got = true;
    }
    sdl::AskedForInput(got);
}

bool WaitForInput(int timeoutMs) {
    // While a screen reader may call, its requests are served as they come,
    // with no more wake-ups than the window's own.
    if (sdl::WaitWithMainContext(timeoutMs, sdl::DisplayConnectionFd(window))) {
        PollInput();
        return true;
    }
    // On X the loop sleeps on the connection itself; the next poll takes what came.
    if (!sdl::WaitOnX11Connection(timeoutMs)) {
        SDL_Event ev;
        const int got = timeoutMs < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, timeoutMs);
        if (got) Handle(ev);
    }
    PushCloseOnEndSignal();
    return true;
}

std::uint64_t NowMs() { return SDL_GetTicks64(); }

std::uint32_t* FrameMemory(int width, int height, int& stride) {
    lentPixels = nullptr;
    if (window == nullptr || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr || target->w != width || target->h != height || SDL_MUSTLOCK(target))
        return nullptr;
    const Uint32 format = target->format->format;
    if ((format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) ||
        target->pitch % 4 != 0)
        return nullptr;
    stride = target->pitch / 4;
    lentPixels = static_cast<std::uint32_t*>(target->pixels);
    return lentPixels;
}

// Image rows only beside a frame lent from the window's own buffer: the
// present then sends the rows' part and the frame's part to the same window.
std::uint32_t* ImageRowMemory(int width, int rows, int& stride) {
    if (window == nullptr || lentPixels == nullptr) return nullptr;
    return sdl::X11ImageRowMemory(window, width, rows, stride);
}

void Present(const Surface& frame, const Rect& dirty) {
    if (window == nullptr) return;
    const Rect whole{0, 0, frame.width, frame.height};
    if (lentPixels != nullptr && frame.lent == lentPixels) {
        // The frame is the window's own buffer: the window system only needs to
        // be told what changed. After a resize SDL refuses the update until the
        // layer has asked for the new buffer, and then the whole window is dirty.
        const Rect r = Intersect(dirty, whole);
        if (r.Empty()) return;
        const ImageRows* rows = frame.imageRows;
        if (rows == nullptr || Intersect(r, rows->area).Empty()) {
            const SDL_Rect rect{r.left, r.top, r.Width(), r.Height()};
            SDL_UpdateWindowSurfaceRects(window, &rect, 1);
            return;
        }
        // The stale part from the rows, then the frame's part over it; SDL's
        // update waits for the server, which has then read the rows too.
        static ImageRowsPresent plan;
        static std::vector<SDL_Rect> rects;
        PlanImageRowsPresent(frame, r, plan);
        sdl::X11PutImageRows(plan.rows, rows->area.left);
        rects.clear();
        for (const Rect& f : plan.frame) rects.push_back({f.left, f.top, f.Width(), f.Height()});
        if (rects.empty())
            sdl::X11WaitForServer();
        else
            SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size()));
        return;
    }
    lentPixels = nullptr;  // fetching the surface may free the one lent
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) return;
    const Rect r = Intersect(dirty, Intersect(whole, {0, 0, target->w, target->h}));
    if (r.Empty()) return;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const std::uint32_t* src = frame.Row(r.top) + r.left;
    auto* dst = static_cast<std::uint8_t*>(target->pixels) + std::size_t(r.top) * target->pitch +
                std::size_t(r.left) * target->format->BytesPerPixel;
    const Uint32 format = target->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        for (int y = 0; y < r.Height(); ++y)
            std::memcpy(dst + std::size_t(y) * target->pitch, frame.Row(r.top + y) + r.left,
                        std::size_t(r.Width()) * 4);
    } else {
        SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_RGB888, src, frame.Stride() * 4, format, dst,
                          target->pitch);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    const SDL_Rect rect{r.left, r.top, r.Width(), r.Height()};
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

Point ClientOrigin() {
    Point p;
    if (window != nullptr) SDL_GetWindowPosition(window, &p.x, &p.y);
    return p;
}

std::vector<Rect> ScreenAreas() {
    std::vector<Rect> areas;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 || r.w <= 0 || r.h <= 0) continue;
        const Borders& f = windowFrame;
        areas.push_back({r.x + f.left, r.y + f.top, r.x + r.w - f.right, r.y + r.h - f.bottom});
    }
    return areas;
}

void PlaceTopLevel(const Rect& client) {
    if (window == nullptr) return;
    SDL_SetWindowSize(window, client.Width(), client.Height());
    SDL_SetWindowPosition(window, client.left, client.top);
}

}  // namespace plat::backend

namespace plat {

bool EndSignalReceived() { return backend::endSignalReceived != 0; }

void CloseOnEndSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction ending {};
        ending.sa_handler = backend::OnEndSignal;
        sigemptyset(&ending.sa_mask);
        sigaction(signal, &ending, nullptr);
    }
}

}  // namespace plat
