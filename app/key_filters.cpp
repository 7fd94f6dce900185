/*
 * Stacks filters on a window: PutFilterInFront swaps the procedure and records the one it
 * replaced, and CallBehindFilter finds that record by window and filter to pass a message one step
 * down.
 */
#include "app/key_filters.h"

#include <algorithm>

#include "app/state.h"

namespace {

auto& filters = appState.keyFilters;

}  // namespace

void PutFilterInFront(plat::Window w, plat::WindowProc filter) {
    if (!w) return;
    const plat::WindowProc previous = plat::SetWindowProc(w, filter);
    // A filter recorded as its own previous would be called by CallBehindFilter without end.
    if (previous == filter || previous == nullptr) return;  // there already, or no window
    std::erase_if(filters, [&](const KeyFilter& f) { return f.window == w && f.filter == filter; });
    filters.push_back({w, filter, previous});
}

std::intptr_t CallBehindFilter(plat::WindowProc filter, plat::Window w, const plat::Message& m) {
    plat::WindowProc previous = plat::DefWindowProc;
    const auto entry = std::find_if(filters.begin(), filters.end(), [&](const KeyFilter& f) {
        return f.window == w && f.filter == filter;
    });
    if (entry != filters.end()) {
        previous = entry->previous;
        // The call below uses the copy in previous, so the entry can go first.
        if (m.kind == plat::MsgKind::Destroy) filters.erase(entry);
    }
    return plat::CallWindowProc(previous, w, m);
}
