// Edit box: one line of text to type, in the panel's dark style. Its text is
// the window's text. A click puts the caret, a drag or Shift with the arrows
// selects, a double click or Ctrl+A selects all; typing replaces the
// selection; Backspace and Delete take a character or the selection; Home and
// End go to the ends. Enter and Escape send the parent a command
// (kNotifyEditEnter, kNotifyEditEscape); losing the focus posts it one
// (kNotifyEditFocusLost), after the focus has moved.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/control_state.h"
#include "platform/control_style.h"

namespace plat::control {

namespace {

constexpr int kIndent = 6;          // the text's left edge inside the box
constexpr std::size_t kMaxLength = 40;  // characters: a value, not an essay

// UTF-8 bytes after a character's first have the form 10xxxxxx. The caret and the anchor are byte
// offsets, and the helpers below use this test to keep them off such bytes.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back over continuation bytes to the character's first byte: in "é" (C3 A9) offset 2 goes
// to 0. At 0 it stays there.
std::size_t PreviousBoundary(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && IsContinuation(text[at]));
    return at;
}

std::size_t NextBoundary(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    do ++at;
    while (at < text.size() && IsContinuation(text[at]));
    return at;
}

// Counts the bytes that start a character, so "é" counts as one although it takes two bytes.
std::size_t CharacterCount(const std::string& text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string Utf8(std::uint32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        // U+20AC gives E2 82 AC: the top four bits go into the first byte and six bits into each
        // of the other two.
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3F));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
    return out;
}

// Without a font the width is 0, so callers still get a usable position before a font is set.
int TextWidth(const State& st, std::string_view text) {
    return st.font ? MeasureText(st.font, text).x : 0;
}

// The x of a caret before byte `at`, in client coordinates.
int CaretX(const State& st, const std::string& text, std::size_t at) {
    return kIndent - st.scroll + TextWidth(st, std::string_view(text).substr(0, at));
}

// The boundary nearest a client x.
std::size_t BoundaryAt(const State& st, const std::string& text, int x) {
    // Measures the text up to each boundary in turn and keeps the closest. The comparison is
    // strict, so a tie stays with the earlier boundary: with carets at 6 and 14, a click at 10
    // gives the one at 6. Empty text ends the loop after one pass with offset 0.
    std::size_t best = 0;
    int bestDistance = std::abs(CaretX(st, text, 0) - x);
    for (std::size_t at = NextBoundary(text, 0);; at = NextBoundary(text, at)) {
        const int distance = std::abs(CaretX(st, text, at) - x);
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
        if (at >= text.size()) break;
    }
    return best;
}

// Scrolls the text sideways so that the caret stays inside the box.
void KeepCaretInView(Window w, State& st, const std::string& text) {
    const int width = GetClientRect(w).Width();
    // Text that fits between the two indents needs no scrolling, and setting 0 here brings it back
    // after a deletion has made it short enough.
    if (TextWidth(st, text) <= width - 2 * kIndent) {
        st.scroll = 0;
        return;
    }
    const int x = CaretX(st, text, st.caret);
    // With a width of 100 the right limit is 94; a caret at 120 adds 26 to the scroll and lands on
    // 94. A caret at -10 is 16 short of the left limit, so the scroll drops by 16, but not below
    // 0.
    if (x > width - kIndent) st.scroll += x - (width - kIndent);
    if (x < kIndent) st.scroll = std::max(st.scroll - (kIndent - x), 0);
}

// The selection is the range between anchor and caret. Extending leaves the anchor where it is;
// otherwise both meet at the new offset and the selection is gone.
void SetCaret(Window w, State& st, std::size_t at, bool extend) {
    st.caret = at;
    if (!extend) st.anchor = at;
    KeepCaretInView(w, st, GetWindowText(w));
    InvalidateRect(w, nullptr);
}

// Puts `insert` in place of the selection.
void ReplaceSelection(Window w, State& st, std::string_view insert) {
    std::string text = GetWindowText(w);
    const std::size_t from = std::min(st.caret, st.anchor), to = std::max(st.caret, st.anchor);
    // The limit is checked against what remains once the selection is taken out: 40 characters
    // with one selected leave 39, so typing over it works, while 40 with none selected refuse the
    // key. An empty insert skips the check, so deleting works at the limit.
    if (!insert.empty() && CharacterCount(text) - CharacterCount(text.substr(from, to - from)) >= kMaxLength)
        return;
    // The offsets must fit the current text, since std::string::replace throws when the start lies
    // past the end. Code that changes the window text therefore has to set caret and anchor along
    // with it.
    text.replace(from, to - from, insert);
    SetWindowText(w, text);
    // The new caret is a byte offset, so it moves on by the bytes inserted, not by one character.
    st.caret = st.anchor = from + insert.size();
    KeepCaretInView(w, st, text);
}

void Erase(Window w, State& st, bool forward) {
    // With nothing selected, the anchor is moved over the neighbouring character to make a
    // selection, which ReplaceSelection then removes. At the end of the text in that direction the
    // range stays empty and nothing is taken out.
    if (st.caret == st.anchor) {
        const std::string text = GetWindowText(w);
        st.anchor = forward ? NextBoundary(text, st.caret) : PreviousBoundary(text, st.caret);
    }
    ReplaceSelection(w, st, {});
}

void Paint(Window w, Surface& s, const State& st) {
    const Rect r = GetClientRect(w);
    style::Box(s, r, style::kListBackground, st.focused ? style::kFocus : style::kBorderHover);
    if (!st.font) return;
    const std::string text = GetWindowText(w);
    // Scrolled text starts left of the box and may run past its right side; the clip, one pixel
    // in, keeps it off the border.
    style::ClipTo inside(s, Inflate(r, -1, -1));
    const int top = (r.Height() - FontLineHeight(st.font)) / 2;
    // The highlight is filled before the text is drawn, or it would cover the selected characters.
    if (st.focused && st.caret != st.anchor) {
        const std::size_t from = std::min(st.caret, st.anchor), to = std::max(st.caret, st.anchor);
        FillRect(s, {CaretX(st, text, from), top, CaretX(st, text, to), top + FontLineHeight(st.font)},
                 style::kFacePressed);
    }
    DrawText(s, st.font, {kIndent - st.scroll, top}, IsWindowEnabled(w) ? style::kTextBright : style::kTextDisabled,
             text);
    if (st.focused) {
        const int x = CaretX(st, text, st.caret);
        FillRect(s, {x, top, x + 1, top + FontLineHeight(st.font)}, style::kTextBright);
    }
}

std::intptr_t Keys(Window w, State& st, const Message& m) {
    const std::string text = GetWindowText(w);
    const bool selection = st.caret != st.anchor;
    switch (m.key) {
        case key::Left:
            // Without Shift, an arrow first collapses a selection to its near edge (start for
            // Left, end for Right) and does not step a character further. The comma expression
            // runs SetCaret and then returns 0.
            if (selection && !m.shift) return SetCaret(w, st, std::min(st.caret, st.anchor), false), 0;
            SetCaret(w, st, PreviousBoundary(text, st.caret), m.shift);
            return 0;
        case key::Right:
            if (selection && !m.shift) return SetCaret(w, st, std::max(st.caret, st.anchor), false), 0;
            SetCaret(w, st, NextBoundary(text, st.caret), m.shift);
            return 0;
        case key::Home: SetCaret(w, st, 0, m.shift); return 0;
        case key::End: SetCaret(w, st, text.size(), m.shift); return 0;
        case key::Backspace: Erase(w, st, false); return 0;
        case key::Delete: Erase(w, st, true); return 0;
        case key::Enter: NotifyParent(w, kNotifyEditEnter); return 0;
        case key::Escape: NotifyParent(w, kNotifyEditEscape); return 0;
        case 'A':
            if (m.ctrl) {
                // The anchor goes to the start and the caret is then extended to the end, so the
                // whole text lies between them.
                st.anchor = 0;
                SetCaret(w, st, text.size(), true);
            }
            return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace

std::intptr_t EditBoxProc(Window w, const Message& m) {
    // Create makes the state that StateOf looks up, so it has to be handled before the lookup.
    if (m.kind == MsgKind::Create) return CreateState(w);
    State* st = StateOf(w);
    if (!st) return DefWindowProc(w, m);
    // HandleCommon sees the message first, with the painting passed in as a callback; a result
    // from it ends the handling here.
    if (auto r = HandleCommon(w, *st, m, [&](Surface& s) { Paint(w, s, *st); })) return *r;
    switch (m.kind) {
        case MsgKind::LeftDown: {
            const std::string text = GetWindowText(w);
            // Returns before mouseDown is set, so moving the mouse with the second press held
            // leaves the whole text selected.
            if (m.doubleClick) {
                st->anchor = 0;
                SetCaret(w, *st, text.size(), true);
                return 0;
            }
            SetCaret(w, *st, BoundaryAt(*st, text, m.point.x), m.shift);
            st->mouseDown = true;
            // With the capture, moves and the release still arrive when the drag leaves the box.
            SetCapture(w);
            return 0;
        }
        case MsgKind::MouseMove:
            TrackHover(w, *st, m.point);
            // Extending keeps the anchor that the press set, so the selection runs from there to
            // the pointer.
            if (st->mouseDown) SetCaret(w, *st, BoundaryAt(*st, GetWindowText(w), m.point.x), true);
            return 0;
        case MsgKind::LeftUp:
            st->mouseDown = false;
            if (GetCapture() == w) ReleaseCapture();
            return 0;
        case MsgKind::KeyDown: return Keys(w, *st, m);
        case MsgKind::Char:
            // Control characters (Enter, Backspace, Ctrl+letters) are keys, not text.
            if (m.ch < 0x20 || m.ch == 0x7F || m.ctrl) return 0;
            ReplaceSelection(w, *st, Utf8(m.ch));
            return 0;
        case MsgKind::SetFocus: SetFocused(w, *st, true); return 0;
        case MsgKind::KillFocus:
            // Losing the focus in the middle of a drag ends it here, so later moves no longer
            // change the selection.
            st->mouseDown = false;
            if (GetCapture() == w) ReleaseCapture();
            SetFocused(w, *st, false);
            PostToParent(w, kNotifyEditFocusLost);
            return 0;
        default: return DefWindowProc(w, m);
    }
}

}  // namespace plat::control

namespace plat {

void EditSetText(Window w, std::string_view text) {
    control::State* st = control::StateOf(w);
    if (!st) return;
    SetWindowText(w, text);
    // The old scroll belongs to the old text, so it restarts from 0 before the caret is brought
    // into view. Anchor 0 and caret at the end leave the new text selected, so the next key typed
    // replaces it. The kMaxLength check is not part of this path.
    st->scroll = 0;
    st->anchor = 0;
    st->caret = text.size();
    control::KeepCaretInView(w, *st, std::string(text));
}

void EditSelectAll(Window w) {
    control::State* st = control::StateOf(w);
    if (!st) return;
    const std::string text = GetWindowText(w);
    st->anchor = 0;
    control::SetCaret(w, *st, text.size(), true);
}

}  // namespace plat
