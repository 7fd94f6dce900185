#include "app/slider_tips.h"

#include "display/control_panel.h"
#include "display/layout.h"
#include "display/slider_tip.h"
#include "platform/keys.h"

#include "app/state.h"

namespace {

TipState& tip = appState.tip;

bool IsSlider(plat::Window w) { return w != nullptr && !SliderTipTextOf(w).View().empty(); }

bool SliderKeyHeld() {
    using namespace plat::key;
    for (int k : {Left, Right, Up, Down, PageUp, PageDown, Home, End})
        if (plat::IsKeyHeld(k)) return true;
    return false;
}

plat::Window ChooseSlider() {
    if (plat::Window dragged = plat::GetCapture(); IsSlider(dragged)) return dragged;
    if (tip.keySlider != nullptr && plat::GetFocus() == tip.keySlider) {
        // The linger runs from the key's release, which the tick sees.
        if (SliderKeyHeld()) tip.keyHeldMs = plat::TickCount();
        if (plat::TickCount() - tip.keyHeldMs < kSliderTipLingerMs) return tip.keySlider;
    }
    if (tip.pointerInWindow && IsSlider(interaction.hoveredControl)) return interaction.hoveredControl;
    return nullptr;
}

}  // namespace

void NoteSliderMoved(plat::Window slider) {
    // A key moves the focused slider while that key is down; the pointer's
    // changes (drag, wheel, a click beside the thumb) are covered by capture
    // and hover.
    if (plat::GetFocus() == slider && SliderKeyHeld()) {
        tip.keySlider = slider;
        tip.keyHeldMs = plat::TickCount();
    }
    UpdateSliderTip();
}

void NotePointerInWindow(bool inside) {
    tip.pointerInWindow = inside;
    UpdateSliderTip();
}

void UpdateSliderTip() {
    const plat::Window slider = ChooseSlider();
    const plat::Rect area = SliderTipArea(slider);
    const SliderTipText text = SliderTipTextOf(slider);
    if (slider == interaction.sliderTip && area == tip.shownArea && text == tip.shownText) return;
    if (!tip.shownArea.Empty()) plat::InvalidateRect(mainWindow, &tip.shownArea);
    if (!area.Empty()) plat::InvalidateRect(mainWindow, &area);
    interaction.sliderTip = slider;
    tip.shownArea = area;
    tip.shownText = text;
}
