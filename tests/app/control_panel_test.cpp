#include "app/control_panel.h"
#include "program_fixture.h"

namespace {

using ControlPanelTest = Program;

TEST_F(ControlPanelTest, EighteenControlsAtTheirPlacesWithTheirStartStates) {
    struct Expected {
        int id;
        std::string_view className;
        std::string_view text;
        plat::Rect rect;  // client coordinates; a drop-down's height includes its list
    };
    const Expected controls[] = {
        {IDC_TOOL, plat::kComboBoxClass, "", {14, 92, 234, 272}},
        {IDC_MATERIAL, plat::kComboBoxClass, "", {14, 152, 234, 292}},
        {IDC_FREQUENCY, plat::kTrackbarClass, "", {14, 212, 234, 236}},
        {IDC_AMPLITUDE, plat::kTrackbarClass, "", {14, 242, 234, 266}},
        {IDC_THICKNESS, plat::kTrackbarClass, "", {14, 272, 234, 296}},
        {IDC_TEMPERATURE, plat::kTrackbarClass, "", {14, 372, 234, 396}},
        {IDC_HUMIDITY, plat::kTrackbarClass, "", {14, 402, 234, 426}},
        {IDC_BOOST, plat::kTrackbarClass, "", {14, 432, 234, 456}},
        {IDC_VOLUME, plat::kTrackbarClass, "", {14, 492, 234, 516}},
        {IDC_MUTE, plat::kCheckBoxClass, "Mute", {14, 520, 102, 546}},
        {IDC_CLEAR, plat::kButtonClass, "Clear", {110, 518, 198, 546}},
        {IDC_SCENE_OPEN, plat::kButtonClass, "Open", {14, 556, 70, 582}},
        {IDC_SCENE_ROOM, plat::kButtonClass, "Room", {74, 556, 130, 582}},
        {IDC_SCENE_CORRIDOR, plat::kButtonClass, "Corridor", {134, 556, 198, 582}},
        {IDC_SCENE_DEMO, plat::kButtonClass, "Demo", {14, 586, 70, 612}},
        {IDC_PAUSE, plat::kButtonClass, "Pause", {74, 586, 130, 612}},
        {IDC_STEP, plat::kButtonClass, "Step", {134, 586, 198, 612}},
        {IDC_SILENCE, plat::kButtonClass, "Silence", {14, 616, 102, 642}},
    };
    const plat::Point origin = plat::ClientToScreen(window, {0, 0});
    for (const Expected& e : controls) {
        plat::Window w = plat::GetDlgItem(window, e.id);
        ASSERT_NE(w, nullptr) << e.id;
        EXPECT_EQ(plat::GetClassName(w), e.className) << e.id;
        EXPECT_EQ(plat::GetWindowText(w), e.text) << e.id;
        plat::Rect r = plat::GetWindowRect(w);
        r = {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
        if (e.className == plat::kComboBoxClass) {
            // A closed list keeps only its field; the rest of the height opens with it.
            r.bottom = e.rect.bottom;
        }
        EXPECT_EQ(r, e.rect) << e.id;
        EXPECT_TRUE(IsPanelControl(w)) << e.id;
    }
    EXPECT_FALSE(IsPanelControl(window));
    EXPECT_FALSE(IsPanelControl(nullptr));

    EXPECT_EQ(plat::ComboGetCount(controlPanel.toolCombo), 5);
    EXPECT_EQ(SelectedTool(), Tool::WallRectangle);
    const WallBrush brush = CurrentWallBrush();
    EXPECT_EQ(brush.material, Wood);
    EXPECT_NEAR(brush.thickness, 0.581, 1e-12);
    const SourceSettings settings = CurrentSourceSettings();
    EXPECT_NEAR(settings.frequency, 60 + 0.24 * 1540, 1e-9);
    EXPECT_NEAR(settings.amplitude, 0.544, 1e-12);
    EXPECT_FALSE(plat::GetCheck(controlPanel.muteCheckBox));
    for (plat::Window slider : {controlPanel.temperatureSlider, controlPanel.volumeSlider}) {
        EXPECT_EQ(plat::TrackbarGetRangeMin(slider), 0);
        EXPECT_EQ(plat::TrackbarGetRangeMax(slider), 100);
    }
    EXPECT_NE(controlPanel.largeFont, nullptr);
    EXPECT_NE(controlPanel.mediumFont, nullptr);
    EXPECT_NE(controlPanel.smallFont, nullptr);
}

TEST_F(ControlPanelTest, HoveringAControlHighlightsItWithOneSound) {
    const plat::Point open = ControlCentre(IDC_SCENE_OPEN);
    const plat::Point room = ControlCentre(IDC_SCENE_ROOM);
    const int sounds = headless::EventSoundCount();

    headless::MouseMove(open.x, open.y);
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, plat::GetDlgItem(window, IDC_SCENE_OPEN));
    EXPECT_EQ(headless::EventSoundCount(), sounds + 1);
    EXPECT_EQ(headless::LastEventSoundAlias(), "SystemAsterisk");

    headless::MouseMove(open.x + 2, open.y);  // same control: nothing new
    headless::RunPending();
    EXPECT_EQ(headless::EventSoundCount(), sounds + 1);

    headless::MouseMove(room.x, room.y);
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, plat::GetDlgItem(window, IDC_SCENE_ROOM));
    EXPECT_EQ(headless::EventSoundCount(), sounds + 2);

    headless::MouseMove(120, 700);  // empty panel space: no highlight, no sound
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, nullptr);
    EXPECT_EQ(headless::EventSoundCount(), sounds + 2);

    headless::MouseMove(room.x, room.y);
    headless::MouseMove(600, 300);  // the canvas region clears it too
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, nullptr);
}

}  // namespace
