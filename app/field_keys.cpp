#include "app/field_keys.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/control_panel.h"
#include "app/output_commands.h"
#include "app/state.h"

namespace {

auto& filteredControls = appState.filteredControls;

plat::WindowProc PreviousProc(plat::Window w) {
    for (const auto& [control, proc] : filteredControls)
        if (control == w) return proc;
    return plat::DefWindowProc;
}

bool IsListenerKey(int key) { return key == 'A' || key == 'D' || key == 'S' || key == 'W'; }

std::intptr_t FieldKeyFilter(plat::Window w, const plat::Message& m) {
    // The listener keys too: the main window moves at the press, so that even
    // a short tap moves the listener one cell. And the Ctrl shortcuts.
    if (m.kind == plat::MsgKind::KeyDown &&
        (IsFieldKey(m.key) || IsListenerKey(m.key) ||
         OutputCommandForKey(m.key, m.ctrl, m.shift) != 0)) {
        return plat::SendMessage(plat::GetTopLevel(w), m);
    }
    const plat::WindowProc previous = PreviousProc(w);
    if (m.kind == plat::MsgKind::SetFocus) {
        const std::intptr_t result = plat::CallWindowProc(previous, w, m);
        BringPanelControlIntoView(w);
        return result;
    }
    if (m.kind == plat::MsgKind::Destroy) {
        // The control's handle may come back for another window later.
        std::erase_if(filteredControls, [w](const auto& entry) { return entry.first == w; });
    }
    return plat::CallWindowProc(previous, w, m);
}

}  // namespace

bool IsFieldKey(int key) { return key == kPauseKey || key == kStepKey || key == kSilenceKey; }

void ForwardFieldKeys(plat::Window control) {
    if (!control) return;
    const plat::WindowProc previous = plat::SetWindowProc(control, FieldKeyFilter);
    if (previous == FieldKeyFilter) return;  // filtered already
    std::erase_if(filteredControls, [control](const auto& entry) { return entry.first == control; });
    filteredControls.emplace_back(control, previous);
}
