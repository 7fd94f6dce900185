#include "app/control_panel.h"

#include <algorithm>
#include <cwctype>
#include <span>
#include <string_view>

#include "app/field_keys.h"
#include "app/key_filters.h"
#include "app/output_commands.h"
#include "app/scene_document.h"
#include "app/slider_keys.h"
#include "app/value_entry.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/panel_layout.h"
#include "display/side_panel.h"
#include "platform/controls.h"
#include "platform/event_sound.h"
#include "platform/text.h"

namespace {

// Wide enough for the longest lesson title.
constexpr int kExamplesListWidth = 330;

// The Examples list opens a lesson at each choice, so moving through it
// closed (arrows, letters, the wheel) would open one after another: those
// open the list instead, or go on to the panel.
bool ExamplesKeyOpensList(plat::Window w, const plat::Message& m) {
    if (w != controlPanel.examplesCombo || plat::ComboIsOpen(w)) return false;
    if (m.kind != plat::MsgKind::KeyDown) return false;
    switch (m.key) {
        case plat::key::Up: case plat::key::Down: case plat::key::Left: case plat::key::Right:
        case plat::key::Home: case plat::key::End: case plat::key::Enter: case plat::key::Space:
            return true;
        default: return false;
    }
}

plat::Window CreateControl(std::string_view className, std::string_view text, plat::Window parent,
                           int id, const plat::Rect& rect) {
    plat::Window w = plat::CreateChildWindow(className, text, parent, id, rect);
    plat::SetControlFont(w, controlPanel.mediumFont);
    return w;
}

// One control of the table, at its place in the current layout.
plat::Window CreateRow(plat::Window main, const PanelControl& row, const plat::Rect& at) {
    switch (row.kind) {
        case PanelControlKind::DropDown: {
            // A list's rectangle holds its opened list too; it closes to its field.
            // A list that starts with nothing chosen shows its caption meanwhile.
            const std::string_view text = row.start < 0 ? row.caption : "";
            plat::Window combo = CreateControl(plat::kComboBoxClass, text, main, row.id,
                                               {at.left, at.top, at.right, at.top + row.listHeight});
            for (std::string_view item : row.items) plat::ComboAddItem(combo, item);
            plat::ComboSetSelection(combo, row.start);
            return combo;
        }
        case PanelControlKind::Slider: {
            plat::Window slider = CreateSlider(main, row.id, at.left, at.top, at.Width(), 0,
                                               row.steps.positions, row.start);
            plat::TrackbarSetSteps(slider, row.steps.line, row.steps.page);
            return slider;
        }
        case PanelControlKind::CheckBox:
            return CreateControl(plat::kCheckBoxClass, row.caption, main, row.id, at);
        case PanelControlKind::Button:
            return CreateControl(plat::kButtonClass, row.caption, main, row.id, at);
    }
    return nullptr;
}

}  // namespace

plat::Window CreateSlider(plat::Window parent, int id, int x, int y, int width, int minimum,
                          int maximum, int position) {
    plat::Window slider = plat::CreateChildWindow(plat::kTrackbarClass, "", parent, id,
                                                  plat::Rect{x, y, x + width, y + kSliderTrackHeight});
    plat::TrackbarSetRange(slider, minimum, maximum);
    plat::TrackbarSetPos(slider, position);
    plat::SetControlFont(slider, controlPanel.mediumFont);
    return slider;
}

void CreateControlPanel(plat::Window main) {
    CreatePanelFonts(controlPanel);
    plat::RegisterControlClasses();

    // Created in the table's order, which is the Tab order.
    const std::span<const PanelControl> rows = PanelControls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        plat::Window w = CreateRow(main, rows[i], panelLayout.controls[i]);
        if (rows[i].handle != nullptr) controlPanel.*rows[i].handle = w;
        ForwardFieldKeys(w);
    }

    // The lists are of one class, so the procedure replaced first serves all.
    for (const PanelControl& row : rows)
        if (row.kind == PanelControlKind::DropDown) PutFilterInFront(PanelControlWindow(row), ComboKeyProc);
    AddMusicalSteps(controlPanel.frequencySlider);
    OfferImageChoiceOnRightClick(plat::GetDlgItem(main, IDC_SAVE_IMAGE));
    // Device names are long: the open list takes the panel's whole width.
    plat::ComboSetListWidth(controlPanel.deviceCombo, kPanelContentWidth);
    // The lessons by title, none chosen: the field says "Examples", and every
    // choice, the same one again too, opens one.
    plat::ComboSetItems(controlPanel.examplesCombo, ExampleTitles(), -1);
    plat::ComboSetListWidth(controlPanel.examplesCombo, kExamplesListWidth);
}

void PlacePanelControls() {
    const std::span<const PanelControl> rows = PanelControls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        plat::Window w = PanelControlWindow(rows[i]);
        if (!w) continue;
        plat::Rect to = panelLayout.controls[i];
        // An open list keeps its height; a closed one its field's.
        if (rows[i].kind == PanelControlKind::DropDown)
            to.bottom = to.top + plat::GetClientRect(w).Height();
        if (RectInMainWindow(w) != to) plat::MoveWindow(w, to);
        // A control scrolled partly out of the view must not paint over the
        // status bar; while all fits, an opened list may reach past it.
        plat::SetWindowClip(w, panelLayout.maxScroll > 0 ? &panelLayout.view : nullptr);
    }
    PlaceValueEntry();
}

void ScrollPanelTo(int scroll) {
    if (!mainWindow) return;
    const int target = std::clamp(scroll, 0, panelLayout.maxScroll);
    if (target == panelLayout.scroll) return;
    const plat::Rect client = plat::GetClientRect(mainWindow);
    const plat::Rect bandBefore = HoverHighlightArea();
    panelLayout = ComputePanelLayout(client.Height(), target);
    PlacePanelControls();
    const plat::Rect view = panelLayout.view;
    plat::InvalidateRect(mainWindow, &view);
    // A band that reached past the view's edge is repainted too.
    if (!bandBefore.Empty()) plat::InvalidateRect(mainWindow, &bandBefore);
}

void BringPanelControlIntoView(plat::Window control) {
    const int i = PanelControlOf(control) ? PanelRowIndex(plat::GetControlId(control)) : -1;
    if (i < 0 || panelLayout.maxScroll == 0) return;
    // The first and last controls take the panel to its ends; the first of a
    // group brings its heading along.
    const std::span<const PanelControl> rows = PanelControls();
    if (i == 0) return ScrollPanelTo(0);
    if (std::size_t(i) + 1 == rows.size()) return ScrollPanelTo(panelLayout.maxScroll);
    plat::Rect r = plat::Inflate(panelLayout.controls[std::size_t(i)], 3, 3);
    if (!panelLayout.labels[std::size_t(i)].Empty()) r = plat::Union(r, panelLayout.labels[std::size_t(i)]);
    if (rows[std::size_t(i) - 1].group != rows[std::size_t(i)].group)
        r.top = std::min(r.top, panelLayout.headings[std::size_t(rows[std::size_t(i)].group)].y);
    const plat::Rect view = panelLayout.view;
    if (r.top < view.top) {
        ScrollPanelTo(panelLayout.scroll - (view.top - r.top));
    } else if (r.bottom > view.bottom) {
        ScrollPanelTo(panelLayout.scroll + (r.bottom - view.bottom));
    }
}

void ClearHoveredControl() {
    if (interaction.hoveredControl == nullptr) return;
    const plat::Rect before = HoverHighlightArea();
    interaction.hoveredControl = nullptr;
    plat::InvalidateChange(mainWindow, before, {});
}

std::intptr_t ComboKeyProc(plat::Window w, const plat::Message& m) {
    int key = 0;
    if (m.kind == plat::MsgKind::KeyDown) {
        key = m.key;
    } else if (m.kind == plat::MsgKind::Char) {
        key = static_cast<int>(std::towupper(static_cast<std::wint_t>(m.ch & 0xFFFFu)));
    }
    if (ExamplesKeyOpensList(w, m)) {
        plat::Message open = m;
        open.key = plat::key::F4;
        open.alt = false;
        return CallBehindFilter(ComboKeyProc, w, open);
    }
    const bool closedExamples = w == controlPanel.examplesCombo && !plat::ComboIsOpen(w);
    if (closedExamples && m.kind == plat::MsgKind::MouseWheel) return plat::DefWindowProc(w, m);
    if (key == 'A' || key == 'D' || key == 'S' || key == 'W') {
        plat::SetFocus(mainWindow);
        // The press itself moves the listener, as it would have with the
        // main window focused.
        if (m.kind == plat::MsgKind::KeyDown) plat::SendMessage(mainWindow, m);
        return 0;
    }
    if (closedExamples && m.kind == plat::MsgKind::Char) return 0;
    return CallBehindFilter(ComboKeyProc, w, m);
}

void UpdateHoveredControl(plat::Point point) {
    plat::Window candidate = nullptr;
    if (point.x <= kPanelWidth || point.y >= statusRect.top) {
        plat::Window child = plat::ChildWindowFromPoint(mainWindow, point);
        candidate = IsPanelControl(child) ? child : nullptr;
    }
    if (candidate == interaction.hoveredControl) return;
    // Only the highlight bands change: the old one goes, the new one comes.
    const plat::Rect before = HoverHighlightArea();
    interaction.hoveredControl = candidate;
    if (candidate != nullptr) plat::PlayEventSound("SystemAsterisk");
    plat::InvalidateChange(mainWindow, before, HoverHighlightArea());
}
