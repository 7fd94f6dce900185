// Trackbar: a horizontal channel with a thumb. The thumb is dragged with the
// mouse; a click beside it pages (a fifth of the range unless set); arrows and
// the wheel (while it has the focus) move by a line (one unless set), Right,
// Up, Page Up and the wheel up raising it; Page Up/Down by the page, Home/End to the ends. Every change
// of position sends the parent an HScroll message; Enter and a double click
// send a command with kNotifyActivated.
#include <algorithm>
#include <cstdlib>

#include "platform/control_state.h"
#include "platform/control_style.h"

namespace plat::control {

namespace {

constexpr int kThumbHalfWidth = 5;
constexpr int kMargin = kThumbHalfWidth + 2;  // channel ends, from the control's sides

long long Span(const State& st) { return (long long)st.maximum - st.minimum; }

long long Page(const State& st) {
    return st.pageSize > 0 ? st.pageSize : std::max(Span(st) / 5, 1LL);
}

// The next multiple of the line size above (up) or below the position, counted
// from the minimum.
long long LineStep(const State& st, bool up) {
    const long long line = std::max(st.lineSize, 1);
    const long long offset = (long long)st.position - st.minimum;
    const long long steps = up ? offset / line + 1 : (offset + line - 1) / line - 1;
    return st.minimum + steps * line;
}

int ChannelLength(int width) { return std::max(width - 2 * kMargin, 1); }

int ThumbCentre(const State& st, int width) {
    if (Span(st) <= 0) return kMargin;
    long long offset = ((long long)st.position - st.minimum) * ChannelLength(width);
    return kMargin + int((offset + Span(st) / 2) / Span(st));
}

int PositionAt(const State& st, int x, int width) {
    if (Span(st) <= 0) return st.minimum;
    long long length = ChannelLength(width);
    long long along = std::clamp<long long>(x - kMargin, 0, length);
    return int(st.minimum + (along * Span(st) + length / 2) / length);
}

int Clamp(const State& st, long long position) {
    if (st.maximum < st.minimum) return st.minimum;
    return int(std::clamp<long long>(position, st.minimum, st.maximum));
}

void MoveTo(Window w, State& st, long long position) {
    int clamped = Clamp(st, position);
    if (clamped == st.position) return;
    st.position = clamped;
    InvalidateRect(w, nullptr);
    Message m;
    m.kind = MsgKind::HScroll;
    m.source = w;
    m.id = GetControlId(w);
    if (Window parent = GetParent(w)) SendMessage(parent, m);
}

void Paint(Window w, Surface& s, const State& st) {
    Rect r = GetClientRect(w);
    FillRect(s, r, style::kPanel);
    int cy = r.Height() / 2;
    int centre = ThumbCentre(st, r.Width());
    Rect channel{kMargin - 2, cy - 2, r.Width() - kMargin + 2, cy + 2};
    FillRect(s, channel, style::kTrack);
    FillRect(s, {channel.left, channel.top, centre, channel.bottom}, style::kTrackFill);

    int half = std::min(9, std::max(r.Height() / 2 - 2, 3));
    Rect thumb{centre - kThumbHalfWidth, cy - half, centre + kThumbHalfWidth + 1, cy + half};
    Colour face = !IsWindowEnabled(w) ? style::kTextDisabled
                  : st.dragging       ? style::kFocus
                  : st.hover          ? style::kTextBright
                                      : style::kText;
    style::Box(s, thumb, face, st.focused ? style::kFocus : style::kBorder);
    if (st.focused) DrawRectOutline(s, Inflate(thumb, 1, 1), style::kFocus);
}

}  // namespace

std::intptr_t TrackbarProc(Window w, const Message& m) {
    if (m.kind == MsgKind::Create) return CreateState(w);
    State* st = StateOf(w);
    if (!st) return DefWindowProc(w, m);
    if (auto r = HandleCommon(w, *st, m, [&](Surface& s) { Paint(w, s, *st); })) return *r;
    const int width = GetClientRect(w).Width();
    switch (m.kind) {
        case MsgKind::MouseMove:
            TrackHover(w, *st, m.point);
            if (st->dragging) MoveTo(w, *st, PositionAt(*st, m.point.x - st->dragOffset, width));
            return 0;
        case MsgKind::LeftDown: {
            SetFocus(w);
            if (m.doubleClick) {
                // The first click may have paged; the double click asks to type
                // the value it had.
                MoveTo(w, *st, st->positionBeforePress);
                NotifyParent(w, kNotifyActivated);
                return 0;
            }
            st->positionBeforePress = st->position;
            int centre = ThumbCentre(*st, width);
            if (m.point.x >= centre - kThumbHalfWidth && m.point.x <= centre + kThumbHalfWidth) {
                st->dragging = true;
                st->dragOffset = m.point.x - centre;
                SetCapture(w);
                InvalidateRect(w, nullptr);
            } else {
                MoveTo(w, *st,
                       (long long)st->position + (m.point.x < centre ? -Page(*st) : Page(*st)));
            }
            return 0;
        }
        case MsgKind::LeftUp:
            if (st->dragging) {
                st->dragging = false;
                if (GetCapture() == w) ReleaseCapture();
                InvalidateRect(w, nullptr);
            }
            return 0;
        case MsgKind::MouseWheel:
            // Only with the focus: a wheel turned over a panel that scrolls
            // is the panel's, and would else move every slider passing under
            // the pointer.
            if (GetFocus() != w) return DefWindowProc(w, m);
            for (int n = 0; n < std::abs(m.wheel); ++n) MoveTo(w, *st, LineStep(*st, m.wheel > 0));
            return 0;
        case MsgKind::KeyDown:
            switch (m.key) {
                case key::Left:
                case key::Down: MoveTo(w, *st, LineStep(*st, false)); return 0;
                case key::Right:
                case key::Up: MoveTo(w, *st, LineStep(*st, true)); return 0;
                case key::PageUp: MoveTo(w, *st, (long long)st->position + Page(*st)); return 0;
                case key::PageDown: MoveTo(w, *st, (long long)st->position - Page(*st)); return 0;
                case key::Home: MoveTo(w, *st, st->minimum); return 0;
                case key::End: MoveTo(w, *st, st->maximum); return 0;
                case key::Enter: NotifyParent(w, kNotifyActivated); return 0;
                default: return DefWindowProc(w, m);
            }
        case MsgKind::SetFocus: SetFocused(w, *st, true); return 0;
        case MsgKind::KillFocus:
            if (st->dragging) {
                st->dragging = false;
                if (GetCapture() == w) ReleaseCapture();
            }
            SetFocused(w, *st, false);
            return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace plat::control

namespace plat {

void TrackbarSetRange(Window w, int minimum, int maximum) {
    control::State* st = control::StateOf(w);
    if (!st) return;
    st->minimum = minimum;
    st->maximum = maximum;
    st->position = st->maximum < st->minimum ? minimum : std::clamp(st->position, minimum, maximum);
    InvalidateRect(w, nullptr);
}

void TrackbarSetSteps(Window w, int line, int page) {
    if (control::State* st = control::StateOf(w)) {
        st->lineSize = std::max(line, 1);
        st->pageSize = std::max(page, 0);
    }
}

void TrackbarMoveTo(Window w, int position) {
    if (control::State* st = control::StateOf(w)) control::MoveTo(w, *st, position);
}

void TrackbarSetPos(Window w, int position) {
    control::State* st = control::StateOf(w);
    if (!st) return;
    st->position =
        st->maximum < st->minimum ? st->minimum : std::clamp(position, st->minimum, st->maximum);
    InvalidateRect(w, nullptr);
}

int TrackbarGetPos(Window w) {
    control::State* st = control::StateOf(w);
    return st ? st->position : 0;
}

int TrackbarGetRangeMin(Window w) {
    control::State* st = control::StateOf(w);
    return st ? st->minimum : 0;
}

int TrackbarGetRangeMax(Window w) {
    control::State* st = control::StateOf(w);
    return st ? st->maximum : 0;
}

}  // namespace plat
