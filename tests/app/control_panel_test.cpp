/*
 * Checks the control panel of the real main window, driven headlessly. One test holds a table of
 * expected controls against what the window holds: class, text and place, then the values the
 * panel starts with and its slider ranges. The other moves the pointer between controls, empty
 * panel space and the canvas, and follows the hovered control together with the running count of
 * event sounds. Both find controls by id through the window, so they depend on the ids and on
 * PanelControlRect agreeing with what was created.
 */
#include "app/control_panel.h"
#include "display/panel_layout.h"
#include "program_fixture.h"

namespace {

using ControlPanelTest = Program;

TEST_F(ControlPanelTest, EveryControlWithItsCaptionAtItsPlaceInTheLayout) {
    struct Expected {
        int id;
        std::string_view className;
        // Compared with GetWindowText. Sliders and most lists have none, but the Examples list
        // answers with its own heading while nothing is chosen.
        std::string_view text;
    };
    // Order is free, since each entry is looked up by id. Each id must appear once: a duplicate
    // would keep the count below equal while another control went unchecked.
    const Expected controls[] = {
        {IDC_TOOL, plat::kComboBoxClass, ""},
        {IDC_MATERIAL, plat::kComboBoxClass, ""},
        {IDC_FREQUENCY, plat::kTrackbarClass, ""},
        {IDC_AMPLITUDE, plat::kTrackbarClass, ""},
        {IDC_THICKNESS, plat::kTrackbarClass, ""},
        {IDC_TEMPERATURE, plat::kTrackbarClass, ""},
        {IDC_HUMIDITY, plat::kTrackbarClass, ""},
        {IDC_BOOST, plat::kTrackbarClass, ""},
        {IDC_VOLUME, plat::kTrackbarClass, ""},
        {IDC_MUTE, plat::kCheckBoxClass, "Mute"},
        {IDC_RECORD, plat::kButtonClass, "Record"},
        {IDC_SAVE_IMAGE, plat::kButtonClass, "Save image"},
        {IDC_EXPORT_PROBES, plat::kButtonClass, "Export probes\u2026"},
        {IDC_OUTPUT_DEVICE, plat::kComboBoxClass, ""},
        {IDC_LATENCY, plat::kComboBoxClass, ""},
        {IDC_HEAR, plat::kComboBoxClass, ""},
        {IDC_FILE_OPEN, plat::kButtonClass, "Open file\u2026"},
        {IDC_FILE_SAVE, plat::kButtonClass, "Save"},
        {IDC_FILE_SAVE_AS, plat::kButtonClass, "Save as\u2026"},
        {IDC_CLEAR, plat::kButtonClass, "Clear"},
        {IDC_SCENE_OPEN, plat::kButtonClass, "Open"},
        {IDC_SCENE_ROOM, plat::kButtonClass, "Room"},
        {IDC_SCENE_CORRIDOR, plat::kButtonClass, "Corridor"},
        {IDC_SCENE_DEMO, plat::kButtonClass, "Demo"},
        {IDC_EXAMPLES, plat::kComboBoxClass, "Examples"},
        {IDC_VIEW, plat::kComboBoxClass, ""},
        {IDC_PAUSE, plat::kButtonClass, "Pause"},
        {IDC_STEP, plat::kButtonClass, "Step"},
        {IDC_SILENCE, plat::kButtonClass, "Silence"},
        {IDC_CLAP, plat::kButtonClass, "Clap"},
    };
    // Catches a control added to the panel but not to this table, which the loop alone would miss.
    EXPECT_EQ(PanelControls().size(), std::size(controls));
    const plat::Point origin = plat::ClientToScreen(window, {0, 0});
    for (const Expected& e : controls) {
        plat::Window w = plat::GetDlgItem(window, e.id);
        // Stops the test here, because the checks after it all need a real control.
        ASSERT_NE(w, nullptr) << e.id;
        EXPECT_EQ(plat::GetClassName(w), e.className) << e.id;
        EXPECT_EQ(plat::GetWindowText(w), e.text) << e.id;
        plat::Rect r = plat::GetWindowRect(w);
        // Window rectangles are in screen coordinates and the layout is in client ones. With the
        // client corner at (100, 50), a screen left of 116 becomes 16.
        r = {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
        // A closed list shows only its field.
        EXPECT_EQ(r, PanelControlRect(e.id)) << e.id;
        EXPECT_TRUE(IsPanelControl(w)) << e.id;
    }
    // The panel's parent and a null window must both be refused, not only unrelated controls.
    EXPECT_FALSE(IsPanelControl(window));
    EXPECT_FALSE(IsPanelControl(nullptr));

    EXPECT_EQ(plat::ComboGetCount(controlPanel.toolCombo), kToolCount);
    EXPECT_EQ(SelectedTool(), Tool::WallRectangle);
    const WallBrush brush = CurrentWallBrush();
    EXPECT_EQ(brush.material, Wood);
    EXPECT_NEAR(brush.thickness, 0.581, 1e-12);
    const SourceSettings settings = CurrentSourceSettings();
    // Whole hertz and hundredths of amplitude, so a typed 440 or 0.5 is exact.
    EXPECT_EQ(settings.frequency, 430);
    EXPECT_NEAR(settings.amplitude, 0.54, 1e-12);
    EXPECT_FALSE(plat::GetCheck(controlPanel.muteCheckBox));
    struct Range {
        plat::Window slider;
        int positions;
    };
    // Sliders move in whole positions from 0, so the maximum is the number of steps: 95 steps of a
    // hundredth give amplitude a span of 0.95.
    for (const Range r : {Range{controlPanel.frequencySlider, 1540}, Range{controlPanel.amplitudeSlider, 95},
                          Range{controlPanel.temperatureSlider, 700}, Range{controlPanel.humiditySlider, 100},
                          Range{controlPanel.volumeSlider, 100}}) {
        EXPECT_EQ(plat::TrackbarGetRangeMin(r.slider), 0);
        EXPECT_EQ(plat::TrackbarGetRangeMax(r.slider), r.positions);
    }
    // The position is turned back into degrees through the range, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(SliderValue(controlPanel.temperatureSlider, kTemperatureRange), 17.8, 1e-9);
    EXPECT_NE(controlPanel.largeFont, nullptr);
    EXPECT_NE(controlPanel.mediumFont, nullptr);
    EXPECT_NE(controlPanel.smallFont, nullptr);
}

TEST_F(ControlPanelTest, HoveringAControlHighlightsItWithOneSound) {
    const plat::Point open = ControlCentre(IDC_SCENE_OPEN);
    const plat::Point room = ControlCentre(IDC_SCENE_ROOM);
    // Sounds are counted from here, so any played earlier do not matter.
    const int sounds = headless::EventSoundCount();

    headless::MouseMove(open.x, open.y);
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, plat::GetDlgItem(window, IDC_SCENE_OPEN));
    EXPECT_EQ(headless::EventSoundCount(), sounds + 1);
    EXPECT_EQ(headless::LastEventSoundAlias(), "SystemAsterisk");

    headless::MouseMove(open.x + 2, open.y);  // same control: nothing new
    headless::RunPending();
    EXPECT_EQ(headless::EventSoundCount(), sounds + 1);

    // Going straight from one control to another adds one sound for the new one and none for the
    // one left.
    headless::MouseMove(room.x, room.y);
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, plat::GetDlgItem(window, IDC_SCENE_ROOM));
    EXPECT_EQ(headless::EventSoundCount(), sounds + 2);

    headless::MouseMove(kPanelWidth - 4, room.y);  // empty panel space: no highlight, no sound
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, nullptr);
    EXPECT_EQ(headless::EventSoundCount(), sounds + 2);

    headless::MouseMove(room.x, room.y);
    // Both moves are queued before one RunPending, so only the final state is checked. At the
    // start size the canvas spans 264 to 1264 across and 16 to 620 down, which holds this point.
    headless::MouseMove(600, 300);  // the canvas region clears it too
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, nullptr);
}

}  // namespace
