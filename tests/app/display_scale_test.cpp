// The program at display scales of 100, 150 and 200 %: laid out in logical
// pixels, drawn in device pixels, and the pointer's device points mapped back,
// so every control and every cell is where the layout puts it.
#include <cstdlib>
#include <string>
#include <vector>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/frame.h"
#include "display/panel_layout.h"
#include "platform/keys.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"

namespace {

class DisplayScale : public Program, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        displayScale = GetParam();
        Program::SetUp();
        headless::RunPending();
    }

    int Quarters() const { return plat::ScaleQuarters(GetParam()); }
    plat::Point Device(plat::Point logical) const { return plat::ToDevice(logical, Quarters()); }
    plat::Rect Device(const plat::Rect& logical) const { return plat::ToDevice(logical, Quarters()); }
};

TEST_P(DisplayScale, TheLogicalLayoutFillsTheWindowAtItsDevicePixels) {
    EXPECT_EQ(plat::WindowScale(window), Quarters());
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, 1280, 860}));
    EXPECT_EQ(canvasRect, (plat::Rect{264, 16, 1264, 620}));
    EXPECT_EQ(statusRect, (plat::Rect{0, 824, 1280, 860}));
    EXPECT_EQ(ControlRect(IDC_MUTE), PanelControlRect(IDC_MUTE));

    const plat::Surface& shown = headless::PresentedFrame();
    EXPECT_EQ(shown.width, plat::ToDevice(1280, Quarters()));
    EXPECT_EQ(shown.height, plat::ToDevice(860, Quarters()));
    // The heat map fills the canvas's device rectangle to its edge; the frame
    // colour lies just outside it, past the grid lines on the edges (one-pixel
    // pens, ceil(s) device pixels wide).
    const plat::Rect canvas = Device(canvasRect);
    const int pen = plat::PenWidth(Quarters());
    const std::uint32_t frame = plat::ColourToPixel(colours::kCanvasFrame);
    const std::uint32_t grid = plat::ColourToPixel(colours::kGridLine);
    EXPECT_EQ(shown.At(canvas.left + pen, canvas.top + pen), scene.pixels[0]);
    EXPECT_EQ(shown.At(canvas.left + pen - 1, canvas.top + pen), grid);
    EXPECT_EQ(shown.At(canvas.right - 1, canvas.bottom - 1), scene.pixels[kGridWidth * kGridHeight - 1]);
    EXPECT_EQ(shown.At(canvas.left - 1, canvas.top + pen), frame);
    EXPECT_EQ(shown.At(canvas.right + pen - 1, canvas.bottom - 1), grid);
    EXPECT_EQ(shown.At(canvas.right + pen, canvas.bottom - 1), frame);
    EXPECT_EQ(shown.At(canvas.left + pen, canvas.bottom + pen), frame);
    // The status bar's top line: ceil(s) device rows.
    const std::uint32_t line = plat::ColourToPixel(colours::kStatusTopLine);
    const int barTop = plat::ToDevice(statusRect.top, Quarters());
    for (int k = 0; k < pen; ++k) EXPECT_EQ(shown.At(5, barTop + k), line) << k;
    EXPECT_NE(shown.At(5, barTop + pen), line);
}

TEST_P(DisplayScale, AClickOnAControlsLogicalCentreReachesIt) {
    for (int id = kFirstControlId; id <= kLastControlId; ++id) {
        const plat::Window control = plat::GetDlgItem(window, id);
        if (!plat::IsWindowVisible(control)) continue;
        plat::SetFocus(window);
        const plat::Point p = Device(ControlCentre(id));
        headless::MouseDown(headless::Button::Left, p.x, p.y);
        headless::RunPending();
        EXPECT_EQ(plat::GetFocus(), control) << "control " << id;
        headless::MouseUp(headless::Button::Left, p.x, p.y);
        headless::KeyTap(plat::key::Escape);  // closes a list the press opened
        headless::RunPending();
    }
}

TEST_P(DisplayScale, AClickOnACellsLogicalCentreEditsThatCell) {
    ClearScene();
    SelectTool(Tool::WallRectangle);
    const CellCoord cells[] = {{0, 0}, {191, 115}, {100, 57}, {37, 99}};
    for (const CellCoord c : cells) {
        const plat::Point p = Device(CellPoint(c.x, c.y));
        headless::Click(p.x, p.y);
        headless::RunPending();
        EXPECT_TRUE(IsWall(c.x, c.y)) << c.x << "," << c.y;
    }
    EXPECT_EQ(WallCount(), 4);
}

// At the start size, the minimum and a wide window: the image is square-celled
// in device pixels too, a click on any corner pixel of a cell as drawn edits
// that cell, and a click in the free band around the image edits nothing.
TEST_P(DisplayScale, ClicksOnACellsDrawnCornersEditThatCellAndTheBandNothing) {
    const int q = Quarters();
    for (const plat::Point size : {plat::Point{1280, 860}, {800, 690}, {1700, 720}}) {
        headless::Resize(plat::ToDevice(size.x, q), plat::ToDevice(size.y, q));  // the user's pixels
        headless::RunPending();
        const plat::Rect client = plat::GetClientRect(window);
        ASSERT_EQ(client.right, size.x);
        // Every cell its own colour, composed at the window's scale.
        std::vector<std::uint32_t> shown(kCellCount);
        for (int i = 0; i < kCellCount; ++i) shown[std::size_t(i)] = 0x00100000u + std::uint32_t(i);
        plat::Surface frame;
        frame.scale = q;
        frame.Resize(plat::ToDevice(client.right, q), plat::ToDevice(client.bottom, q));
        {
            std::vector<std::uint32_t> kept = scene.pixels;
            scene.pixels = shown;
            ComposeFrame(frame, client);
            scene.pixels = kept;
        }
        const plat::Rect image = Device(canvasRect);
        const double cellW = image.Width() / double(kGridWidth), cellH = image.Height() / double(kGridHeight);
        EXPECT_LT(std::abs(cellW - cellH), 1.0 / kGridHeight) << size.x << "x" << size.y;

        SelectTool(Tool::WallRectangle);
        for (const CellCoord c : {CellCoord{0, 0}, {191, 115}, {100, 57}, {37, 99}, {150, 3}}) {
            const auto drawn = BoundsWhere(frame, image, [&](std::uint32_t v) {
                return v == shown[std::size_t(CellIndex(c.x, c.y))];
            });
            ASSERT_TRUE(drawn) << c.x << "," << c.y;
            for (const plat::Point corner : {plat::Point{drawn->left, drawn->top},
                                             {drawn->right - 1, drawn->top},
                                             {drawn->left, drawn->bottom - 1},
                                             {drawn->right - 1, drawn->bottom - 1}}) {
                ClearScene();
                headless::Click(corner.x, corner.y);
                headless::RunPending();
                EXPECT_TRUE(IsWall(c.x, c.y) && WallCount() == 1)
                    << size.x << "x" << size.y << " cell " << c.x << "," << c.y << " at " << corner.x
                    << "," << corner.y;
            }
        }

        // Below the image (the legend's band) and, in the wide window, beside it.
        ClearScene();
        SelectTool(Tool::SoundSource);
        std::vector<plat::Point> outside{{canvasRect.left + 40, canvasRect.bottom + 20},
                                         {canvasRect.right - 40, canvasRect.bottom + 50}};
        if (canvasRect.left > 264 + 4) outside.push_back({264 + 2, canvasRect.top + 100});
        for (const plat::Point p : outside) {
            const plat::Point d = Device(p);
            headless::Click(d.x, d.y);
            headless::RunPending();
        }
        EXPECT_TRUE(scene.sources.empty()) << size.x << "x" << size.y;
        EXPECT_EQ(WallCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DisplayScale, ::testing::Values(1.0, 1.5, 2.0),
                         [](const auto& param) { return "At" + std::to_string(int(param.param * 100)); });

// A panel rectangle at 200 % covers twice its device pixels each way: the
// button face's run of colour across and down, beside the 100 % one.
TEST(DisplayScaleFill, APanelRectangleCoversTwiceItsPixelsEachWayAt200) {
    auto faceRuns = [](double scale) {
        headless::Reset();
        headless::SetDisplayScale(scale);
        plat::virtual_audio::Reset();
        EXPECT_TRUE(StartProgram());
        headless::RunPending();
        const int q = plat::ScaleQuarters(scale);
        const plat::Rect logical = plat::GetWindowRect(plat::GetDlgItem(mainWindow, IDC_CLEAR));
        const plat::Point o = plat::ClientToScreen(mainWindow, {0, 0});
        const plat::Rect r = plat::ToDevice(
            plat::Rect{logical.left - o.x, logical.top - o.y, logical.right - o.x, logical.bottom - o.y}, q);
        const plat::Surface& shown = headless::PresentedFrame();
        // Just inside the border, clear of the label.
        const int x = r.left + plat::ToDevice(3, q), y = r.top + plat::ToDevice(3, q);
        const std::uint32_t face = shown.At(x, y);
        plat::Point run;
        for (int i = r.left; i < r.right; ++i) run.x += shown.At(i, y) == face;
        for (int j = r.top; j < r.bottom; ++j) run.y += shown.At(x, j) == face;
        StopProgram();
        return run;
    };
    const plat::Point at100 = faceRuns(1), at200 = faceRuns(2);
    EXPECT_GT(at100.x, 20);
    EXPECT_GT(at100.y, 10);
    EXPECT_EQ(at200.x, 2 * at100.x);
    EXPECT_EQ(at200.y, 2 * at100.y);
}

// Moved to a screen of another scale, the window is drawn anew at it with the
// same logical layout, clicks still reach their cells, and its minimum follows.
TEST_F(Program, MovingToAScreenOfAnotherScaleRedrawsAtIt) {
    headless::RunPending();
    headless::MoveToScreenOfScale(2);
    headless::RunPending();
    EXPECT_EQ(plat::WindowScale(window), 8);
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, 1280, 860}));
    EXPECT_EQ(canvasRect, (plat::Rect{264, 16, 1264, 620}));
    const plat::Surface& shown = headless::PresentedFrame();
    EXPECT_EQ(shown.width, 2560);
    EXPECT_EQ(shown.height, 1720);
    const std::uint32_t line = plat::ColourToPixel(colours::kStatusTopLine);
    EXPECT_EQ(shown.At(5, 1648), line);
    EXPECT_EQ(shown.At(5, 1649), line);

    ClearScene();
    SelectTool(Tool::WallRectangle);
    const plat::Point p = plat::ToDevice(CellPoint(150, 20), 8);
    headless::Click(p.x, p.y);
    headless::RunPending();
    EXPECT_TRUE(IsWall(150, 20));
    EXPECT_EQ(WallCount(), 1);

    headless::Resize(100, 100);  // below the minimum, in logical pixels
    headless::RunPending();
    EXPECT_EQ(plat::GetClientRect(window), (plat::Rect{0, 0, kMinClientWidth, kMinClientHeight}));
}

}  // namespace
