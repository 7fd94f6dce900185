#include "app/canvas_mouse.h"

#include <chrono>
#include <random>
#include <thread>

#include "display/colours.h"
#include "display/frame.h"
#include "platform/keys.h"
#include "program_fixture.h"
#include "tests/display/display_fixture.h"
#include "tests/wait_for.h"

namespace {

class CanvasMouse : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        ClearScene();
    }
    void CheckPointerInputLeavesNoStalePixels();
};

TEST_F(CanvasMouse, PixelToCellCoversTheGridAndClampsOutside) {
    const plat::Rect c = canvasRect;
    struct Case {
        plat::Point p;
        int cx, cy;
    };
    for (const Case& k : {Case{{c.left, c.top}, 0, 0},
                          Case{{c.right - 1, c.bottom - 1}, 191, 115},
                          Case{{c.left - 50, c.top + 1}, 0, 0},
                          Case{{c.right + 50, c.bottom + 50}, 191, 115}}) {
        const CellCoord cell = PixelToCell(k.p);
        EXPECT_EQ(cell.x, k.cx) << k.p.x << "," << k.p.y;
        EXPECT_EQ(cell.y, k.cy) << k.p.x << "," << k.p.y;
    }
    EXPECT_TRUE(PointInCanvas({c.left, c.top}));
    EXPECT_FALSE(PointInCanvas({c.right, c.top}));
    EXPECT_FALSE(PointInCanvas({c.left, c.bottom}));

    // A canvas squeezed below two pixels divides by one: every point is an edge column.
    canvasRect = {264, 16, 265, 500};
    EXPECT_EQ(PixelToCell({264, 100}).x, 0);
    EXPECT_EQ(PixelToCell({265, 100}).x, 191);
}

TEST_F(CanvasMouse, WallRectangleDragFillsTheBlockBetweenTheCorners) {
    Press(CellPoint(10, 20));
    Move(CellPoint(7, 23));
    Move(CellPoint(5, 25));
    headless::RunPending();
    // Nothing is built before the release; the preview state follows the pointer.
    EXPECT_EQ(WallCount(), 0);
    EXPECT_TRUE(interaction.buttonDown && interaction.dragInCanvas);
    EXPECT_EQ(interaction.dragCurrent.x, 5);
    EXPECT_EQ(interaction.dragCurrent.y, 25);

    Release(CellPoint(5, 25));
    headless::RunPending();
    EXPECT_EQ(WallCount(), 36);
    for (int y = 20; y <= 25; ++y)
        for (int x = 5; x <= 10; ++x) EXPECT_TRUE(IsWall(x, y)) << x << "," << y;
    const WallBrush brush = CurrentWallBrush();
    EXPECT_EQ(scene.grid[CellIndex(5, 20)].material, brush.material);
    EXPECT_EQ(scene.grid[CellIndex(5, 20)].thickness, brush.thickness);
    EXPECT_FALSE(interaction.buttonDown);

    // A click paints exactly its cell.
    headless::Click(CellPoint(100, 100).x, CellPoint(100, 100).y);
    headless::RunPending();
    EXPECT_EQ(WallCount(), 37);
    EXPECT_TRUE(IsWall(100, 100));
}

TEST_F(CanvasMouse, SoundSourceGoesToTheReleaseCellAndBringsAListener) {
    SelectTool(Tool::SoundSource);
    Press(CellPoint(30, 30));
    Release(CellPoint(40, 50));
    headless::RunPending();
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_EQ(scene.sources[0].x, 40);
    EXPECT_EQ(scene.sources[0].y, 50);
    const SourceSettings settings = CurrentSourceSettings();
    EXPECT_EQ(scene.sources[0].frequency, settings.frequency);
    EXPECT_EQ(scene.sources[0].amplitude, settings.amplitude);
    EXPECT_TRUE(scene.listener.present);
    EXPECT_EQ(scene.listener.x, kGridCentreX);
    EXPECT_EQ(scene.listener.y, kGridCentreY);

    // Released outside the canvas: the drag ends without a source.
    Press(CellPoint(60, 60));
    Release({canvasRect.right + 3, 300});
    headless::RunPending();
    EXPECT_EQ(scene.sources.size(), 1u);
    EXPECT_FALSE(interaction.buttonDown);

    // The listener tool moves the listener to its release cell.
    SelectTool(Tool::Listener);
    Press(CellPoint(10, 10));
    Release(CellPoint(12, 11));
    headless::RunPending();
    EXPECT_EQ(scene.listener.x, 12);
    EXPECT_EQ(scene.listener.y, 11);
}

// A click with the Sound source tool on a cell that holds a source retunes it
// to the sliders: one marker is one source.
TEST_F(CanvasMouse, ASourceClickOnASourceRetunesItInsteadOfStackingAnother) {
    AddSource({40, 50}, {200, 0.3});
    AddSource({41, 50}, {250, 0.3});  // next to it: a cell of its own
    SelectTool(Tool::SoundSource);
    Press(CellPoint(40, 50));
    Release(CellPoint(40, 50));
    headless::RunPending();
    const SourceSettings settings = CurrentSourceSettings();
    ASSERT_EQ(scene.sources.size(), 2u);
    EXPECT_EQ(scene.sources[0].frequency, settings.frequency);
    EXPECT_EQ(scene.sources[0].amplitude, settings.amplitude);
    EXPECT_EQ(scene.sources[1].frequency, 250);
    CtrlKey('Z');
    EXPECT_EQ(scene.sources[0].frequency, 200) << "the retuning is one step";
}

// The eraser takes every source and the listener it passes over, and Escape
// gives them back with the walls; a finished stroke is one undo step.
TEST_F(CanvasMouse, TheEraserRemovesTheSourcesAndTheListenerItPassesOver) {
    AddSource({25, 40}, {200, 0.3});
    AddSource({25, 40}, {300, 0.3});  // two stacked, as an older file may hold
    AddSource({25, 41}, {400, 0.3});  // beside the stroke: stays
    PlaceListener({32, 40});
    PaintCell(28, 40, Tool::WallRectangle, {Concrete, 0.3});
    SelectTool(Tool::Eraser);
    for (bool cancel : {true, false}) {
        Press(CellPoint(20, 40));
        Move(CellPoint(40, 40));
        headless::RunPending();
        EXPECT_EQ(scene.sources.size(), 1u) << "at once, during the drag";
        EXPECT_FALSE(scene.listener.present);
        EXPECT_FALSE(IsWall(28, 40));
        if (cancel) headless::KeyTap(plat::key::Escape);
        Release(CellPoint(40, 40));
        headless::RunPending();
        if (cancel) {
            ASSERT_EQ(scene.sources.size(), 3u);
            EXPECT_TRUE(scene.listener.present);
            EXPECT_TRUE(IsWall(28, 40));
        }
    }
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_EQ(scene.sources[0].frequency, 400);
    CtrlKey('Z');
    EXPECT_EQ(scene.sources.size(), 3u);
    EXPECT_TRUE(scene.listener.present && scene.listener.x == 32);
    EXPECT_TRUE(IsWall(28, 40));
}

// The 2049th source is refused, and the canvas says so for a few seconds.
TEST_F(CanvasMouse, SourceBeyondTheLimitIsRefusedWithANotice) {
    ASSERT_TRUE(test_wait::WaitFor([] { return audioDeviceState.load() == AudioDeviceState::Playing; },
                                   std::chrono::seconds(5)));
    SelectTool(Tool::SoundSource);
    for (int i = 0; i + 1 < kMaxSources; ++i) AddSource({i % kGridWidth, 3}, {300, 0.01});
    const plat::Rect noticeArea{canvasRect.left + 12, canvasRect.top + 12, canvasRect.left + 420,
                                canvasRect.top + 40};
    auto noticeShown = [&] {
        headless::RunUntil(headless::Now() + kTimerIntervalMs);
        return TextBounds(headless::PresentedFrame(), colours::kNoticeText, Px(colours::kNoticeBox),
                          noticeArea)
            .has_value();
    };

    Press(CellPoint(40, 50));
    Release(CellPoint(40, 50));
    headless::RunPending();
    ASSERT_EQ(scene.sources.size(), static_cast<std::size_t>(kMaxSources)) << "the 2048th is taken";
    EXPECT_FALSE(noticeShown());

    Press(CellPoint(41, 50));
    Release(CellPoint(41, 50));
    headless::RunPending();
    EXPECT_EQ(scene.sources.size(), static_cast<std::size_t>(kMaxSources));
    EXPECT_EQ(scene.sources.back().x, 40);
    EXPECT_TRUE(noticeShown());
    headless::RunUntil(headless::Now() + kSourceLimitNoticeMs - 200);
    EXPECT_TRUE(noticeShown()) << "still there just before it times out";
    headless::RunUntil(headless::Now() + 300);
    EXPECT_FALSE(noticeShown());
}

TEST_F(CanvasMouse, AFastStrokeFillsTheLineBetweenItsPointerCells) {
    // Three pointer events 30 and 40 cells apart, as a quick flick gives.
    SelectTool(Tool::WallFreehand);
    Press(CellPoint(10, 50));
    Move(CellPoint(40, 50));
    Move(CellPoint(70, 90));
    Release(CellPoint(70, 90));
    headless::RunPending();
    // Row 50 from 10 to 40, then the eight-connected line to (70, 90): one cell
    // in each of its 40 rows.
    EXPECT_EQ(WallCount(), 31 + 40);
    for (int x = 10; x <= 40; ++x) EXPECT_TRUE(IsWall(x, 50)) << x;
    for (int y = 51; y <= 90; ++y) {
        int inRow = 0;
        for (int x = 40; x <= 70; ++x) inRow += IsWall(x, y) ? 1 : 0;
        EXPECT_EQ(inRow, 1) << "row " << y;
    }
    EXPECT_TRUE(IsWall(70, 90));
    const WallBrush brush = CurrentWallBrush();
    EXPECT_EQ(scene.grid[CellIndex(55, 70)].material, brush.material);
    EXPECT_EQ(scene.grid[CellIndex(55, 70)].thickness, brush.thickness);

    // The eraser clears a line the same way, and only that line.
    SelectTool(Tool::Eraser);
    Press(CellPoint(20, 50));
    Move(CellPoint(30, 50));
    Release(CellPoint(30, 50));
    headless::RunPending();
    EXPECT_EQ(WallCount(), 31 + 40 - 11);
    for (int x = 20; x <= 30; ++x) EXPECT_FALSE(IsWall(x, 50)) << x;
    EXPECT_TRUE(IsWall(19, 50) && IsWall(31, 50));

    // Leaving the canvas breaks the line: no wall where the pointer was outside.
    ClearScene();
    SelectTool(Tool::WallFreehand);
    Press(CellPoint(5, 100));
    Move({canvasRect.left - 20, 300});
    Move(CellPoint(5, 10));
    Release(CellPoint(5, 10));
    headless::RunPending();
    EXPECT_EQ(WallCount(), 2);
}

TEST_F(CanvasMouse, EscapeCancelsTheDragWithNothingApplied) {
    PaintCell(30, 40, Tool::WallRectangle, {Concrete, 2.5});  // crossed by the strokes
    const Cell wall = scene.grid[CellIndex(30, 40)];
    for (Tool tool : {Tool::WallRectangle, Tool::WallFreehand, Tool::Eraser, Tool::SoundSource,
                      Tool::Listener}) {
        // Whatever had the focus before, the press in the canvas takes it.
        plat::SetFocus(controlPanel.frequencySlider);
        SelectTool(tool);
        Press(CellPoint(20, 40));
        Move(CellPoint(40, 40));
        headless::RunPending();
        EXPECT_EQ(plat::GetFocus(), window);
        headless::KeyTap(plat::key::Escape);
        Move(CellPoint(45, 40));  // after the cancel, movement paints nothing
        Release(CellPoint(45, 40));
        headless::RunPending();
        EXPECT_FALSE(interaction.buttonDown) << int(tool);
        EXPECT_EQ(WallCount(), 1) << int(tool);
        const Cell& c = scene.grid[CellIndex(30, 40)];
        EXPECT_TRUE(c.isWall && c.material == wall.material && c.thickness == wall.thickness)
            << int(tool);
        EXPECT_EQ(scene.grid[CellIndex(25, 40)].thickness, kErasedThickness) << int(tool);
        EXPECT_TRUE(scene.sources.empty()) << int(tool);
        EXPECT_FALSE(scene.listener.present) << int(tool);
    }
    // With no drag going on, Escape does nothing to the scene.
    headless::KeyTap(plat::key::Escape);
    headless::RunPending();
    EXPECT_EQ(WallCount(), 1);
}

TEST_F(CanvasMouse, PressOutsideThenDragInsidePaintsNothing) {
    for (Tool tool : {Tool::WallFreehand, Tool::WallRectangle}) {
        SelectTool(tool);
        Press({600, canvasRect.top - 5});
        Move(CellPoint(20, 20));
        Move(CellPoint(30, 20));
        headless::RunPending();
        EXPECT_FALSE(interaction.buttonDown);
        Release(CellPoint(30, 20));
        headless::RunPending();
        EXPECT_EQ(WallCount(), 0);
    }
}

TEST_F(CanvasMouse, AnUnhandledReleaseLeavesTheFreehandDragGoing) {
    SelectTool(Tool::WallFreehand);
    Press(CellPoint(20, 20));
    Move({canvasRect.right + 10, 400});  // off the canvas; the release never arrives
    Move(CellPoint(25, 20));             // back over the canvas with the button up
    headless::RunPending();
    EXPECT_TRUE(IsWall(25, 20));
    Release(CellPoint(25, 20));
    Move(CellPoint(30, 20));
    headless::RunPending();
    EXPECT_FALSE(IsWall(30, 20));
}

TEST_F(CanvasMouse, TooltipAppearsAtTheSeventeenthEventInAWallCell) {
    PaintCell(20, 20, Tool::WallRectangle, {Concrete, 1.0});
    const plat::Point p = CellPoint(20, 20);
    for (int event = 1; event <= 16; ++event) {
        Move({p.x, p.y + (event % 2)});
        headless::RunPending();
        ASSERT_FALSE(interaction.tooltipVisible) << "event " << event;
    }
    Move(p);
    headless::RunPending();
    EXPECT_TRUE(interaction.tooltipVisible);
    EXPECT_EQ(interaction.lastMousePoint, p);

    Move(CellPoint(21, 20));
    headless::RunPending();
    EXPECT_FALSE(interaction.tooltipVisible);

    // Never over air, however long the pointer rests.
    for (int event = 0; event < 30; ++event) Move(CellPoint(21, 20));
    headless::RunPending();
    EXPECT_FALSE(interaction.tooltipVisible);
    Move({canvasRect.right + 5, 300});
    headless::RunPending();
    EXPECT_EQ(interaction.hoverCell.x, -1);
    EXPECT_EQ(interaction.hoverCount, 0);
}

// Pointer input repaints only what it changes: after each random step (moves
// over air, walls, panel controls and the status bar, rectangle drags, ticks)
// the screen equals a repaint of the whole window. The status bar is left out:
// the audio thread moves its peak figure at any time. With image rows the
// repaint must also show what the program's own picture of its window holds,
// every stale pixel written.
void CanvasMouse::CheckPointerInputLeavesNoStalePixels() {
    ASSERT_TRUE(test_wait::WaitFor([] { return audioReady.load(); }, std::chrono::seconds(5)));
    FillWallRectangle({150, 80}, {191, 115}, {Concrete, 1.0});  // reaches the canvas's corner
    FillWallRectangle({20, 10}, {40, 30}, {Glass, 1.0});
    headless::RunUntil(headless::Now() + kTimerIntervalMs);

    std::mt19937 random(7);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto canvasPoint = [&] {
        return plat::Point{uniform(canvasRect.left, canvasRect.right - 1),
                           uniform(canvasRect.top, canvasRect.bottom - 1)};
    };
    const int controls[] = {IDC_TOOL, IDC_FREQUENCY, IDC_MUTE, IDC_CLEAR, IDC_SCENE_DEMO};
    for (int step = 0; step < 120; ++step) {
        switch (uniform(0, 5)) {
            case 0: {  // rest on a wall cell until the hint shows
                const plat::Point p = (random() & 1) ? CellPoint(uniform(150, 191), uniform(80, 115))
                                                   : CellPoint(uniform(20, 40), uniform(10, 30));
                for (int event = 0; event < 20; ++event) Move({p.x, p.y + event % 2});
                break;
            }
            case 1:
                Move(canvasPoint());
                break;
            case 2:
                Move(ControlCentre(controls[uniform(0, 4)]));
                break;
            case 3:
                Move({uniform(0, 1279), (random() & 1) ? uniform(0, 823) : uniform(824, 859)});
                break;
            case 4: {  // a rectangle drag in a few movements
                Press(canvasPoint());
                for (int n = uniform(1, 4); n > 0; --n) {
                    Move(canvasPoint());
                    headless::RunPending();
                }
                if ((random() & 1)) Release(canvasPoint());
                break;
            }
            case 5:
                headless::RunUntil(headless::Now() + kTimerIntervalMs);
                break;
        }
        headless::RunPending();
        const plat::Surface shown = headless::PresentedFrame();
        plat::InvalidateRect(window, nullptr);
        plat::UpdateWindow(window);
        const plat::Surface& whole = headless::PresentedFrame();
        int stale = 0;
        for (int y = 0; y < statusRect.top; ++y)
            for (int x = 0; x < whole.width; ++x)
                if (shown.At(x, y) != whole.At(x, y) && stale++ == 0)
                    ADD_FAILURE() << "step " << step << ": stale pixel at " << x << "," << y << std::hex << " shown " << shown.At(x, y) << " whole " << whole.At(x, y);
        ASSERT_EQ(stale, 0) << "step " << step;
        if (!imageRows) continue;
        const plat::Surface picture = plat::CopyWindowImage(window, plat::GetClientRect(window));
        for (int y = 0; y < statusRect.top; ++y)
            for (int x = 0; x < whole.width; ++x)
                if (picture.At(x, y) != whole.At(x, y) && stale++ == 0)
                    ADD_FAILURE() << "step " << step << ": shown unlike the picture at " << x << "," << y;
        ASSERT_EQ(stale, 0) << "step " << step;
    }
}

TEST_F(CanvasMouse, PointerInputLeavesNoStalePixels) { CheckPointerInputLeavesNoStalePixels(); }

// Where the window system repeats the image's rows (the SDL backend on X).
class CanvasMouseOverImageRows : public CanvasMouse {
protected:
    CanvasMouseOverImageRows() { imageRows = true; }
};

TEST_F(CanvasMouseOverImageRows, PointerInputLeavesNoStalePixels) {
    CheckPointerInputLeavesNoStalePixels();
}

TEST_F(CanvasMouse, MovementThatChangesNothingPaintsNothing) {
    headless::RunUntil(headless::Now() + kTimerIntervalMs);
    headless::RunPending();
    const int presents = headless::PresentCount();
    const plat::Point p = CellPoint(50, 50);
    Move({p.x + 1, p.y});  // within one air cell
    Move(p);
    Move(CellPoint(51, 50));  // to the next air cell: no hint over air
    Move(CellPoint(90, 60));
    headless::RunPending();
    EXPECT_EQ(headless::PresentCount(), presents);
}

}  // namespace

namespace {

class RestingHint : public CanvasMouse {
protected:
    static bool HintInFrame() {
        const plat::Rect box = WallTooltipArea(interaction.lastMousePoint);
        return CountPixels(headless::PresentedFrame(), box, colours::kTooltipBox) > 100;
    }
};

TEST_F(RestingHint, ShowsAfterTheRestTimeOnAWallCellAndGoesAsBefore) {
    PaintCell(20, 20, Tool::WallRectangle, {Concrete, 1.0});
    const std::uint64_t start = headless::Now();
    Move(CellPoint(20, 20));  // one event, then the mouse rests
    headless::RunUntil(start + kTooltipRestMs - 20);
    EXPECT_FALSE(interaction.tooltipVisible);
    EXPECT_FALSE(HintInFrame());
    // Shown by the first tick after the rest time, and painted.
    headless::RunUntil(start + kTooltipRestMs + kTimerIntervalMs);
    EXPECT_TRUE(interaction.tooltipVisible);
    EXPECT_TRUE(HintInFrame());

    // Gone at the first event in another cell; never over air however long.
    Move(CellPoint(21, 20));
    headless::RunUntil(headless::Now() + 2000);
    EXPECT_FALSE(interaction.tooltipVisible);
    EXPECT_FALSE(HintInFrame());

    // Leaving the window from a wall cell before the rest time: no hint later.
    Move(CellPoint(20, 20));
    headless::RunPending();
    headless::MouseLeave();
    headless::RunUntil(headless::Now() + 2000);
    EXPECT_FALSE(interaction.tooltipVisible);
    // Nor does it outlast a leave once shown.
    Move(CellPoint(20, 20));
    headless::RunUntil(headless::Now() + 1000);
    ASSERT_TRUE(interaction.tooltipVisible);
    headless::MouseLeave();
    headless::RunPending();
    EXPECT_FALSE(interaction.tooltipVisible);
    EXPECT_FALSE(HintInFrame());
}

TEST_F(RestingHint, ShowingAndHidingRepaintOnlyTheHintsBox) {
    PaintCell(20, 20, Tool::WallRectangle, {Concrete, 1.0});
    Move(CellPoint(20, 20));
    headless::RunPending();
    const plat::Rect box = WallTooltipArea(interaction.lastMousePoint);
    // Between two ticks, so that no tick's own invalidation joins in.
    interaction.hoverSinceMs = headless::Now() - kTooltipRestMs;
    {
        std::lock_guard lock(sceneLock);
        ShowHintAfterRest();
    }
    EXPECT_EQ(PendingPaintArea(), box);
    // The next event in another wall cell moves it: the old box and the new.
    PaintCell(25, 20, Tool::WallRectangle, {Concrete, 1.0});
    Move(CellPoint(25, 20));
    EXPECT_EQ(PendingPaintArea(), box);  // hidden: only where it was
}

// At the window's right and bottom edges the hint turns to the pointer's left
// and above it, and is read whole.
TEST_F(RestingHint, NearTheWindowsEdgesTheHintStaysWhollyInside) {
    const plat::Rect client = plat::GetClientRect(mainWindow);
    for (const CellCoord cell : {CellCoord{kGridWidth - 1, 10}, CellCoord{kGridWidth - 1, kGridHeight - 1},
                                 CellCoord{100, kGridHeight - 1}}) {
        PaintCell(cell.x, cell.y, Tool::WallRectangle, {Concrete, 1.0});
        Move(CellPoint(cell.x, cell.y));
        headless::RunUntil(headless::Now() + kTooltipRestMs + 2 * kTimerIntervalMs);
        ASSERT_TRUE(interaction.tooltipVisible);
        const plat::Rect box = WallTooltipArea(interaction.lastMousePoint);
        EXPECT_EQ(plat::Intersect(box, client), box) << cell.x << "," << cell.y;
        EXPECT_TRUE(HintInFrame());
        Move({canvasRect.right + 5, 300});
        headless::RunPending();
    }
}

}  // namespace
