// Which panel control's tooltip shows: the slider whose thumb is dragged; else
// the one last moved from the keyboard, while its key is held and for a moment
// after; else the slider under the pointer, or the button under it once the
// pointer has rested there a moment. Only one shows at a time, and a change
// repaints only the old and the new tooltip.
#pragma once

#include <cstdint>

#include "display/slider_tip.h"
#include "platform/geometry.h"
#include "platform/window.h"

// How long a tooltip stays after the last key that moved its slider.
constexpr std::uint64_t kSliderTipLingerMs = 1000;
// How long the pointer rests on a button before its tooltip shows.
constexpr std::uint64_t kButtonTipDelayMs = 500;

// What chooses and remembers the tooltip; in the app's record (app/state.h).
struct TipState {
    plat::Window keySlider = nullptr;  // last moved from the keyboard
    std::uint64_t keyHeldMs = 0;       // when its key was last seen held
    bool pointerInWindow = false;
    plat::Window hovered = nullptr;  // the control under the pointer, and since when
    std::uint64_t hoveredSinceMs = 0;
    // What was last asked to be drawn, to repaint where it was.
    plat::Rect shownArea;
    SliderTipText shownText;
};

// The main window's pointer, slider and tick messages call these, with
// sceneLock held (the painting reads the result under it).
void NoteSliderMoved(plat::Window slider);       // a slider's position changed (HScroll)
void NotePointerInWindow(bool inside);           // movement over the window, or its leave
void UpdateSliderTip();
