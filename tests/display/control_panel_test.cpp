/*
 * Checks how the panel's settings are read back from its controls. The tests create child windows
 * under a test main window, put their handles into the global controlPanel where the function
 * under test looks for them, and compare what it returns. Because that state is global, SetUp
 * publishes the window as mainWindow and TearDown clears both before the next test. The cases
 * dwell on the edges: missing sliders, empty ranges, selections outside the lists and windows that
 * only resemble the panel's own.
 */
#include "display/control_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/layout.h"
#include "display/panel_layout.h"
#include "display_fixture.h"
#include "platform/controls.h"

namespace {

class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = CreateTestMainWindow(1280, 860);
        ASSERT_TRUE(main);
        mainWindow = main;
    }
    void TearDown() override {
        // Cleared before the window goes, so that no global keeps a handle to something destroyed.
        controlPanel = {};
        mainWindow = nullptr;
        plat::DestroyWindow(main);
    }
    plat::Window Slider(int id, int minimum, int maximum, int position) {
        plat::Window w = plat::CreateChildWindow(plat::kTrackbarClass, "", main, id,
                                                 {14, 212, 234, 236});
        // The range goes first so that the position is set within it.
        plat::TrackbarSetRange(w, minimum, maximum);
        plat::TrackbarSetPos(w, position);
        return w;
    }
    plat::Window Combo(int id, int items) {
        plat::Window w =
            plat::CreateChildWindow(plat::kComboBoxClass, "", main, id, {14, 92, 234, 272});
        // The items can share one text because only the selected index matters to these tests.
        for (int i = 0; i < items; ++i) plat::ComboAddItem(w, "item");
        return w;
    }
    plat::Window main = nullptr;
};

// The position's share of the range is applied to the span from lo to hi: 54 of 100 over -20 to 50
// is -20 + 0.54 * 70 = 17.8. An empty range has no share to work out and gives lo.
TEST_F(ControlPanelTest, SliderValueMapsRangeOntoValues) {
    struct Case {
        int minimum, maximum, position;
        double lo, hi, expected;
    };
    const Case cases[] = {
        {0, 100, 0, 60, 1600, 60},
        {0, 100, 100, 60, 1600, 1600},
        {0, 100, 24, 60, 1600, 60 + 0.24 * 1540},
        {0, 100, 54, -20, 50, 17.8},
        {50, 50, 50, 0.05, 3, 0.05},  // empty range
    };
    for (const Case& c : cases) {
        plat::Window s = Slider(IDC_TEMPERATURE, c.minimum, c.maximum, c.position);
        EXPECT_NEAR(SliderValue(s, c.lo, c.hi), c.expected, 1e-9) << c.position;
        plat::DestroyWindow(s);
    }
    // Without a slider the low end is returned.
    EXPECT_EQ(SliderValue(nullptr, 0.05, 3), 0.05);
}

// No selection (-1) reads as the first entry, and an index past the end as the last: 7 is still
// Ruler, and material 3 is still Wood, like 2.
TEST_F(ControlPanelTest, SelectionsAreClampedToToolsAndMaterials) {
    controlPanel.toolCombo = Combo(IDC_TOOL, kToolCount + 1);  // one item more than there are tools
    controlPanel.materialCombo = Combo(IDC_MATERIAL, 4);
    controlPanel.thicknessSlider = Slider(IDC_THICKNESS, 0, 100, 18);
    struct Case {
        int selection;
        Tool tool;
        MaterialId material;
    };
    const Case cases[] = {
        {-1, Tool::WallRectangle, Concrete},
        {0, Tool::WallRectangle, Concrete},
        {2, Tool::Eraser, Wood},
        {3, Tool::SoundSource, Wood},
        {4, Tool::Listener, Wood},
        {6, Tool::Ruler, Wood},
        {7, Tool::Ruler, Wood},
    };
    for (const Case& c : cases) {
        plat::ComboSetSelection(controlPanel.toolCombo, c.selection);
        // The material list has four items, so higher tool indices are held at its last one, 3.
        plat::ComboSetSelection(controlPanel.materialCombo, std::min(c.selection, 3));
        EXPECT_EQ(SelectedTool(), c.tool) << c.selection;
        EXPECT_EQ(CurrentWallBrush().material, c.material) << c.selection;
    }
    // 18 of 100 over 0.05 to 3 is 0.05 + 0.18 * 2.95.
    EXPECT_NEAR(CurrentWallBrush().thickness, 0.581, 1e-12);
}

TEST_F(ControlPanelTest, SourceSettingsFromTheirSliders) {
    controlPanel.frequencySlider = Slider(IDC_FREQUENCY, 0, 100, 24);
    controlPanel.amplitudeSlider = Slider(IDC_AMPLITUDE, 0, 100, 52);
    const SourceSettings s = CurrentSourceSettings();
    EXPECT_NEAR(s.frequency, 429.6, 1e-9);
    EXPECT_NEAR(s.amplitude, 0.544, 1e-12);
}

TEST_F(ControlPanelTest, IsPanelControlKnowsExactlyTheTablesControls) {
    std::vector<plat::Window> made;
    for (const PanelControl& row : PanelControls()) {
        plat::Window w = plat::CreateChildWindow(plat::kButtonClass, "c", main, row.id, {14, 0, 70, 20});
        // A row's handle is a pointer to a member of controlPanel, null where the panel keeps no
        // handle. Storing the window there makes it the one that counts for its id.
        if (row.handle != nullptr) controlPanel.*row.handle = w;
        made.push_back(w);
    }
    for (plat::Window w : made) EXPECT_TRUE(IsPanelControl(w)) << plat::GetControlId(w);

    // A second window with a kept control's id is not that control.
    plat::Window impostor = plat::CreateChildWindow(plat::kTrackbarClass, "", main, IDC_VOLUME,
                                                    {14, 600, 70, 620});
    EXPECT_FALSE(IsPanelControl(impostor));
    // The id 200 is in no row of the table, so being a child of the main window is not enough.
    plat::Window other =
        plat::CreateChildWindow(plat::kButtonClass, "b", main, 200, {14, 600, 70, 620});
    EXPECT_FALSE(IsPanelControl(other));
    // A child of another window, with a button's id.
    plat::Window nested = plat::CreateChildWindow(plat::kButtonClass, "b", other, IDC_CLEAR,
                                                  {0, 0, 10, 10});
    // The id is right but the parent is not mainWindow, so both have to match.
    EXPECT_FALSE(IsPanelControl(nested));
    EXPECT_FALSE(IsPanelControl(main));
    EXPECT_FALSE(IsPanelControl(nullptr));
}

}  // namespace
