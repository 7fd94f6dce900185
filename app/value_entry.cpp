/*
 * One edit box, made at first use and then shown or hidden, turns typed text into a slider's
 * position. interaction.valueEntrySlider says which slider it stands over, and null means closed.
 * OpenValueEntry fills and places the box; its commands then reach OnValueEntryCommand, which goes
 * through Take to set the slider and Close to hide the box.
 */
#include "app/value_entry.h"

#include "display/control_panel.h"
#include "display/layout.h"
#include "display/panel_layout.h"
#include "display/side_panel.h"
#include "display/slider_values.h"
#include "display/state.h"
#include "platform/controls.h"

namespace {

plat::Window& box = displayState.controlPanel.valueEntryBox;

void RepaintValueLine() {
    if (interaction.valueEntrySlider == nullptr) return;
    const plat::Rect line = SliderLabelArea(plat::GetControlId(interaction.valueEntrySlider));
    if (!line.Empty()) plat::InvalidateRect(mainWindow, &line);
}

void Close(bool focusToSlider) {
    const plat::Window slider = interaction.valueEntrySlider;
    // The repaint needs the slider still set. It is cleared before the focus moves and the box
    // hides, so that a focus-lost command arriving after that finds the entry closed and does
    // nothing.
    RepaintValueLine();
    interaction.valueEntrySlider = nullptr;
    interaction.valueEntryRefused = false;
    if (focusToSlider && slider != nullptr) plat::SetFocus(slider);
    plat::ShowWindow(box, false);
}

// Sets the slider to the typed value; false, with the reason on the value
// line, when the value will not do.
bool Take() {
    const plat::Window slider = interaction.valueEntrySlider;
    const TypedValue typed = ParseTypedValue(slider, plat::GetWindowText(box));
    if (!typed.ok) {
        interaction.valueEntryLine = typed.why;
        interaction.valueEntryRefused = true;
        RepaintValueLine();
        return false;
    }
    plat::TrackbarMoveTo(slider, typed.position);
    return true;
}

}  // namespace

bool ValueEntryOpen() { return interaction.valueEntrySlider != nullptr; }

bool OpenValueEntry(plat::Window slider) {
    if (!TakesTypedValue(slider) || mainWindow == nullptr) return false;
    if (box == nullptr) {
        box = plat::CreateChildWindow(plat::kEditClass, "", mainWindow, IDC_VALUE_ENTRY, {});
        plat::SetControlFont(box, controlPanel.mediumFont);
    }
    // A box still open is closed without Take, so the text in it is dropped.
    if (ValueEntryOpen()) Close(false);
    interaction.valueEntrySlider = slider;
    interaction.valueEntryLine = TypedValuePrompt(slider);
    interaction.valueEntryRefused = false;
    // Finds its place from valueEntrySlider, so it has to come after that is set.
    PlaceValueEntry();
    plat::EditSetText(box, TypedValueText(slider).View());
    plat::ShowWindow(box, true);
    plat::BringWindowToTop(box);
    plat::SetFocus(box);
    RepaintValueLine();
    return true;
}

void PlaceValueEntry() {
    if (!ValueEntryOpen()) return;
    const plat::Rect over = PanelControlRect(plat::GetControlId(interaction.valueEntrySlider));
    plat::MoveWindow(box, over);
    // The box is clipped to the panel's view only while the panel has something to scroll.
    plat::SetWindowClip(box, panelLayout.maxScroll > 0 ? &panelLayout.view : nullptr);
}

void OnValueEntryCommand(int code) {
    if (!ValueEntryOpen()) return;
    switch (code) {
        case plat::kNotifyEditEnter:
            if (Take()) {
                Close(true);
            } else {
                plat::EditSelectAll(box);
            }
            break;
        case plat::kNotifyEditEscape: Close(true); break;
        case plat::kNotifyEditFocusLost:
            // Posted: the focus may have come back to the box meanwhile.
            if (plat::GetFocus() == box) break;
            Take();
            // If Take refused the value, Close clears the refusal again; the focus stays where it
            // went.
            Close(false);
            break;
        default: break;
    }
}
