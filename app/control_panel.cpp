#include "app/control_panel.h"

#include <cwctype>
#include <string_view>

#include "app/field_keys.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/side_panel.h"
#include "platform/controls.h"
#include "platform/event_sound.h"
#include "platform/text.h"

namespace {

constexpr int kSliderHeight = 24;

plat::Window CreateControl(std::string_view className, std::string_view text, plat::Window parent,
                           int id, int x, int y, int width, int height) {
    plat::Window w =
        plat::CreateChildWindow(className, text, parent, id, plat::Rect{x, y, x + width, y + height});
    plat::SetControlFont(w, controlPanel.mediumFont);
    return w;
}

plat::Window CreateDropDown(plat::Window parent, int id, int y, int listHeight,
                            std::initializer_list<std::string_view> items, int selection) {
    plat::Window combo = CreateControl(plat::kComboBoxClass, "", parent, id, 14, y, 220, listHeight);
    for (std::string_view item : items) plat::ComboAddItem(combo, item);
    plat::ComboSetSelection(combo, selection);
    return combo;
}

}  // namespace

plat::Window CreateSlider(plat::Window parent, int id, int x, int y, int width, int minimum,
                          int maximum, int position) {
    plat::Window slider = plat::CreateChildWindow(plat::kTrackbarClass, "", parent, id,
                                                  plat::Rect{x, y, x + width, y + kSliderHeight});
    plat::TrackbarSetRange(slider, minimum, maximum);
    plat::TrackbarSetPos(slider, position);
    plat::SetControlFont(slider, controlPanel.mediumFont);
    return slider;
}

void CreateControlPanel(plat::Window main) {
    CreatePanelFonts(controlPanel);
    plat::RegisterControlClasses();

    controlPanel.toolCombo = CreateDropDown(
        main, IDC_TOOL, 92, 180,
        {"Wall rectangle", "Wall freehand", "Eraser", "Sound source", "Listener"}, 0);
    controlPanel.materialCombo =
        CreateDropDown(main, IDC_MATERIAL, 152, 140, {"Concrete", "Glass", "Wood"}, 2);

    controlPanel.frequencySlider = CreateSlider(main, IDC_FREQUENCY, 14, 212, 220, 0, 100, 24);
    controlPanel.amplitudeSlider = CreateSlider(main, IDC_AMPLITUDE, 14, 242, 220, 0, 100, 52);
    controlPanel.thicknessSlider = CreateSlider(main, IDC_THICKNESS, 14, 272, 220, 0, 100, 18);
    controlPanel.temperatureSlider = CreateSlider(main, IDC_TEMPERATURE, 14, 372, 220, 0, 100, 54);
    controlPanel.humiditySlider = CreateSlider(main, IDC_HUMIDITY, 14, 402, 220, 0, 100, 70);
    controlPanel.boostSlider = CreateSlider(main, IDC_BOOST, 14, 432, 220, 0, 100, 12);
    controlPanel.volumeSlider = CreateSlider(main, IDC_VOLUME, 14, 492, 220, 0, 100, 92);

    CreateControl(plat::kCheckBoxClass, "Mute", main, IDC_MUTE, 14, 520, 88, 26);
    CreateControl(plat::kButtonClass, "Clear", main, IDC_CLEAR, 110, 518, 88, 28);
    CreateControl(plat::kButtonClass, "Open", main, IDC_SCENE_OPEN, 14, 556, 56, 26);
    CreateControl(plat::kButtonClass, "Room", main, IDC_SCENE_ROOM, 74, 556, 56, 26);
    CreateControl(plat::kButtonClass, "Corridor", main, IDC_SCENE_CORRIDOR, 134, 556, 64, 26);
    CreateControl(plat::kButtonClass, "Demo", main, IDC_SCENE_DEMO, 14, 586, 56, 26);
    // Beside Demo and below it, in the free part of the scene rows.
    CreateControl(plat::kButtonClass, "Pause", main, IDC_PAUSE, 74, 586, 56, 26);
    CreateControl(plat::kButtonClass, "Step", main, IDC_STEP, 134, 586, 64, 26);
    CreateControl(plat::kButtonClass, "Silence", main, IDC_SILENCE, 14, 616, 88, 26);
    controlPanel.muteCheckBox = plat::GetDlgItem(main, IDC_MUTE);

    // Both lists are of one class, so the procedure replaced first serves both.
    previousComboProc = plat::SetWindowProc(controlPanel.toolCombo, ComboKeyProc);
    plat::SetWindowProc(controlPanel.materialCombo, ComboKeyProc);

    for (int id = kFirstControlId; id <= kLastControlId; ++id)
        ForwardFieldKeys(plat::GetDlgItem(main, id));
}

std::intptr_t ComboKeyProc(plat::Window w, const plat::Message& m) {
    int key = 0;
    if (m.kind == plat::MsgKind::KeyDown) {
        key = m.key;
    } else if (m.kind == plat::MsgKind::Char) {
        key = static_cast<int>(std::towupper(static_cast<std::wint_t>(m.ch & 0xFFFFu)));
    }
    if (key == 'A' || key == 'D' || key == 'S' || key == 'W') {
        plat::SetFocus(mainWindow);
        return 0;
    }
    return plat::CallWindowProc(previousComboProc, w, m);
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
