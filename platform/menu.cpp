// Popup menus. Tracking opens a temporary child window of the owner, drawn over
// everything else in the owner's frame, which takes the mouse capture and the
// keyboard focus while a nested message loop runs; that loop dispatches every
// other window's timers and paints as the main loop does. A click outside the
// menu only dismisses it.
#include "platform/menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/control_state.h"
#include "platform/control_style.h"
#include "platform/keys.h"

namespace plat {

struct MenuRec {
    struct Entry {
        int id = 0;  // 0 with separator set
        bool separator = false;
        std::string text;
        MenuItemOptions options;
        bool Selectable() const { return !separator && !options.disabled; }
    };
    std::vector<Entry> entries;
};

namespace {

constexpr std::string_view kMenuClass = "PopupMenu";
constexpr int kItemHeight = 24;
constexpr int kSeparatorHeight = 9;
constexpr int kPadding = 4;  // above the first and below the last entry
constexpr int kTextIndent = 14;
constexpr int kMinWidth = 120;

// Menus take the font the program last gave a control, so that they match the
// panel; before any, the desktop's default sans-serif face.
Font MenuFont() {
    if (Font f = control::LastControlFont()) return f;
    static Font fallback = CreateFont("sans-serif", 16, 400);
    return fallback;
}

struct Tracking {
    Menu menu = nullptr;
    int hot = -1;             // entry index, never a separator
    bool dismissing = false;  // a left press outside: the release ends the menu
    bool done = false;
    int chosen = 0;
};

int EntryHeight(const MenuRec::Entry& e) { return e.separator ? kSeparatorHeight : kItemHeight; }

int MenuHeight(const MenuRec& m) {
    int h = 2 * kPadding + 2;
    for (const auto& e : m.entries) h += EntryHeight(e);
    return h;
}

int MenuWidth(const MenuRec& m) {
    int w = kMinWidth;
    for (const auto& e : m.entries)
        if (!e.separator) w = std::max(w, MeasureText(MenuFont(), e.text).x + 2 * kTextIndent + 2);
    return w;
}

int EntryAt(const MenuRec& m, Point p, int width) {
    if (p.x < 1 || p.x >= width - 1) return -1;
    int y = 1 + kPadding;
    for (int i = 0; i < int(m.entries.size()); ++i) {
        int h = EntryHeight(m.entries[std::size_t(i)]);
        if (p.y >= y && p.y < y + h) return m.entries[std::size_t(i)].Selectable() ? i : -1;
        y += h;
    }
    return -1;
}

// The next selectable entry from `from` in direction step (+1, -1), wrapping.
int NextEntry(const MenuRec& m, int from, int step) {
    int n = int(m.entries.size());
    int i = from >= 0 ? from : step > 0 ? -1 : n;
    for (int k = 0; k < n; ++k) {
        i = ((i + step) % n + n) % n;
        if (m.entries[std::size_t(i)].Selectable()) return i;
    }
    return -1;
}

void Finish(Tracking& t, int id) {
    t.done = true;
    t.chosen = id;
}

void SetHot(Window w, Tracking& t, int index) {
    if (index == t.hot) return;
    t.hot = index;
    InvalidateRect(w, nullptr);
}

void PaintMenu(Window w, Surface& s, const Tracking& t) {
    Rect r = GetClientRect(w);
    style::Box(s, r, style::kListBackground, style::kBorderHover);
    int y = 1 + kPadding;
    for (int i = 0; i < int(t.menu->entries.size()); ++i) {
        const auto& e = t.menu->entries[std::size_t(i)];
        if (e.separator) {
            DrawLine(s, {6, y + kSeparatorHeight / 2}, {r.right - 6, y + kSeparatorHeight / 2},
                     style::kBorder);
        } else {
            Rect row{1, y, r.right - 1, y + kItemHeight};
            if (i == t.hot) FillRect(s, row, style::kFacePressed);
            const Colour colour = e.options.disabled ? style::kTextDisabled
                                  : i == t.hot       ? style::kTextBright
                                                     : style::kText;
            // A tick in the indent, left of the text.
            if (e.options.checked) {
                const int cy = y + kItemHeight / 2;
                DrawLine(s, {3, cy}, {6, cy + 3}, colour);
                DrawLine(s, {6, cy + 3}, {11, cy - 3}, colour);
                DrawLine(s, {3, cy + 1}, {6, cy + 4}, colour);
                DrawLine(s, {6, cy + 4}, {11, cy - 2}, colour);
            }
            style::TextInRow(s, MenuFont(), row, kTextIndent - 1, colour, e.text);
        }
        y += EntryHeight(e);
    }
}

std::intptr_t MenuProc(Window w, const Message& m) {
    auto* t = static_cast<Tracking*>(GetWindowData(w));
    if (!t) return DefWindowProc(w, m);
    const int width = GetClientRect(w).Width();
    switch (m.kind) {
        case MsgKind::Paint: {
            Surface& s = BeginPaint(w);
            PaintMenu(w, s, *t);
            EndPaint(w);
            return 0;
        }
        case MsgKind::EraseBackground: return 1;
        case MsgKind::MouseMove: {
            // Over a separator the highlight stays; outside the menu it goes.
            int i = EntryAt(*t->menu, m.point, width);
            if (i >= 0 || !GetClientRect(w).Contains(m.point.x, m.point.y)) SetHot(w, *t, i);
            return 0;
        }
        case MsgKind::LeftDown:
            // A press outside dismisses the menu; the menu stays until its release,
            // so that neither half of the click reaches a window.
            if (!GetClientRect(w).Contains(m.point.x, m.point.y)) t->dismissing = true;
            return 0;
        case MsgKind::RightDown:
            if (!GetClientRect(w).Contains(m.point.x, m.point.y)) Finish(*t, 0);
            return 0;
        case MsgKind::LeftUp:
            if (t->dismissing) {
                Finish(*t, 0);
            } else if (int i = EntryAt(*t->menu, m.point, width); i >= 0) {
                Finish(*t, t->menu->entries[std::size_t(i)].id);
            }
            return 0;
        case MsgKind::KeyDown:
            switch (m.key) {
                case key::Up: SetHot(w, *t, NextEntry(*t->menu, t->hot, -1)); return 0;
                case key::Down: SetHot(w, *t, NextEntry(*t->menu, t->hot, +1)); return 0;
                case key::Home: SetHot(w, *t, NextEntry(*t->menu, -1, +1)); return 0;
                case key::End: SetHot(w, *t, NextEntry(*t->menu, -1, -1)); return 0;
                case key::Enter:
                    if (t->hot >= 0) Finish(*t, t->menu->entries[std::size_t(t->hot)].id);
                    return 0;
                case key::Escape:
                case key::Alt: Finish(*t, 0); return 0;
                default: return 0;
            }
        case MsgKind::KillFocus:
            // Focus taken elsewhere (the window lost it): the menu goes.
            Finish(*t, 0);
            return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace

Menu CreatePopupMenu() { return new MenuRec; }

void AppendMenuItem(Menu m, int id, std::string_view text, MenuItemOptions options) {
    if (m) m->entries.push_back({id, false, std::string(text), options});
}

void AppendMenuSeparator(Menu m) {
    if (m) m->entries.push_back({0, true, {}, {}});
}

void DestroyMenu(Menu m) { delete m; }

int TrackPopupMenu(Menu m, Point screenPoint, Window owner) {
    if (!m || !IsWindow(owner)) return 0;
    // Refused, harmlessly, once registered.
    RegisterClass(kMenuClass, MenuProc, {.focusOnClick = true, .tabStop = false, .kind = WindowKind::Menu});

    // Top-left at the point, moved inward where it would leave the owner.
    Rect area = GetClientRect(owner);
    Point at = ScreenToClient(owner, screenPoint);
    int w = MenuWidth(*m), h = MenuHeight(*m);
    at.x = std::max(std::min(at.x, area.right - w), 0);
    at.y = std::max(std::min(at.y, area.bottom - h), 0);
    Rect placed{at.x, at.y, at.x + w, at.y + h};

    Tracking t;
    t.menu = m;
    Window popup = CreateChildWindow(kMenuClass, "", owner, 0, placed);
    if (!popup) return 0;
    SetWindowData(popup, &t);
    Window previousFocus = SetFocus(popup);
    SetCapture(popup);
    InvalidateRect(popup, nullptr);

    // A false GetMessage (quit) ends this loop at once; the quit state stays set
    // for the outer loop.
    Message msg;
    while (!t.done && GetMessage(msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
        if (!IsWindow(popup)) break;  // the owner went away
    }

    if (IsWindow(popup)) {
        if (GetCapture() == popup) ReleaseCapture();
        SetWindowData(popup, nullptr);
        DestroyWindow(popup);
        Window focus = GetFocus();
        if (previousFocus && IsWindow(previousFocus) && (!focus || focus == owner))
            SetFocus(previousFocus);
    }
    return t.chosen;
}

}  // namespace plat
