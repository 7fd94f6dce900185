// The state every control keeps in its window data, and the helpers the
// control procedures share. Internal to the layer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace plat::control {

struct State {
    Font font = nullptr;
    bool hover = false;  // the pointer is over the control
    bool focused = false;
    bool pressed = false;    // drawn pushed in
    bool mouseDown = false;  // the left button went down on the control and is held
    bool spaceDown = false;  // Space went down while focused and is held

    bool checked = false;  // check box

    std::vector<std::string> items;  // drop-down list
    int selection = -1;
    int hot = -1;          // highlighted entry of the open list
    int firstVisible = 0;  // scroll offset of the open list
    bool open = false;
    int fullHeight = 0;  // the height given at creation, list included
    int roomBelow = 1 << 20;  // from the field's top to the parent's bottom, when it opened
    int listWidth = 0;   // the open list's width, when wider than the field
    int fieldWidth = 0;  // the field's width while the list is open

    int minimum = 0, maximum = 100, position = 0;  // trackbar
    int lineSize = 1;    // an arrow's step
    int pageSize = 0;    // Page Up/Down's and a click beside the thumb's; 0: a fifth of the range
    int positionBeforePress = 0;  // before the last press, which a double click takes back
    bool dragging = false;
    int dragOffset = 0;  // pointer x minus thumb centre when the drag began

    // Edit box (its text is the window's): byte offsets of the caret and of
    // the selection's other end, and how far the text is scrolled left.
    std::size_t caret = 0, anchor = 0;
    int scroll = 0;
};

// nullptr when w is not one of our controls (or is being destroyed).
State* StateOf(Window w);

// Create and Destroy handling common to every control: the state is made and freed.
std::intptr_t CreateState(Window w);
std::intptr_t DestroyState(Window w);

// Sends the parent a command with the control's id and the code; or posts it,
// to arrive after what is under way now.
void NotifyParent(Window w, int code);
void PostToParent(Window w, int code);

// Sets the hover flag from a pointer position, repainting when it changes.
void TrackHover(Window w, State& st, Point p);
// Focus flags for SetFocus and KillFocus, with a repaint.
void SetFocused(Window w, State& st, bool focused);

// The messages every control answers alike: Destroy (capture released, state
// freed), Paint through paint(surface), EraseBackground (nothing: the paint
// covers the control) and MouseLeave (hover cleared). The result when m was
// one of them, nothing otherwise.
template <typename PaintFn>
std::optional<std::intptr_t> HandleCommon(Window w, State& st, const Message& m, PaintFn paint) {
    switch (m.kind) {
        case MsgKind::Destroy:
            if (GetCapture() == w) ReleaseCapture();
            return DestroyState(w);
        case MsgKind::Paint:
            paint(BeginPaint(w));
            EndPaint(w);
            return 0;
        case MsgKind::EraseBackground: return 1;
        case MsgKind::MouseLeave:
            if (st.hover) {
                st.hover = false;
                InvalidateRect(w, nullptr);
            }
            return 0;
        default: return std::nullopt;
    }
}

// The font most recently set on any control (menus use it too); nullptr before.
Font LastControlFont();

// The class procedures.
std::intptr_t ButtonProc(Window w, const Message& m);
std::intptr_t CheckBoxProc(Window w, const Message& m);
std::intptr_t ComboBoxProc(Window w, const Message& m);
std::intptr_t TrackbarProc(Window w, const Message& m);
std::intptr_t EditBoxProc(Window w, const Message& m);

}  // namespace plat::control
