// The window core: the window tree, the class registry, the message queue and
// loop, timers, invalidation and painting, keyboard focus and input routing.
// Backend-independent; a backend feeds raw input through core::PushInput.
#include "platform/window.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/accessibility.h"
#include "platform/backend.h"
#include "platform/image_rows.h"
#include "platform/keys.h"
#include "platform/text.h"

namespace plat {

namespace {

// A window's record. Its handle is not its address: the handle carries the
// record's slot and the window's serial number, which no other window ever
// gets, so a stale handle finds its slot empty or holding another window, and
// the slots of destroyed windows are used again.
struct Rec {
    Window handle = nullptr;
    std::uint64_t serial = 0;  // creation order, which Tab follows
    std::string className;
    WindowKind kind = WindowKind::Plain;
    WindowProc proc = nullptr;
    bool focusOnClick = true;
    bool tabStop = false;
    bool takesText = false;
    int id = 0;
    Rect rect;  // in the parent's client coordinates; a top-level's is (0, 0, w, h)
    std::string text;
    bool visible = true;
    bool enabled = true;
    Rec* parent = nullptr;
    bool clipped = false;
    Rect clip;  // parent client coordinates: the part of the window that shows and is hit
    std::vector<Window> children;  // stacking order, the top one last
    void* data = nullptr;
};

constexpr int kSlotBits = 20;  // up to a million windows at once
constexpr std::uintptr_t kSlotMask = (std::uintptr_t(1) << kSlotBits) - 1;

// Counts every window the process makes, across ResetLayer too, so that no
// handle is ever given twice.
std::uint64_t lastSerial = 0;

struct ClassRec {
    WindowProc proc = nullptr;
    ClassOptions options;
};

struct TimerRec {
    Window window = nullptr;
    int id = 0;
    int intervalMs = 1;
    std::uint64_t due = 0;
};

// The invalid area as a few disjoint rectangles, so that parts far apart (the
// canvas and the status bar) are repainted without what lies between them.
// Rectangles that meet or touch merge; past kMaxClipParts all merge into one.
struct InvalidArea {
    ClipParts parts;

    bool Empty() const { return parts.count == 0; }
    void Clear() { parts.count = 0; }
    Rect Bounds() const {
        Rect b;
        for (int i = 0; i < parts.count; ++i) b = Union(b, parts.rects[i]);
        return b;
    }
    void Add(Rect r) {
        if (r.Empty()) return;
        auto touches = [](const Rect& a, const Rect& b) {
            return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
        };
        for (bool merged = true; merged;) {
            merged = false;
            for (int i = 0; i < parts.count; ++i) {
                if (!touches(parts.rects[i], r)) continue;
                r = Union(r, parts.rects[i]);
                parts.rects[i] = parts.rects[--parts.count];
                merged = true;
                break;
            }
        }
        if (parts.count == kMaxClipParts) {
            r = Union(r, Bounds());
            parts.count = 0;
        }
        parts.rects[parts.count++] = r;
    }
};

struct Layer {
    std::map<std::string, ClassRec, std::less<>> classes;
    // The live windows' records by slot; an empty slot is free.
    std::vector<std::unique_ptr<Rec>> slots;
    std::vector<std::size_t> freeSlots;
    Window top = nullptr;
    Window focus = nullptr;
    Window capture = nullptr;
    Window hover = nullptr;  // the window the pointer was last routed to
    Window lastLeftPress = nullptr;  // where the last left press went, for double clicks
    Point pointer;           // where the pointer was last seen (top-level client)
    bool pointerInside = false;
    std::deque<Message> posted;
    std::deque<core::InputEvent> input;
    int modalDialogs = 0;  // system dialogs open over the window now
    std::vector<TimerRec> timers;
    bool quit = false;
    int exitCode = 0;
    InvalidArea invalid;  // top-level client coordinates
    // The top-level window's display scale: windows, messages and drawing are in
    // logical pixels, the backend's sizes, points and frame in device pixels.
    int scale = kScaleOne;
    Point minimum;  // the top-level window's smallest client size, logical
    Surface frame;
    ImageRows frameImageRows;  // the frame's, where the backend lends rows
    Rect paintRect;         // what the current paint covers: the box around...
    ClipParts paintParts;   // ...these parts of it, or all of it with none
    bool topPaintEnded = false;
    bool inChildPass = false;
    std::string lastError;
    std::string creationRefusal;  // set by a Create handler that returns -1
};

Layer g;

// The record of a live window; nullptr for no window or a destroyed one.
Rec* Find(Window w) {
    const std::size_t slot = reinterpret_cast<std::uintptr_t>(w) & kSlotMask;
    if (w == nullptr || slot >= g.slots.size()) return nullptr;
    Rec* r = g.slots[slot].get();
    return r != nullptr && r->handle == w ? r : nullptr;
}

bool Alive(Window w) { return Find(w) != nullptr; }

// The record of a window known to be live: one in a live window's child list
// (a window leaves it as it is destroyed), or one just checked.
Rec& LiveRec(Window w) { return *g.slots[reinterpret_cast<std::uintptr_t>(w) & kSlotMask]; }

Rec* Top() { return Find(g.top); }

Rect ClientRectOf(const Rec* w) { return {0, 0, w->rect.Width(), w->rect.Height()}; }

Rect Offset(const Rect& r, Point d) { return {r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y}; }

// Where w's client origin lies in its top-level window's client coordinates.
Point OriginInTop(const Rec* w) {
    Point p;
    for (; w != nullptr && w->parent != nullptr; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

// w's client area in top-level coordinates, cut by its ancestors and by the
// clips set on it and on them.
Rect VisibleRectInTop(const Rec* w) {
    Rect r = Offset(ClientRectOf(w), OriginInTop(w));
    for (const Rec* c = w; c != nullptr; c = c->parent) {
        if (c->parent != nullptr && c->clipped) r = Intersect(r, Offset(c->clip, OriginInTop(c->parent)));
        if (c != w) r = Intersect(r, Offset(ClientRectOf(c), OriginInTop(c)));
    }
    return r;
}

// Whether a point of the parent's client area hits the child.
bool HitsChild(const Rec* c, Point p) {
    return c->visible && c->enabled && c->rect.Contains(p.x, p.y) &&
           (!c->clipped || c->clip.Contains(p.x, p.y));
}

bool ShownWithAncestors(const Rec* w) {
    for (; w != nullptr; w = w->parent)
        if (!w->visible) return false;
    return true;
}

void InvalidateInTop(const Rect& r) {
    if (const Rec* top = Top()) g.invalid.Add(Intersect(r, ClientRectOf(top)));
}

void InvalidateWhole(const Rec* w) {
    if (w->parent == nullptr || ShownWithAncestors(w->parent)) InvalidateInTop(VisibleRectInTop(w));
}

// The frame lives in the backend's window buffer where it lends one, so a
// present has nothing to copy; otherwise in memory of its own. Its size is the
// client area's in device pixels.
void ResizeFrame(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    int stride = 0;
    g.frameImageRows.acquire = &backend::ImageRowMemory;
    g.frame.imageRows = &g.frameImageRows;
    if (std::uint32_t* memory = backend::FrameMemory(width, height, stride))
        g.frame.Lend(memory, width, height, stride);
    else
        g.frame.Resize(width, height);
    g.frame.scale = g.scale;
}

std::intptr_t Deliver(Window w, const Message& m);

// Whether r (top-level coordinates) meets what the current paint covers.
bool MeetsPaint(const Rect& r) {
    if (Intersect(r, g.paintRect).Empty()) return false;
    if (g.paintParts.count == 0) return true;
    for (int i = 0; i < g.paintParts.count; ++i)
        if (!Intersect(r, g.paintParts.rects[i]).Empty()) return true;
    return false;
}

void PaintChildren(const Rec* parent) {
    const std::vector<Window> children = parent->children;  // a paint may restack
    for (Window c : children) {
        const Rec* r = Find(c);
        if (r == nullptr || !r->visible) continue;
        if (!MeetsPaint(VisibleRectInTop(r))) continue;
        Message m;
        m.kind = MsgKind::Paint;
        Deliver(c, m);
        if (const Rec* still = Find(c)) PaintChildren(still);
    }
}

// The top-level window has painted its frame: the children paint over it, then
// the frame is shown.
void FinishFrame() {
    g.topPaintEnded = false;
    const Rect painted = g.paintRect;
    g.inChildPass = true;
    if (const Rec* top = Top()) PaintChildren(top);
    g.inChildPass = false;
    g.frame.origin = {};
    g.frame.clip = {0, 0, g.frame.width, g.frame.height};
    g.frame.parts = {};
    const Rect shown = Intersect(ToDevice(painted, g.scale), {0, 0, g.frame.width, g.frame.height});
    SettleImageRows(g.frame);
    if (!painted.Empty()) backend::Present(g.frame, shown);
}

std::intptr_t Deliver(Window w, const Message& m) {
    const Rec* r = Find(w);
    if (r == nullptr) return 0;
    Message copy = m;
    copy.window = w;
    const WindowProc proc = r->proc;
    const std::intptr_t result = proc != nullptr ? proc(w, copy) : DefWindowProc(w, copy);
    if (m.kind == MsgKind::Paint && w == g.top && g.topPaintEnded) FinishFrame();
    return result;
}

Message MakeMessage(MsgKind kind, Window w) {
    Message m;
    m.kind = kind;
    m.window = w;
    return m;
}

// The window that mouse input at p (top-level client coordinates) goes to, and
// p in that window's client coordinates.
Window RouteMouse(Point p, Point& local) {
    if (const Rec* capture = Find(g.capture)) {
        const Point o = OriginInTop(capture);
        local = {p.x - o.x, p.y - o.y};
        return g.capture;
    }
    const Rec* w = Top();
    local = p;
    for (;;) {
        const Rec* hit = nullptr;
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            const Rec* c = &LiveRec(*it);
            if (HitsChild(c, local)) {
                hit = c;
                break;
            }
        }
        if (hit == nullptr) return w->handle;
        local = {local.x - hit->rect.left, local.y - hit->rect.top};
        w = hit;
    }
}

Window KeyTarget() { return Alive(g.focus) ? g.focus : g.top; }

void Post(const Message& m) {
    if (Alive(m.window)) g.posted.push_back(m);
}

// The top-level window's client area is now width x height device pixels: the
// frame follows, all of it is invalid and the window hears of its logical size.
void TakeClientSize(int width, int height) {
    Rec* top = Top();
    top->rect = {0, 0, ToLogicalSize(width, g.scale), ToLogicalSize(height, g.scale)};
    ResizeFrame(width, height);
    g.invalid.Clear();
    g.invalid.Add(ClientRectOf(top));
    Message m = MakeMessage(MsgKind::Size, g.top);
    m.width = top->rect.right;
    m.height = top->rect.bottom;
    Post(m);
}

// Turns one raw input event into the messages it makes, in delivery order.
void TranslateInput(core::InputEvent e) {
    if (Top() == nullptr) return;
    // The backend's points are device pixels; every handler sees logical ones,
    // so the same place of the window is the same point at every scale.
    const Point device = e.point;
    e.point = ToLogical(e.point, g.scale);
    auto withMods = [&](MsgKind kind, Window w) {
        Message m = MakeMessage(kind, w);
        m.devicePoint = device;
        m.alt = e.alt;
        m.shift = e.shift;
        m.ctrl = e.ctrl;
        return m;
    };
    using core::InputKind;
    if (e.kind == InputKind::MouseMove || e.kind == InputKind::ButtonDown ||
        e.kind == InputKind::ButtonUp || e.kind == InputKind::Wheel) {
        g.pointer = e.point;
        g.pointerInside = true;
    }
    switch (e.kind) {
        case InputKind::MouseMove: {
            Point local;
            Window target = RouteMouse(e.point, local);
            if (target != g.hover) {
                if (Alive(g.hover)) {
                    Message leave = MakeMessage(MsgKind::MouseLeave, g.hover);
                    leave.source = target;
                    Post(leave);
                }
                g.hover = target;
            }
            Message m = withMods(MsgKind::MouseMove, target);
            m.point = local;
            Post(m);
            // The top-level window follows the pointer over its children too,
            // but not while another window holds the capture (a tracked menu,
            // a dragged thumb): that window alone sees the movement then.
            if (target != g.top && !Alive(g.capture)) {
                m.window = g.top;
                m.point = e.point;
                Post(m);
            }
            break;
        }
        case InputKind::ButtonDown:
        case InputKind::ButtonUp: {
            MsgKind kind;
            if (e.button == core::MouseButton::Left)
                kind = e.kind == InputKind::ButtonDown ? MsgKind::LeftDown : MsgKind::LeftUp;
            else if (e.button == core::MouseButton::Right && e.kind == InputKind::ButtonDown)
                kind = MsgKind::RightDown;
            else
                break;
            Point local;
            Message m = withMods(kind, RouteMouse(e.point, local));
            m.point = local;
            if (kind == MsgKind::LeftDown) {
                // A double click whose first press went to another window is
                // a first press for this one.
                m.doubleClick = e.doubleClick && m.window == g.lastLeftPress;
                g.lastLeftPress = m.window;
            }
            Post(m);
            break;
        }
        case InputKind::Wheel: {
            Point local;
            Message m = withMods(MsgKind::MouseWheel, RouteMouse(e.point, local));
            m.point = local;
            m.wheel = e.wheel;
            Post(m);
            break;
        }
        case InputKind::KeyDown:
        case InputKind::KeyUp: {
            // The held state changes as the key is delivered: this message is
            // the next one out of the queue.
            const bool down = e.kind == InputKind::KeyDown;
            core::SetKeyHeld(e.key, down);
            Message m = withMods(down ? MsgKind::KeyDown : MsgKind::KeyUp, KeyTarget());
            m.key = e.key;
            m.repeat = down && e.repeat;
            Post(m);
            break;
        }
        case InputKind::Char: {
            Message m = withMods(MsgKind::Char, KeyTarget());
            m.ch = e.ch;
            Post(m);
            break;
        }
        case InputKind::Close: {
            Message m = MakeMessage(MsgKind::Close, g.top);
            m.code = e.bySystem ? kCloseBySystem : 0;
            Post(m);
            break;
        }
        case InputKind::FileDropped: {
            Message m = MakeMessage(MsgKind::DropFile, g.top);
            m.path = e.path;
            m.dropCount = e.dropCount;
            m.dropKind = e.dropKind;
            Post(m);
            break;
        }
        case InputKind::Resize:
            TakeClientSize(e.width, e.height);
            break;
        case InputKind::ScaleChanged:
            // Everything is drawn anew at the new scale, in the same device
            // pixels until the window's new size arrives.
            g.scale = std::clamp(e.scale, kScaleMin, kScaleMax);
            SetTextMeasureScale(g.scale);
            backend::SetMinimumClientSize(ToDevice(g.minimum.x, g.scale), ToDevice(g.minimum.y, g.scale));
            TakeClientSize(g.frame.width, g.frame.height);
            break;
        case InputKind::FocusLost:
            core::ClearHeldKeys();
            break;
        case InputKind::PointerLeft:
            g.pointerInside = false;
            if (Alive(g.hover)) Post(MakeMessage(MsgKind::MouseLeave, g.hover));
            if (g.hover != g.top) Post(MakeMessage(MsgKind::MouseLeave, g.top));
            g.hover = nullptr;
            break;
        case InputKind::Expose:
            g.invalid.Clear();
            g.invalid.Add(ClientRectOf(Top()));
            break;
    }
}

// The next message that is ready now, in the loop's order of priority.
bool TakeReady(Message& out) {
    for (;;) {
        while (!g.posted.empty()) {
            Message m = g.posted.front();
            g.posted.pop_front();
            if (Alive(m.window)) {
                out = m;
                return true;
            }
        }
        if (g.input.empty()) break;
        const core::InputEvent e = g.input.front();
        g.input.pop_front();
        TranslateInput(e);
    }
    const std::uint64_t now = backend::NowMs();
    TimerRec* due = nullptr;
    for (TimerRec& t : g.timers)
        if (t.due <= now && (due == nullptr || t.due < due->due)) due = &t;
    if (due != nullptr) {
        out = MakeMessage(MsgKind::Timer, due->window);
        out.id = due->id;
        due->due = now + std::uint64_t(due->intervalMs);
        return true;
    }
    if (Alive(g.top) && !g.invalid.Empty()) {
        out = MakeMessage(MsgKind::Paint, g.top);
        return true;
    }
    return false;
}

std::uint32_t CharForKey(const Message& m) {
    const int k = m.key;
    if (k >= 'A' && k <= 'Z') {
        if (m.ctrl) return std::uint32_t(k - 'A' + 1);
        return m.shift ? std::uint32_t(k) : std::uint32_t(k - 'A' + 'a');
    }
    if (k >= '0' && k <= '9') return m.shift || m.ctrl ? 0 : std::uint32_t(k);
    switch (k) {
        case key::Space: return ' ';
        case key::Enter: return '\r';
        case key::Tab: return m.ctrl ? 0 : '\t';
        case key::Backspace: return 0x08;
        case key::Escape: return 0x1B;
        default: return 0;
    }
}

Window CreateWindowRec(std::string_view className, std::string_view text, Rec* parent, int id,
                       const Rect& rect) {
    auto cls = g.classes.find(className);
    if (cls == g.classes.end()) return nullptr;
    std::size_t slot = g.slots.size();
    if (!g.freeSlots.empty()) {
        slot = g.freeSlots.back();
        g.freeSlots.pop_back();
    } else if (slot > kSlotMask) {
        return nullptr;
    } else {
        g.slots.emplace_back();
    }
    auto rec = std::make_unique<Rec>();
    rec->serial = ++lastSerial;
    rec->handle = reinterpret_cast<Window>(std::uintptr_t(rec->serial) << kSlotBits | slot);
    rec->className = std::string(className);
    rec->kind = cls->second.options.kind;
    rec->proc = cls->second.proc;
    rec->focusOnClick = cls->second.options.focusOnClick;
    rec->tabStop = cls->second.options.tabStop;
    rec->takesText = cls->second.options.takesText;
    rec->id = id;
    rec->rect = rect;
    rec->text = std::string(text);
    rec->parent = parent;
    const Window w = rec->handle;
    g.slots[slot] = std::move(rec);
    return w;
}

bool IsTabStop(const Rec* w) {
    return w != nullptr && w->tabStop && w->parent != nullptr && w->parent->handle == g.top &&
           w->visible && w->enabled;
}

// The tab stop after (or before) `from` among the top-level's children in
// creation order, wrapping; from the top-level itself, the first (or the last).
// A top-level window of a tab-stop class is a stop of its own, after its last
// child: its client area is then something the keyboard works in.
Window NextTabStop(Window from, bool backward) {
    const Rec* top = Top();
    if (top == nullptr) return nullptr;
    std::vector<const Rec*> stops;
    for (Window c : top->children)
        if (const Rec* r = Find(c); IsTabStop(r)) stops.push_back(r);
    if (stops.empty()) return nullptr;
    std::sort(stops.begin(), stops.end(),
              [](const Rec* a, const Rec* b) { return a->serial < b->serial; });
    if (top->tabStop) stops.push_back(top);
    const auto at = std::find_if(stops.begin(), stops.end(),
                                 [from](const Rec* r) { return r->handle == from; });
    if (at == stops.end()) return backward ? stops.back()->handle : stops.front()->handle;
    const std::size_t i = std::size_t(at - stops.begin());
    const std::size_t n = stops.size();
    return stops[backward ? (i + n - 1) % n : (i + 1) % n]->handle;
}

void DestroyTree(Window w) {
    const std::vector<Window> children = LiveRec(w).children;
    for (Window c : children)
        if (Alive(c)) DestroyTree(c);
    Deliver(w, MakeMessage(MsgKind::Destroy, w));
    std::erase_if(g.timers, [w](const TimerRec& t) { return t.window == w; });
    std::erase_if(g.posted, [w](const Message& m) { return m.window == w; });
    if (g.focus == w) {
        g.focus = nullptr;
        backend::SetTextInput(false);
    }
    if (g.capture == w) g.capture = nullptr;
    if (g.hover == w) g.hover = nullptr;
    Rec* r = Find(w);
    if (r == nullptr) return;
    if (r->parent != nullptr) std::erase(r->parent->children, w);
    const std::size_t slot = reinterpret_cast<std::uintptr_t>(w) & kSlotMask;
    g.slots[slot].reset();
    g.freeSlots.push_back(slot);
}

}  // namespace

bool RegisterClass(std::string_view className, WindowProc proc, ClassOptions options) {
    if (className.empty() || proc == nullptr || g.classes.find(className) != g.classes.end())
        return false;
    g.classes.emplace(std::string(className), ClassRec{proc, options});
    return true;
}

Window CreateMainWindow(std::string_view className, std::string_view title, int clientWidth,
                        int clientHeight) {
    if (Alive(g.top)) {
        g.lastError = "a main window is open already";
        return nullptr;
    }
    if (g.classes.find(className) == g.classes.end()) {
        g.lastError = "unknown window class";
        return nullptr;
    }
    int deviceWidth = std::max(clientWidth, 0);
    int deviceHeight = std::max(clientHeight, 0);
    int scale = kScaleOne;
    std::string error;
    if (!backend::OpenTopLevel(className, title, deviceWidth, deviceHeight, scale, error)) {
        g.lastError = error;
        return nullptr;
    }
    g.scale = std::clamp(scale, kScaleMin, kScaleMax);
    SetTextMeasureScale(g.scale);
    clientWidth = ToLogicalSize(deviceWidth, g.scale);
    clientHeight = ToLogicalSize(deviceHeight, g.scale);
    Window w = CreateWindowRec(className, title, nullptr, 0, {0, 0, clientWidth, clientHeight});
    if (w == nullptr) {
        backend::CloseTopLevel();
        g.lastError = "too many windows";
        return nullptr;
    }
    g.top = w;
    ResizeFrame(deviceWidth, deviceHeight);
    g.invalid.Clear();
    g.invalid.Add(ClientRectOf(Find(w)));
    g.creationRefusal.clear();
    if (Deliver(w, MakeMessage(MsgKind::Create, w)) == -1) {
        DestroyWindow(w);
        g.lastError = g.creationRefusal.empty() ? "the window refused its creation"
                                                : g.creationRefusal;
        return nullptr;
    }
    if (!Alive(w)) return nullptr;
    Message size = MakeMessage(MsgKind::Size, w);
    size.width = clientWidth;
    size.height = clientHeight;
    Deliver(w, size);
    return Alive(w) ? w : nullptr;
}

std::string LastWindowError() { return g.lastError; }

void RefuseWindowCreation(std::string_view reason) { g.creationRefusal = std::string(reason); }

void SetMinimumClientSize(Window top, int width, int height) {
    if (!Alive(top) || top != g.top) return;
    g.minimum = {std::max(width, 0), std::max(height, 0)};
    backend::SetMinimumClientSize(ToDevice(g.minimum.x, g.scale), ToDevice(g.minimum.y, g.scale));
}

std::vector<Rect> ScreenAreas() { return backend::ScreenAreas(); }

Rect MainWindowPlacement(Window top) {
    if (!Alive(top) || top != g.top) return {};
    const Point origin = backend::ClientOrigin();
    return {origin.x, origin.y, origin.x + g.frame.width, origin.y + g.frame.height};
}

void PlaceMainWindow(Window top, const Rect& client) {
    if (!Alive(top) || top != g.top || client.Empty()) return;
    backend::PlaceTopLevel(client);
}

int WindowScale(Window w) { return Alive(w) && GetTopLevel(w) == g.top ? g.scale : kScaleOne; }

Window CreateChildWindow(std::string_view className, std::string_view text, Window parent, int id,
                         const Rect& rect) {
    Rec* p = Find(parent);
    if (p == nullptr) return nullptr;
    Window w = CreateWindowRec(className, text, p, id, rect);
    if (w == nullptr) return nullptr;
    p->children.push_back(w);
    if (Deliver(w, MakeMessage(MsgKind::Create, w)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    const Rec* r = Find(w);
    if (r == nullptr) return nullptr;
    InvalidateWhole(r);
    return w;
}

void DestroyWindow(Window w) {
    const Rec* r = Find(w);
    if (r == nullptr) return;
    if (r->parent != nullptr) InvalidateWhole(r);
    const bool top = w == g.top;
    DestroyTree(w);
    if (top) {
        g.top = nullptr;
        g.invalid.Clear();
        g.frame.Resize(0, 0);  // the backend's buffer goes with its window
        backend::CloseTopLevel();
    }
}

bool IsWindow(Window w) { return Alive(w); }

WindowProc SetWindowProc(Window w, WindowProc proc) {
    Rec* r = Find(w);
    if (r == nullptr || proc == nullptr) return nullptr;
    WindowProc previous = r->proc;
    r->proc = proc;
    return previous;
}

std::intptr_t CallWindowProc(WindowProc proc, Window w, const Message& m) {
    if (!Alive(w)) return 0;
    Message copy = m;
    copy.window = w;
    return proc != nullptr ? proc(w, copy) : DefWindowProc(w, copy);
}

std::intptr_t DefWindowProc(Window w, const Message& m) {
    switch (m.kind) {
        case MsgKind::Close:
            DestroyWindow(w);
            return 0;
        case MsgKind::QueryEndSession:
            return 1;
        case MsgKind::Paint:
            BeginPaint(w);
            EndPaint(w);
            return 0;
        case MsgKind::MouseWheel:
            // A child that does not use the wheel hands it to its parent, so
            // that the wheel over a button scrolls what the button is in.
            if (const Rec* r = Find(w); r != nullptr && r->parent != nullptr) {
                Message up = m;
                up.point = {m.point.x + r->rect.left, m.point.y + r->rect.top};
                return Deliver(r->parent->handle, up);
            }
            return 0;
        case MsgKind::KeyDown:
            if (m.key == key::Tab && !m.alt && !m.ctrl && (w == g.top || IsTabStop(Find(w)))) {
                if (Window next = NextTabStop(w, m.shift)) SetFocus(next);
            }
            return 0;
        default:
            return 0;
    }
}

std::intptr_t SendMessage(Window w, Message m) { return Deliver(w, m); }

void PostMessage(Window w, Message m) {
    m.window = w;
    Post(m);
}

Window GetParent(Window w) {
    const Rec* r = Find(w);
    return r != nullptr && r->parent != nullptr ? r->parent->handle : nullptr;
}

Window GetTopLevel(Window w) {
    const Rec* r = Find(w);
    if (r == nullptr) return nullptr;
    while (r->parent != nullptr) r = r->parent;
    return r->handle;
}

Window GetDlgItem(Window parent, int id) {
    const Rec* p = Find(parent);
    if (p == nullptr) return nullptr;
    for (Window c : p->children)
        if (LiveRec(c).id == id) return c;
    return nullptr;
}

int GetControlId(Window w) {
    const Rec* r = Find(w);
    return r != nullptr ? r->id : 0;
}
std::string_view GetClassName(Window w) {
    const Rec* r = Find(w);
    return r != nullptr ? std::string_view(r->className) : "";
}
WindowKind GetWindowKind(Window w) {
    const Rec* r = Find(w);
    return r != nullptr ? r->kind : WindowKind::Plain;
}
std::string GetWindowText(Window w) {
    const Rec* r = Find(w);
    return r != nullptr ? r->text : std::string();
}

void SetWindowText(Window w, std::string_view text) {
    Rec* r = Find(w);
    if (r == nullptr) return;
    r->text = std::string(text);
    if (w == g.top)
        backend::SetTitle(text);
    else
        InvalidateWhole(r);
}

void ShowWindow(Window w, bool visible) {
    Rec* r = Find(w);
    if (r == nullptr || r->visible == visible) return;
    if (!visible) InvalidateWhole(r);
    r->visible = visible;
    if (visible) InvalidateWhole(r);
    if (w == g.top) backend::ShowTopLevel(visible);
}

bool IsWindowVisible(Window w) {
    const Rec* r = Find(w);
    return r != nullptr && ShownWithAncestors(r);
}

void EnableWindow(Window w, bool enabled) {
    Rec* r = Find(w);
    if (r == nullptr || r->enabled == enabled) return;
    r->enabled = enabled;
    InvalidateWhole(r);
}

bool IsWindowEnabled(Window w) {
    const Rec* r = Find(w);
    return r != nullptr && r->enabled;
}

void MoveWindow(Window w, const Rect& rect) {
    Rec* r = Find(w);
    if (r == nullptr || r->parent == nullptr) return;
    InvalidateWhole(r);
    r->rect = rect;
    InvalidateWhole(r);
}

void SetWindowClip(Window w, const Rect* clip) {
    Rec* r = Find(w);
    if (r == nullptr || r->parent == nullptr) return;
    const bool clipped = clip != nullptr;
    if (clipped == r->clipped && (!clipped || *clip == r->clip)) return;
    InvalidateWhole(r);
    r->clipped = clipped;
    r->clip = clipped ? *clip : Rect{};
    InvalidateWhole(r);
}

void BringWindowToTop(Window w) {
    const Rec* r = Find(w);
    if (r == nullptr || r->parent == nullptr) return;
    auto& siblings = r->parent->children;
    std::erase(siblings, w);
    siblings.push_back(w);
    InvalidateWhole(r);
}

Rect GetClientRect(Window w) {
    const Rec* r = Find(w);
    return r != nullptr ? ClientRectOf(r) : Rect{};
}

Rect GetWindowRect(Window w) {
    const Rec* r = Find(w);
    if (r == nullptr) return {};
    const Point o = ClientToScreen(w, {0, 0});
    return {o.x, o.y, o.x + r->rect.Width(), o.y + r->rect.Height()};
}

Point ClientToScreen(Window w, Point p) {
    const Rec* r = Find(w);
    if (r == nullptr) return p;
    const Point o = OriginInTop(r);
    const Point s = ToLogical(backend::ClientOrigin(), g.scale);
    return {p.x + o.x + s.x, p.y + o.y + s.y};
}

Point ScreenToClient(Window w, Point p) {
    const Rec* r = Find(w);
    if (r == nullptr) return p;
    const Point o = OriginInTop(r);
    const Point s = ToLogical(backend::ClientOrigin(), g.scale);
    return {p.x - o.x - s.x, p.y - o.y - s.y};
}

void MapWindowPoints(Window from, Window to, Point* points, int count) {
    for (int i = 0; i < count; ++i) {
        Point p = from != nullptr ? ClientToScreen(from, points[i]) : points[i];
        points[i] = to != nullptr ? ScreenToClient(to, p) : p;
    }
}

Window ChildWindowFromPoint(Window parent, Point p) {
    const Rec* r = Find(parent);
    if (r == nullptr || !ClientRectOf(r).Contains(p.x, p.y)) return nullptr;
    for (auto it = r->children.rbegin(); it != r->children.rend(); ++it)
        if (HitsChild(&LiveRec(*it), p)) return *it;
    return parent;
}

Window SetFocus(Window w) {
    if (w != nullptr && !Alive(w)) return nullptr;
    Window previous = g.focus;
    if (w == previous) return previous;
    g.focus = w;
    const Rec* focused = Find(w);
    backend::SetTextInput(focused != nullptr && focused->takesText);
    if (Alive(previous)) {
        Message kill = MakeMessage(MsgKind::KillFocus, previous);
        kill.source = w;
        Deliver(previous, kill);
    }
    if (Alive(w) && g.focus == w) {
        Message set = MakeMessage(MsgKind::SetFocus, w);
        set.source = previous;
        Deliver(w, set);
    }
    return previous;
}

Window GetFocus() { return Alive(g.focus) ? g.focus : nullptr; }

void SetWindowData(Window w, void* data) {
    if (Rec* r = Find(w)) r->data = data;
}

void* GetWindowData(Window w) {
    const Rec* r = Find(w);
    return r != nullptr ? r->data : nullptr;
}

bool GetMessage(Message& out) {
    for (;;) {
        if (g.quit) return false;
        backend::PollInput(true);
        if (TakeReady(out)) return true;
        // Everything is handled: what an assistive program sees is brought up
        // to date before the loop sleeps.
        access::Refresh();
        if (!backend::WaitForInput(core::MsToNextTimer())) return false;
    }
}

bool PeekMessage(Message& out) {
    if (g.quit) return false;
    backend::PollInput();
    if (TakeReady(out)) return true;
    access::Refresh();
    return false;
}

void TranslateMessage(const Message& m) {
    if (m.kind != MsgKind::KeyDown || m.alt || !Alive(m.window)) return;
    const std::uint32_t ch = CharForKey(m);
    if (ch == 0) return;
    Message c = MakeMessage(MsgKind::Char, m.window);
    c.ch = ch;
    c.shift = m.shift;
    c.ctrl = m.ctrl;
    g.posted.push_front(c);
}

std::intptr_t DispatchMessage(const Message& m) {
    Window w = m.window;
    const Rec* r = Find(w);
    if (r == nullptr) return 0;
    if (m.kind == MsgKind::LeftDown && r->parent != nullptr && r->focusOnClick && g.focus != w)
        SetFocus(w);
    return Deliver(w, m);
}

void PostQuitMessage(int exitCode) {
    g.quit = true;
    g.exitCode = exitCode;
}

int QuitExitCode() { return g.exitCode; }

void SetTimer(Window w, int id, int intervalMs) {
    if (!Alive(w)) return;
    intervalMs = std::max(intervalMs, 1);
    const std::uint64_t due = backend::NowMs() + std::uint64_t(intervalMs);
    for (TimerRec& t : g.timers) {
        if (t.window == w && t.id == id) {
            t.intervalMs = intervalMs;
            t.due = due;
            return;
        }
    }
    g.timers.push_back({w, id, intervalMs, due});
}

void KillTimer(Window w, int id) {
    std::erase_if(g.timers, [&](const TimerRec& t) { return t.window == w && t.id == id; });
}

void InvalidateRect(Window w, const Rect* rect) {
    const Rec* r = Find(w);
    if (r == nullptr || GetTopLevel(w) != g.top || !ShownWithAncestors(r)) return;
    const Rect client = ClientRectOf(r);
    const Rect local = rect != nullptr ? Intersect(*rect, client) : client;
    if (local.Empty()) return;
    InvalidateInTop(Intersect(Offset(local, OriginInTop(r)), VisibleRectInTop(r)));
}

void InvalidateChange(Window w, const Rect& before, const Rect& after) {
    if (before == after || (before.Empty() && after.Empty())) return;
    if (!before.Empty()) InvalidateRect(w, &before);
    if (!after.Empty()) InvalidateRect(w, &after);
}

Surface& BeginPaint(Window w) {
    const Rec* r = Find(w);
    if (w == g.top && r != nullptr) {
        const Rect client = ClientRectOf(r);
        g.paintRect = Intersect(g.invalid.Bounds(), client);
        g.paintParts = {};
        if (g.invalid.parts.count > 1) g.paintParts = g.invalid.parts;
        g.invalid.Clear();
        g.frame.origin = {};
        g.frame.clip = g.paintRect;
        g.frame.parts = g.paintParts;
        return g.frame;
    }
    // A child paints onto its top-level's frame, only in the layer's child pass.
    g.frame.origin = r != nullptr ? OriginInTop(r) : Point{};
    g.frame.clip = g.inChildPass && r != nullptr ? Intersect(VisibleRectInTop(r), g.paintRect) : Rect{};
    g.frame.parts = g.paintParts;
    return g.frame;
}

void EndPaint(Window w) {
    if (w == g.top && Alive(w)) g.topPaintEnded = true;
}

void UpdateWindow(Window w) {
    Window top = GetTopLevel(w);
    if (top != nullptr && top == g.top && !g.invalid.Empty()) {
        Message m = MakeMessage(MsgKind::Paint, top);
        Deliver(top, m);
    }
}

Surface CopyWindowImage(Window top, const Rect& area) {
    Surface image;
    if (top == nullptr || top != g.top || !Alive(top)) return image;
    UpdateWindow(top);
    if (!Alive(top)) return image;
    const Rect part = Intersect(ToDevice(Intersect(area, ClientRectOf(&LiveRec(top))), g.scale),
                                {0, 0, g.frame.width, g.frame.height});
    if (part.Empty()) return image;
    RevealAllImageRows(g.frame);
    image.Resize(part.Width(), part.Height());
    image.scale = g.scale;
    for (int y = 0; y < part.Height(); ++y) {
        const std::uint32_t* from = g.frame.Row(part.top + y) + part.left;
        std::copy(from, from + part.Width(), image.Row(y));
    }
    return image;
}

void SetCapture(Window w) { g.capture = Alive(w) ? w : nullptr; }
void ReleaseCapture() {
    // The windows that did not see the pointer while another held it learn
    // where it is now (hover states, the main window's own tracking), as if
    // it had just moved there; it comes before any input queued after it.
    if (Alive(g.capture) && g.pointerInside) {
        core::InputEvent e;
        e.kind = core::InputKind::MouseMove;
        e.point = g.pointer;
        g.input.push_front(e);
    }
    g.capture = nullptr;
}
Window GetCapture() { return Alive(g.capture) ? g.capture : nullptr; }

std::uint64_t TickCount() { return backend::NowMs(); }

namespace core {

namespace {

// What the user gives the window by hand: while a dialog over it is open that
// was meant for nobody, and must not act once the dialog is gone.
bool IsUserInput(InputKind kind) {
    switch (kind) {
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
    case InputKind::Wheel:
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Char:
    case InputKind::FileDropped:
        return true;
    default:
        return false;
    }
}

}  // namespace

void PushInput(const InputEvent& e) {
    if (g.modalDialogs > 0 && IsUserInput(e.kind)) return;
    g.input.push_back(e);
}

bool TopLevelLetsSessionEnd(bool mayAsk) {
    if (!Alive(g.top)) return true;
    Message m = MakeMessage(MsgKind::QueryEndSession, g.top);
    m.code = mayAsk ? 0 : kEndSessionForced;
    return Deliver(g.top, m) != 0;
}

void TellTopLevelSessionEnds() {
    if (Alive(g.top)) Deliver(g.top, MakeMessage(MsgKind::EndSession, g.top));
}

void BeginModalDialog() {
    // The dialog takes the keyboard: keys held before it (W walking the
    // listener) are let go, as their releases go to the dialog.
    ClearHeldKeys();
    ++g.modalDialogs;
}

void EndModalDialog() {
    // What reached the window while the dialog was open is taken from the
    // system now and dropped with the rest; a close or a new size stays.
    backend::PollInput();
    if (g.modalDialogs > 0) --g.modalDialogs;
}

int MsToNextTimer() {
    if (g.timers.empty()) return -1;
    const std::uint64_t now = backend::NowMs();
    std::uint64_t next = g.timers.front().due;
    for (const TimerRec& t : g.timers) next = std::min(next, t.due);
    if (next <= now) return 0;
    return int(std::min<std::uint64_t>(next - now, 1u << 30));
}

bool QuitPosted() { return g.quit; }

void DeliverReadyMessages() {
    // Bounded, as a window that invalidates itself in every paint would never
    // let it return; what is left goes out at the next call or the next loop.
    constexpr int kMaxMessages = 256;
    Message m;
    for (int i = 0; i < kMaxMessages && !g.quit && TakeReady(m); ++i) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

std::size_t WindowSlotCount() { return g.slots.size(); }

void ResetLayer() {
    g.frame.Resize(0, 0);
    if (g.top != nullptr) backend::CloseTopLevel();
    // The frame's memory is kept for the next window: fresh memory for every
    // test run would cost it more than its paints.
    std::vector<std::uint32_t> frameMemory = std::move(g.frame.pixels);
    g = Layer{};
    g.frame.pixels = std::move(frameMemory);
    SetTextMeasureScale(kScaleOne);
    ClearHeldKeys();
}

}  // namespace core
}  // namespace plat
