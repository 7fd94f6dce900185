// Drop-down list. Closed, the window is only as tall as its field, so that the
// controls below it stay reachable; opened, it grows to show the list (within
// the height it was created with) and holds the mouse capture, so that a click
// anywhere else closes it and goes no further. A changed selection sends the
// parent a command with code 1.
#include <algorithm>
#include <cctype>

#include "platform/control_state.h"
#include "platform/control_style.h"

namespace plat::control {

namespace {

constexpr int kFieldHeight = 24;
constexpr int kItemHeight = 20;
constexpr int kArrowWidth = 9;

int Count(const State& st) { return int(st.items.size()); }

// The window's rectangle in its parent's client coordinates.
Rect RectInParent(Window w) {
    Rect r = GetWindowRect(w);
    Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, GetParent(w), corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Within the height it was made with and the parent's client area: a list
// that would reach past the window's bottom scrolls instead.
int ListHeight(const State& st) {
    int room = std::max(std::min(st.fullHeight, st.roomBelow) - kFieldHeight, 0);
    return std::min(Count(st) * kItemHeight + 2, std::max(room, kItemHeight + 2));
}

int VisibleItems(const State& st) { return std::max((ListHeight(st) - 2) / kItemHeight, 1); }

void ScrollToHot(State& st) {
    int visible = VisibleItems(st);
    if (st.hot < st.firstVisible) st.firstVisible = std::max(st.hot, 0);
    if (st.hot >= st.firstVisible + visible) st.firstVisible = st.hot - visible + 1;
    st.firstVisible = std::clamp(st.firstVisible, 0, std::max(Count(st) - visible, 0));
}

void Resize(Window w, int width, int height) {
    Rect r = RectInParent(w);
    MoveWindow(w, {r.left, r.top, r.left + width, r.top + height});
}

void Open(Window w, State& st) {
    if (st.open) return;
    // The parent may bring the items up to date first (a list of devices).
    NotifyParent(w, kNotifyDropDown);
    st.open = true;
    st.roomBelow = GetClientRect(GetParent(w)).bottom - RectInParent(w).top;
    st.hot = st.selection;
    st.firstVisible = 0;
    ScrollToHot(st);
    // Over the controls below (and beside, for a wider list) while open: hit
    // first and painted last.
    BringWindowToTop(w);
    st.fieldWidth = RectInParent(w).Width();
    Resize(w, std::max(st.fieldWidth, st.listWidth), kFieldHeight + ListHeight(st));
    SetCapture(w);
    InvalidateRect(w, nullptr);
}

void Select(Window w, State& st, int index) {
    if (Count(st) == 0) return;
    index = std::clamp(index, 0, Count(st) - 1);
    if (index == st.selection) return;
    st.selection = index;
    InvalidateRect(w, nullptr);
    NotifyParent(w, kNotifySelChange);
}

// Closes the list, taking the highlighted entry when commit is set.
void Close(Window w, State& st, bool commit) {
    if (!st.open) return;
    st.open = false;
    if (GetCapture() == w) ReleaseCapture();
    Resize(w, st.fieldWidth, kFieldHeight);  // which repaints what the list covered
    if (commit && st.hot >= 0) Select(w, st, st.hot);
}

void MoveHot(Window w, State& st, int index) {
    if (Count(st) == 0) return;
    index = std::clamp(index, 0, Count(st) - 1);
    if (index == st.hot) return;
    st.hot = index;
    ScrollToHot(st);
    InvalidateRect(w, nullptr);
}

// The entry under a client point of the open list, or -1.
int ItemAt(const State& st, Point p, int width) {
    int top = kFieldHeight + 1;
    if (p.x < 0 || p.x >= width || p.y < top || p.y >= kFieldHeight + ListHeight(st) - 1) return -1;
    int index = st.firstVisible + (p.y - top) / kItemHeight;
    return index < Count(st) ? index : -1;
}

// The next entry after `from` whose text starts with the letter, wrapping round.
int NextStartingWith(const State& st, int from, std::uint32_t ch) {
    if (ch >= 0x80 || !std::isalnum(int(ch))) return -1;
    for (int step = 1; step <= Count(st); ++step) {
        int i = ((from < 0 ? -1 : from) + step) % Count(st);
        const std::string& text = st.items[std::size_t(i)];
        if (!text.empty() && std::toupper((unsigned char)text[0]) == std::toupper(int(ch)))
            return i;
    }
    return -1;
}

void Paint(Window w, Surface& s, const State& st) {
    Rect client = GetClientRect(w);
    bool enabled = IsWindowEnabled(w);
    const int fieldRight = st.open ? std::min(st.fieldWidth, client.right) : client.right;
    Rect field{0, 0, fieldRight, std::min(kFieldHeight, client.bottom)};
    Colour face = st.open ? style::kFacePressed : st.hover ? style::kFaceHover : style::kFace;
    Colour border = st.focused ? style::kFocus : st.hover ? style::kBorderHover : style::kBorder;
    style::Box(s, field, face, border);
    Colour text = !enabled              ? style::kTextDisabled
                  : st.hover || st.open ? style::kTextBright
                                        : style::kText;
    // With nothing chosen the field shows the list's own text, its name.
    Rect label{1, 1, field.right - kArrowWidth - 12, field.bottom - 1};
    if (st.selection >= 0 && st.selection < Count(st))
        style::TextInRow(s, st.font, label, 7, text, st.items[std::size_t(st.selection)]);
    else
        style::TextInRow(s, st.font, label, 7, text, GetWindowText(w));
    style::DownArrow(s, field.right - kArrowWidth - 8, field.bottom / 2 - 2, kArrowWidth, text);
    if (!st.open) return;

    Rect list{0, kFieldHeight, client.right, kFieldHeight + ListHeight(st)};
    style::Box(s, list, style::kListBackground, style::kFocus);
    style::ClipTo inside(s, Inflate(list, -1, -1));
    for (int i = st.firstVisible; i < Count(st); ++i) {
        int top = list.top + 1 + (i - st.firstVisible) * kItemHeight;
        if (top >= list.bottom - 1) break;
        Rect row{1, top, list.right - 1, top + kItemHeight};
        if (i == st.hot) FillRect(s, row, style::kFacePressed);
        Colour c = i == st.hot ? style::kTextBright : style::kText;
        style::TextInRow(s, st.font, row, 7, c, st.items[std::size_t(i)]);
    }
}

std::intptr_t OpenKeys(Window w, State& st, const Message& m) {
    switch (m.key) {
        case key::Up:
        case key::Left:
            if (m.alt && m.key == key::Up) {
                Close(w, st, true);
            } else {
                MoveHot(w, st, st.hot < 0 ? 0 : st.hot - 1);
            }
            return 0;
        case key::Down:
        case key::Right:
            if (m.alt && m.key == key::Down) {
                Close(w, st, true);
            } else {
                MoveHot(w, st, st.hot + 1);
            }
            return 0;
        case key::Home: MoveHot(w, st, 0); return 0;
        case key::End: MoveHot(w, st, Count(st) - 1); return 0;
        case key::PageUp: MoveHot(w, st, std::max(st.hot, 0) - VisibleItems(st)); return 0;
        case key::PageDown: MoveHot(w, st, st.hot + VisibleItems(st)); return 0;
        case key::Enter:
        case key::F4: Close(w, st, true); return 0;
        case key::Escape:
        case key::Tab: Close(w, st, false); return 0;
        default: return DefWindowProc(w, m);
    }
}

std::intptr_t ClosedKeys(Window w, State& st, const Message& m) {
    if (m.key == key::F4 || (m.alt && (m.key == key::Down || m.key == key::Up))) {
        Open(w, st);
        return 0;
    }
    switch (m.key) {
        case key::Up:
        case key::Left: Select(w, st, st.selection < 0 ? 0 : st.selection - 1); return 0;
        case key::Down:
        case key::Right: Select(w, st, st.selection + 1); return 0;
        case key::Home: Select(w, st, 0); return 0;
        case key::End: Select(w, st, Count(st) - 1); return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace

std::intptr_t ComboBoxProc(Window w, const Message& m) {
    if (m.kind == MsgKind::Create) {
        CreateState(w);
        StateOf(w)->fullHeight = GetClientRect(w).Height();
        Resize(w, GetClientRect(w).Width(), kFieldHeight);
        return 0;
    }
    State* st = StateOf(w);
    if (!st) return DefWindowProc(w, m);
    if (auto r = HandleCommon(w, *st, m, [&](Surface& s) { Paint(w, s, *st); })) return *r;
    // The list may be wider than the field it opened from.
    const int width = GetClientRect(w).Width();
    const int fieldWidth = st->open ? std::min(st->fieldWidth, width) : width;
    switch (m.kind) {
        case MsgKind::MouseMove: {
            bool over = m.point.x >= 0 && m.point.x < fieldWidth && m.point.y >= 0 &&
                        m.point.y < kFieldHeight;
            if (over != st->hover) {
                st->hover = over;
                InvalidateRect(w, nullptr);
            }
            if (st->open)
                if (int item = ItemAt(*st, m.point, width); item >= 0) MoveHot(w, *st, item);
            return 0;
        }
        case MsgKind::LeftDown:
            if (!st->open) {
                SetFocus(w);
                Open(w, *st);
            } else if (ItemAt(*st, m.point, width) >= 0) {
                MoveHot(w, *st, ItemAt(*st, m.point, width));
            } else {
                // On the field or anywhere outside: closed as it was.
                Close(w, *st, false);
            }
            return 0;
        case MsgKind::LeftUp:
            if (st->open)
                if (int item = ItemAt(*st, m.point, width); item >= 0) {
                    st->hot = item;
                    Close(w, *st, true);
                }
            return 0;
        case MsgKind::RightDown:
            if (st->open) Close(w, *st, false);
            return 0;
        case MsgKind::MouseWheel:
            // Wheel up goes to earlier entries.
            if (st->open)
                MoveHot(w, *st, std::max(st->hot, 0) - m.wheel);
            else
                Select(w, *st, std::max(st->selection, 0) - m.wheel);
            return 0;
        case MsgKind::KeyDown: return st->open ? OpenKeys(w, *st, m) : ClosedKeys(w, *st, m);
        case MsgKind::Char: {
            int item = NextStartingWith(*st, st->open ? st->hot : st->selection, m.ch);
            if (item < 0) return DefWindowProc(w, m);
            if (st->open)
                MoveHot(w, *st, item);
            else
                Select(w, *st, item);
            return 0;
        }
        case MsgKind::SetFocus: SetFocused(w, *st, true); return 0;
        case MsgKind::KillFocus:
            Close(w, *st, false);
            SetFocused(w, *st, false);
            return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace plat::control

namespace plat {

void ComboAddItem(Window w, std::string_view text) {
    if (control::State* st = control::StateOf(w)) {
        st->items.emplace_back(text);
        InvalidateRect(w, nullptr);
    }
}

void ComboSetListWidth(Window w, int width) {
    if (control::State* st = control::StateOf(w)) st->listWidth = width;
}

void ComboSetItems(Window w, std::span<const std::string> items, int selection) {
    control::State* st = control::StateOf(w);
    if (!st) return;
    st->items.assign(items.begin(), items.end());
    st->selection = selection >= 0 && selection < int(st->items.size()) ? selection : -1;
    if (st->open) {
        // An open list stays open, its highlight kept where it can be.
        st->hot = std::min(st->hot, int(st->items.size()) - 1);
        control::ScrollToHot(*st);
        control::Resize(w, std::max(st->fieldWidth, st->listWidth),
                        control::kFieldHeight + control::ListHeight(*st));
    } else {
        st->hot = st->selection;
        st->firstVisible = 0;
    }
    InvalidateRect(w, nullptr);
}

int ComboGetCount(Window w) {
    control::State* st = control::StateOf(w);
    return st ? int(st->items.size()) : 0;
}

int ComboGetSelection(Window w) {
    control::State* st = control::StateOf(w);
    return st ? st->selection : -1;
}

void ComboSetSelection(Window w, int index) {
    control::State* st = control::StateOf(w);
    if (!st) return;
    st->selection = index >= 0 && index < int(st->items.size()) ? index : -1;
    InvalidateRect(w, nullptr);
}

std::string ComboGetItem(Window w, int index) {
    control::State* st = control::StateOf(w);
    if (st == nullptr || index < 0 || std::size_t(index) >= st->items.size()) return {};
    return st->items[std::size_t(index)];
}

bool ComboIsOpen(Window w) {
    control::State* st = control::StateOf(w);
    return st && st->open;
}

}  // namespace plat
