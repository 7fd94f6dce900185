// The panel on the real main window across common screens and display scales:
// every control reachable above the status bar, scrolled into view by the
// wheel or by the focus where the panel is too short to hold them all.
#include <string>

#include "app/control_panel.h"
#include "display/colours.h"
#include "display/panel_layout.h"
#include "display/side_panel.h"
#include "platform/keys.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"

namespace {

struct Screen {
    int width, height;  // the usable area, in device pixels
    double scale;
};

// Laptop and desktop screens at the scales their systems pick for them, down to
// 800 x 560 logical pixels.
const Screen kScreens[] = {
    {800, 560, 1},     {800, 600, 1},     {1024, 728, 1},    {1366, 720, 1.25},
    {1366, 768, 1},    {1600, 860, 1.25}, {1920, 1020, 1.5}, {1920, 975, 1.5},
    {1920, 1040, 1},   {2560, 1400, 1.5}, {2560, 1400, 2},   {3840, 2120, 2},
    {3840, 2160, 1},   {1600, 1120, 2},
};

class PanelOnScreens : public Program, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        screenSize = {GetParam().width, GetParam().height};
        displayScale = GetParam().scale;
        Program::SetUp();
        headless::RunPending();
    }

    // Whether the control, with its hover band and value line, lies in the view.
    static bool InView(int id) {
        plat::Rect r = plat::Inflate(ControlRect(id), 3, 3);
        const plat::Rect label = SliderLabelArea(id);
        if (!label.Empty()) r = plat::Union(r, label);
        const plat::Rect view{0, 0, kPanelWidth - 1, statusRect.top};
        return plat::Intersect(r, view) == r;
    }

    // The rows just under the status bar's top line, left of its text, across
    // the panel: only the bar's background may show there.
    static bool StatusBarClearUnderThePanel() {
        const plat::Surface& frame = headless::PresentedFrame();
        const int q = plat::WindowScale(mainWindow);
        const plat::Rect strip =
            plat::ToDevice(plat::Rect{0, statusRect.top + 2, kPanelWidth - 1, statusRect.top + 9}, q);
        const std::uint32_t bar = Px(colours::kStatusBackground);
        for (int y = strip.top; y < strip.bottom; ++y)
            for (int x = strip.left; x < strip.right; ++x)
                if (frame.At(x, y) != bar) return false;
        return true;
    }
};

TEST_P(PanelOnScreens, EveryControlIsReachableAboveTheStatusBar) {
    const plat::Rect client = plat::GetClientRect(window);
    EXPECT_LE(plat::ToDevice(client.right, plat::WindowScale(window)), GetParam().width);
    EXPECT_LE(plat::ToDevice(client.bottom, plat::WindowScale(window)), GetParam().height);
    const bool scrolls = panelLayout.maxScroll > 0;
    // Only below the compact layout's height does the panel scroll.
    EXPECT_EQ(scrolls, client.Height() < kMinClientHeight) << client.Height();
    EXPECT_TRUE(StatusBarClearUnderThePanel());

    // Tab walks every control, and each one it reaches is wholly in view.
    plat::SetFocus(window);
    for (const PanelControl& row : PanelControls()) {
        headless::KeyTap(plat::key::Tab);
        headless::RunPending();
        ASSERT_EQ(plat::GetFocus(), plat::GetDlgItem(window, row.id)) << row.id;
        EXPECT_EQ(ControlRect(row.id), PanelControlRect(row.id)) << row.id;
        EXPECT_TRUE(InView(row.id)) << "control " << row.id << " scrolled " << panelLayout.scroll;
        EXPECT_TRUE(StatusBarClearUnderThePanel()) << "focus on " << row.id;
    }
    if (!scrolls) {
        for (const PanelControl& row : PanelControls()) EXPECT_TRUE(InView(row.id)) << row.id;
        return;
    }
    // At the last control the panel is scrolled to its end; Tab on, past the
    // canvas, to the first brings the top into view again.
    EXPECT_EQ(panelLayout.scroll, panelLayout.maxScroll);
    // Scrolled further than the room above the first control, it is out of view.
    if (panelLayout.maxScroll > ComputePanelLayout(statusRect.bottom).controls[0].top - 3) {
        EXPECT_FALSE(InView(PanelControls().front().id));
    }
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), window);
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(window, PanelControls().front().id));
    EXPECT_EQ(panelLayout.scroll, 0);
}

// Screens too short for the compact layout.
using ShortPanel = PanelOnScreens;
const Screen kShortScreens[] = {{800, 560, 1}, {800, 600, 1}, {1366, 720, 1.25}, {1600, 1120, 2}};

TEST_P(ShortPanel, TheWheelOverThePanelScrollsIt) {
    ASSERT_GT(panelLayout.maxScroll, 0);
    const int q = plat::WindowScale(window);
    // Over a button (which has no use for the wheel) and over empty panel space.
    const plat::Point overButton = plat::ToDevice(ControlCentre(IDC_CLEAR), q);
    headless::Wheel(overButton.x, overButton.y, -1);
    headless::RunPending();
    EXPECT_EQ(panelLayout.scroll, std::min(kPanelWheelStep, panelLayout.maxScroll));
    EXPECT_EQ(ControlRect(IDC_CLEAR), PanelControlRect(IDC_CLEAR));
    const plat::Point empty = plat::ToDevice(plat::Point{kPanelWidth - 5, 100}, q);
    for (int i = 0; i < 20; ++i) headless::Wheel(empty.x, empty.y, -1);
    headless::RunPending();
    EXPECT_EQ(panelLayout.scroll, panelLayout.maxScroll);
    EXPECT_TRUE(InView(PanelControls().back().id));
    EXPECT_TRUE(StatusBarClearUnderThePanel());
    // A control scrolled partly under the status bar is not hit there.
    headless::Wheel(empty.x, empty.y, 20);
    headless::RunPending();
    EXPECT_EQ(panelLayout.scroll, 0);
    const plat::Point bar = plat::ToDevice(plat::Point{50, statusRect.top + 4}, q);
    headless::MouseMove(bar.x, bar.y);
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, nullptr);
    // Over a slider without the focus the wheel scrolls the panel too, and no
    // slider it passes under the pointer moves.
    const int volume = plat::TrackbarGetPos(controlPanel.volumeSlider);
    const plat::Point overSlider = plat::ToDevice(ControlCentre(IDC_VOLUME), q);
    for (int i = 0; i < 3; ++i) headless::Wheel(overSlider.x, overSlider.y, -1);
    headless::RunPending();
    EXPECT_GT(panelLayout.scroll, 0);
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.volumeSlider), volume);
    headless::Wheel(empty.x, empty.y, 20);
    headless::RunPending();
    // The wheel over the canvas scrolls nothing.
    const plat::Point canvas = plat::ToDevice(plat::Point{600, 300}, q);
    headless::Wheel(canvas.x, canvas.y, -1);
    headless::RunPending();
    EXPECT_EQ(panelLayout.scroll, 0);
}

std::string ScreenName(const ::testing::TestParamInfo<Screen>& param) {
    const Screen& s = param.param;
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "At" +
           std::to_string(int(s.scale * 100));
}
INSTANTIATE_TEST_SUITE_P(Screens, PanelOnScreens, ::testing::ValuesIn(kScreens), ScreenName);
INSTANTIATE_TEST_SUITE_P(Screens, ShortPanel, ::testing::ValuesIn(kShortScreens), ScreenName);

using PanelHover = Program;

// Straight out of the window from a control, with no movement over the window
// in between (as Wine delivers it), the band goes as it does after one.
TEST_F(PanelHover, LeavingTheWindowFromAControlClearsItsBand) {
    const plat::Point open = ControlCentre(IDC_SCENE_OPEN);
    headless::MouseMove(open.x, open.y);
    headless::RunPending();
    ASSERT_EQ(interaction.hoveredControl, plat::GetDlgItem(window, IDC_SCENE_OPEN));
    const plat::Rect band = HoverHighlightArea();
    headless::MouseLeave();
    headless::RunPending();
    EXPECT_EQ(interaction.hoveredControl, nullptr);
    EXPECT_EQ(CountPixels(headless::PresentedFrame(), band, colours::kHoverHighlight), 0);
}

}  // namespace
