#include "app/field_keys.h"

#include "app/control_panel.h"
#include "app/key_filters.h"
#include "app/output_commands.h"

namespace {

bool IsListenerKey(int key) { return key == 'A' || key == 'D' || key == 'S' || key == 'W'; }

std::intptr_t FieldKeyFilter(plat::Window w, const plat::Message& m) {
    // The listener keys too: the main window moves at the press, so that even
    // a short tap moves the listener one cell. And the Ctrl shortcuts.
    if (m.kind == plat::MsgKind::KeyDown &&
        (IsFieldKey(m.key) || m.key == kLessonKey || IsListenerKey(m.key) || IsClapKey(m) || IsDocumentShortcut(m) ||
         OutputCommandForKey(m.key, m.ctrl, m.shift) != 0)) {
        return plat::SendMessage(plat::GetTopLevel(w), m);
    }
    if (m.kind == plat::MsgKind::SetFocus) {
        const std::intptr_t result = CallBehindFilter(FieldKeyFilter, w, m);
        BringPanelControlIntoView(w);
        return result;
    }
    return CallBehindFilter(FieldKeyFilter, w, m);
}

}  // namespace

bool IsFieldKey(int key) { return key == kPauseKey || key == kStepKey || key == kSilenceKey; }

bool IsClapKey(const plat::Message& m) {
    return m.kind == plat::MsgKind::KeyDown && m.key == kClapKey && !m.ctrl && !m.alt;
}

bool IsDocumentShortcut(const plat::Message& m) {
    return m.kind == plat::MsgKind::KeyDown && m.ctrl && !m.alt &&
           (m.key == 'O' || m.key == 'S' || m.key == 'Z' || m.key == 'Y');
}

void ForwardFieldKeys(plat::Window control) { PutFilterInFront(control, FieldKeyFilter); }
