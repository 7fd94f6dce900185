// Filters put in front of a window's procedure (the field keys' on every panel
// control, the drop-down lists' W, A, S, D): for each window and filter, the
// procedure the filter stands in front of, which the filter calls for whatever
// it lets through. One chain serves every filter, however they are stacked.
#pragma once

#include <cstdint>

#include "platform/window.h"

// One link of the chain; the chain is in the app's record (app/state.h).
struct KeyFilter {
    plat::Window window = nullptr;
    plat::WindowProc filter = nullptr;
    plat::WindowProc previous = nullptr;  // what filter hands on to
};

// Puts filter in front of w's current procedure; nothing when it is there already.
void PutFilterInFront(plat::Window w, plat::WindowProc filter);

// For filter's own procedure: hands m to the procedure behind filter on w (the
// default one when filter was never put there). A Destroy passing through also
// ends the entry, as the window's handle is then gone.
std::intptr_t CallBehindFilter(plat::WindowProc filter, plat::Window w, const plat::Message& m);
