#include "app/slider_tips.h"

#include "display/control_panel.h"
#include "display/layout.h"
#include "display/slider_tip.h"
#include "platform/keys.h"

#include "app/state.h"

namespace {

TipState& tip = appState.tip;

bool IsSlider(plat::Window w) { return w != nullptr && !SliderTipTextOf(w).View().empty(); }
bool HasTip(plat::Window w) { return !ControlTipTextOf(w).View().empty(); }

bool SliderKeyHeld() {
    using namespace plat::key;
    for (int k : {Left, Right, Up, Down, PageUp, PageDown, Home, End})
        if (plat::IsKeyHeld(k)) return true;
    return false;
}

plat::Window ChooseTipControl() {
    if (plat::Window dragged = plat::GetCapture(); IsSlider(dragged)) return dragged;
    if (tip.keySlider != nullptr && plat::GetFocus() == tip.keySlider) {
        // The linger runs from the key's release, which the tick sees.
        if (SliderKeyHeld()) tip.keyHeldMs = plat::TickCount();
        if (plat::TickCount() - tip.keyHeldMs < kSliderTipLingerMs) return tip.keySlider;
    }
    if (!tip.pointerInWindow) return nullptr;
    const plat::Window hovered = interaction.hoveredControl;
    if (hovered != tip.hovered) {
        tip.hovered = hovered;
        tip.hoveredSinceMs = plat::TickCount();
    }
    // A slider whose value is being typed is covered by the box.
    if (hovered != nullptr && hovered == interaction.valueEntrySlider) return nullptr;
    if (IsSlider(hovered)) return hovered;
    if (HasTip(hovered) && plat::TickCount() - tip.hoveredSinceMs >= kButtonTipDelayMs) return hovered;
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
    const plat::Window control = ChooseTipControl();
    const plat::Rect area = ControlTipArea(control);
    const SliderTipText text = ControlTipTextOf(control);
    if (control == interaction.controlTip && area == tip.shownArea && text == tip.shownText) return;
    if (!tip.shownArea.Empty()) plat::InvalidateRect(mainWindow, &tip.shownArea);
    if (!area.Empty()) plat::InvalidateRect(mainWindow, &area);
    interaction.controlTip = control;
    tip.shownArea = area;
    tip.shownText = text;
}
