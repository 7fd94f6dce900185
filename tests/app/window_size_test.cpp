// The main window's size: it cannot be made too small to use, and it opens
// wholly on a screen smaller than its usual size.
#include "display/side_panel.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"

namespace {

using WindowSize = Program;

TEST_F(WindowSize, TheMinimumKeepsThePanelClearOfTheStatusBarAndTheCanvasUsable) {
    headless::Resize(300, 200);
    headless::RunPending();
    ASSERT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, kMinClientWidth, kMinClientHeight}));
    EXPECT_EQ(statusRect.top, kMinClientHeight - kStatusBarHeight);
    // Every control of the panel, with the hover band around it, above the bar.
    for (int id = kFirstControlId; id <= kLastControlId; ++id) {
        const plat::Rect band = plat::Inflate(ControlRect(id), 3, 3);
        EXPECT_LE(band.bottom, statusRect.top) << "control " << id;
    }
    // Two pixels or more per cell each way.
    EXPECT_GE(canvasRect.Width(), 2 * kGridWidth);
    EXPECT_GE(canvasRect.Height(), 2 * kGridHeight);

    // The status line, with the longest figures it shows, ends left of the meter.
    for (int i = 0; i < 12; ++i) AddSource({10 + i, 10}, {440, 0.5});
    scene.temperature = -20;
    peakLevel.store(1.0);
    plat::InvalidateRect(window, nullptr);
    headless::RunPending();
    const auto line = TextBounds(headless::PresentedFrame(), colours::kStatusText,
                                 Px(colours::kStatusBackground), statusRect);
    ASSERT_TRUE(line);
    EXPECT_LT(line->right, kMinClientWidth - 136 - 8);

    // Larger sizes and minimising are as before.
    headless::Resize(1000, 790);
    headless::RunPending();
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, 1000, 790}));
    headless::Resize(0, 0);
    headless::RunPending();
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{}));
}

class SmallScreen : public Program {
protected:
    void SetUp() override {
        screenSize = {800, 600};
        Program::SetUp();
    }
};

TEST_F(SmallScreen, TheWindowOpensNoLargerThanTheScreenAndMayStayThatSmall) {
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, 800, 600}));
    EXPECT_EQ(statusRect, (plat::Rect{0, 564, 800, 600}));
    headless::Resize(400, 300);
    headless::RunPending();
    // The minimum gives way to the screen: the window can be as large as it.
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, 800, 600}));
}

}  // namespace
