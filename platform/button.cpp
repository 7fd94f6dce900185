// Push button and automatic check box: both click on a press and release inside
// them or on Space released while focused; the button also on Enter. A click
// sends the parent a command with code 0; the check box toggles first.
#include "platform/control_state.h"
#include "platform/control_style.h"

namespace plat::control {

namespace {

// One message procedure serves both classes, with Kind choosing the painter, the toggle and
// whether Enter counts. Mouse, key and focus messages update flags in the control's State and
// invalidate the window; a later Paint message, routed through HandleCommon, turns those flags
// into colours and offsets. mouseDown and spaceDown record which input holds the control, while
// pressed is its look. Mouse release, Space release and Enter all end in Click, which alone
// notifies the parent.
enum class Kind { Button, CheckBox };

// The toggle comes before the notification so that a parent calling GetCheck in its handler reads
// the new value. Callers return right after this without touching st, since a handler that
// destroys the control frees it.
void Click(Window w, State& st, Kind kind) {
    if (kind == Kind::CheckBox) {
        st.checked = !st.checked;
        InvalidateRect(w, nullptr);
    }
    NotifyParent(w, kNotifyClicked);
}

Colour TextColour(Window w, const State& st) {
    if (!IsWindowEnabled(w)) return style::kTextDisabled;
    return st.hover || st.pressed ? style::kTextBright : style::kText;
}

void PaintButton(Window w, Surface& s, const State& st) {
    Rect r = GetClientRect(w);
    Colour face = st.pressed ? style::kFacePressed : st.hover ? style::kFaceHover : style::kFace;
    Colour border = st.focused ? style::kFocus : st.hover ? style::kBorderHover : style::kBorder;
    style::Box(s, r, face, border);
    if (st.focused) DrawRectOutline(s, Inflate(r, -1, -1), style::kFacePressed);
    Rect label = st.pressed ? Rect{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1} : r;
    style::TextCentred(s, st.font, label, TextColour(w, st), GetWindowText(w));
}

void PaintCheckBox(Window w, Surface& s, const State& st) {
    Rect r = GetClientRect(w);
    FillRect(s, r, style::kPanel);
    constexpr int kBox = 14;
    // Centres the box vertically: a client height of 24 gives top 5, so the box spans rows 5 to
    // 19.
    int top = (r.Height() - kBox) / 2;
    Rect box{2, top, 2 + kBox, top + kBox};
    Colour face = st.pressed ? style::kFacePressed : st.hover ? style::kFaceHover : style::kFace;
    Colour border = st.focused ? style::kFocus : st.hover ? style::kBorderHover : style::kBorder;
    style::Box(s, box, face, border);
    if (st.checked) {
        // A two-pixel tick.
        Colour c = IsWindowEnabled(w) ? style::kTextBright : style::kTextDisabled;
        for (int d = 0; d < 2; ++d) {
            DrawLine(s, {box.left + 3, box.top + 6 + d}, {box.left + 6, box.top + 9 + d}, c);
            DrawLine(s, {box.left + 6, box.top + 9 + d}, {box.left + 11, box.top + 4 + d}, c);
        }
    }
    Rect label{box.right + 6, r.top, r.right, r.bottom};
    style::TextInRow(s, st.font, label, 0, TextColour(w, st), GetWindowText(w));
    if (st.focused && st.font) {
        Point size = MeasureText(st.font, GetWindowText(w));
        // The row just under the centred text: a label 24 high with text 16 high gives y = 20. It
        // is skipped when the control is too short to show it.
        int y = label.top + (label.Height() + size.y) / 2;
        if (y < r.bottom)
            DrawLine(s, {label.left, y}, {label.left + size.x, y}, style::kFocus,
                     LineStyle::Dotted);
    }
}

std::intptr_t ClickableProc(Window w, const Message& m, Kind kind) {
    State* st = StateOf(w);
    // Must come before the null check, because the state does not exist until this call makes it.
    if (m.kind == MsgKind::Create) return CreateState(w);
    if (!st) return DefWindowProc(w, m);
    auto paint = [&](Surface& s) {
        if (kind == Kind::Button)
            PaintButton(w, s, *st);
        else
            PaintCheckBox(w, s, *st);
    };
    // Returns at once when handled: after Destroy, *st is already freed.
    if (auto r = HandleCommon(w, *st, m, paint)) return *r;
    switch (m.kind) {
        case MsgKind::MouseMove:
            TrackHover(w, *st, m.point);
            // While the button is held, the pushed look follows the pointer: dragging out releases
            // it, dragging back in presses it again. The capture taken in LeftDown keeps these
            // moves coming from outside the window.
            if (st->mouseDown && st->pressed != st->hover) {
                st->pressed = st->hover;
                InvalidateRect(w, nullptr);
            }
            return 0;
        case MsgKind::LeftDown:
            SetFocus(w);
            SetCapture(w);
            st->mouseDown = st->pressed = true;
            st->hover = true;
            InvalidateRect(w, nullptr);
            return 0;
        case MsgKind::LeftUp: {
            if (!st->mouseDown) return 0;
            st->mouseDown = false;
            if (GetCapture() == w) ReleaseCapture();
            // The release point itself decides, so a release outside cancels the click.
            bool inside = GetClientRect(w).Contains(m.point.x, m.point.y);
            st->pressed = false;
            InvalidateRect(w, nullptr);
            if (inside) Click(w, *st, kind);
            return 0;
        }
        case MsgKind::KeyDown:
            // Auto-repeat is ignored, and so is Space during a mouse press, so one hold of Space
            // starts one press.
            if (m.key == key::Space && !m.repeat && !st->mouseDown) {
                st->spaceDown = st->pressed = true;
                InvalidateRect(w, nullptr);
                return 0;
            }
            if (m.key == key::Enter && kind == Kind::Button) {
                Click(w, *st, kind);
                return 0;
            }
            return DefWindowProc(w, m);
        case MsgKind::KeyUp:
            // Without spaceDown, a Space pressed in another control and released after focus moved
            // here would click this one.
            if (m.key == key::Space && st->spaceDown) {
                st->spaceDown = st->pressed = false;
                InvalidateRect(w, nullptr);
                Click(w, *st, kind);
                return 0;
            }
            return DefWindowProc(w, m);
        case MsgKind::SetFocus: SetFocused(w, *st, true); return 0;
        case MsgKind::KillFocus:
            // Losing focus abandons a Space press, so its later release does not click. A mouse
            // press keeps its look because the capture still tracks it.
            st->spaceDown = false;
            if (!st->mouseDown) st->pressed = false;
            SetFocused(w, *st, false);
            return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace

std::intptr_t ButtonProc(Window w, const Message& m) { return ClickableProc(w, m, Kind::Button); }
std::intptr_t CheckBoxProc(Window w, const Message& m) {
    return ClickableProc(w, m, Kind::CheckBox);
}

}  // namespace plat::control
