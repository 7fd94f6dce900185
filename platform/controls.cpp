// Registration of the control classes and what the four share: their state,
// font, hover and focus flags and the notification of the parent.
#include "platform/controls.h"

#include "platform/control_state.h"

namespace plat {

namespace control {

namespace {
// Each control owns a heap-allocated State, held as a raw pointer in its window data from
// CreateState to DestroyState. The class procedures and the public functions both reach it through
// StateOf, and the public ones do nothing or return false when it is null. Changes that show on
// screen invalidate the window and leave drawing to the class procedure. This variable is shared
// by all controls and remembers the last non-null font given to any of them.
Font lastFont = nullptr;
}

// Controls do not own their fonts, so the remembered one may have been deleted since; IsFont
// filters that out.
Font LastControlFont() { return IsFont(lastFont) ? lastFont : nullptr; }

State* StateOf(Window w) {
    // The kind is checked before the cast because another window's data need not be a State.
    return GetWindowKind(w) == WindowKind::Control ? static_cast<State*>(GetWindowData(w)) : nullptr;
}

std::intptr_t CreateState(Window w) {
    SetWindowData(w, new State);
    return 0;
}

std::intptr_t DestroyState(Window w) {
    delete StateOf(w);
    // Clearing the pointer makes StateOf return null from here on, so late messages fall through
    // to DefWindowProc.
    SetWindowData(w, nullptr);
    return 0;
}

namespace {

Message CommandFrom(Window w, int code) {
    Message m;
    m.kind = MsgKind::Command;
    m.id = GetControlId(w);
    m.code = code;
    m.source = w;
    return m;
}

}  // namespace

void NotifyParent(Window w, int code) {
    if (Window parent = GetParent(w)) SendMessage(parent, CommandFrom(w, code));
}

void PostToParent(Window w, int code) {
    if (Window parent = GetParent(w)) PostMessage(parent, CommandFrom(w, code));
}

void TrackHover(Window w, State& st, Point p) {
    bool inside = GetClientRect(w).Contains(p.x, p.y);
    // Repaints only on crossing the edge, not on every mouse move.
    if (inside != st.hover) {
        st.hover = inside;
        InvalidateRect(w, nullptr);
    }
}

void SetFocused(Window w, State& st, bool focused) {
    st.focused = focused;
    InvalidateRect(w, nullptr);
}

}  // namespace control

void RegisterControlClasses() {
    // RegisterClass refuses a taken name, which makes this idempotent.
    const ClassOptions controlClass{.focusOnClick = true, .tabStop = true, .kind = WindowKind::Control};
    RegisterClass(kButtonClass, control::ButtonProc, controlClass);
    RegisterClass(kCheckBoxClass, control::CheckBoxProc, controlClass);
    RegisterClass(kComboBoxClass, control::ComboBoxProc, controlClass);
    RegisterClass(kTrackbarClass, control::TrackbarProc, controlClass);
    RegisterClass(kEditClass, control::EditBoxProc,
                  {.focusOnClick = true, .tabStop = true, .takesText = true, .kind = WindowKind::Control});
}

void SetControlFont(Window w, Font f) {
    if (control::State* st = control::StateOf(w)) {
        st->font = f;
        // A null font leaves this control without text but keeps the remembered font.
        if (f) control::lastFont = f;
        InvalidateRect(w, nullptr);
    }
}

bool ControlIsPressed(Window w) {
    control::State* st = control::StateOf(w);
    return st && st->pressed;
}

bool GetCheck(Window w) {
    control::State* st = control::StateOf(w);
    return st && st->checked;
}

void SetCheck(Window w, bool checked) {
    // Setting the same value costs no repaint, and the parent is not notified either way.
    if (control::State* st = control::StateOf(w); st && st->checked != checked) {
        st->checked = checked;
        InvalidateRect(w, nullptr);
    }
}

}  // namespace plat
