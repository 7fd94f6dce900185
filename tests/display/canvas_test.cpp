#include "display/canvas.h"

#include <vector>

#include "display_fixture.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace {

using CanvasTest = DisplayTest;

constexpr int kLeft = 264, kTop = 16, kW = 984, kH = 684;

TEST_F(CanvasTest, FrameImageAndGridLines) {
    DrawCanvas(surface);
    // Two pixels of frame around the image, then the window behind.
    EXPECT_EQ(surface.At(kLeft - 1, kTop + 40), Px(colours::kCanvasFrame));
    EXPECT_EQ(surface.At(kLeft - 2, kTop + 40), Px(colours::kCanvasFrame));
    EXPECT_EQ(surface.At(kLeft - 3, kTop + 40), Px(kSentinel));
    EXPECT_EQ(surface.At(kLeft + kW + 1, kTop + 40), Px(colours::kCanvasFrame));
    EXPECT_EQ(surface.At(kLeft + kW + 2, kTop + 40), Px(kSentinel));
    EXPECT_EQ(surface.At(kLeft + 40, kTop + 40), kImagePixel);
    EXPECT_EQ(surface.At(kLeft + kW - 1, kTop + kH - 1), kImagePixel);

    // Vertical lines over a row between two horizontal ones: exactly these columns.
    const std::vector<int> columns{0, 98, 196, 295, 393, 492, 590, 688, 787, 885, 984};
    std::vector<int> found;
    for (int x = kLeft - 2; x < kLeft + kW + 2; ++x)
        if (surface.At(x, kTop + 40) == Px(colours::kGridLine)) found.push_back(x - kLeft);
    EXPECT_EQ(found, columns);

    const std::vector<int> rows{0, 85, 171, 256, 342, 427, 513, 598, 684};
    found.clear();
    for (int y = kTop - 2; y < kTop + kH + 2; ++y)
        if (surface.At(kLeft + 40, y) == Px(colours::kGridLine)) found.push_back(y - kTop);
    EXPECT_EQ(found, rows);
    // Lines stop before their end points: the right and bottom edges.
    EXPECT_EQ(surface.At(kLeft + kW, kTop + kH), Px(colours::kCanvasFrame));
}

TEST_F(CanvasTest, MarkersSitOnImageCornersAndASourceOnTheListenerStillShows) {
    scene.sources.push_back({0, 0, 440, 0.5, 0, 0});
    scene.sources.push_back({191, 115, 440, 0.5, 0, 0});
    DrawCanvas(surface);
    EXPECT_EQ(surface.At(kLeft, kTop), Px(colours::kSourceMarker));
    EXPECT_EQ(surface.At(kLeft + kW, kTop + kH), Px(colours::kSourceMarker));
    // The markers reach past the image over the frame and the window behind it.
    EXPECT_EQ(surface.At(kLeft - 4, kTop), Px(colours::kSourceMarker));
    EXPECT_EQ(surface.At(kLeft + kW + 4, kTop + kH), Px(colours::kSourceMarker));
    EXPECT_EQ(CountPixels(surface, {0, 0, 1280, 860}, colours::kListenerMarker), 0);

    // A listener on a source's cell: the listener's larger marker on top, the
    // source again within it as a smaller dot.
    scene.listener = {191, 115, true};
    DrawCanvas(surface);
    const plat::Rect around{kLeft + kW - 9, kTop + kH - 9, kLeft + kW + 9, kTop + kH + 9};
    EXPECT_EQ(surface.At(kLeft + kW, kTop + kH), Px(colours::kSourceMarker));
    EXPECT_GT(CountPixels(surface, around, colours::kSourceMarker), 12);
    EXPECT_GT(CountPixels(surface, around, colours::kListenerMarker), 60);
    EXPECT_EQ(surface.At(kLeft, kTop), Px(colours::kSourceMarker));
}

TEST_F(CanvasTest, MarkerMappingSpreadsColumnsOver191Intervals) {
    // Column 96 of 191 intervals: 264 + trunc(96 / 191 * 984) = 264 + 494.
    scene.sources.push_back({96, 58, 440, 0.5, 0, 0});
    DrawCanvas(surface);
    const auto b = BoundsOf(surface, colours::kSourceMarker);
    ASSERT_TRUE(b);
    const int cx = kLeft + 494, cy = kTop + int(58.0 / 115.0 * kH);
    EXPECT_LE(b->left, cx - 5);
    EXPECT_GE(b->left, cx - 7);
    EXPECT_GE(b->right, cx + 5);
    EXPECT_LE(b->right, cx + 7);
    EXPECT_LE(b->top, cy - 5);
    EXPECT_GE(b->bottom, cy + 5);
}

// The outline of the inclusive block from (10, 5) to (12, 7) on a 984 x 684
// canvas: columns [52, 67), rows [30, 48), exactly the pixels the stretched
// image shows those cells in (column 51 still shows cell 9: 51 * 192 / 984 < 10).
constexpr plat::Rect kBlock{kLeft + 52, kTop + 30, kLeft + 67, kTop + 48};

TEST_F(CanvasTest, DragPreviewOutlinesExactlyTheDraggedBlockEitherWay) {
    struct Case {
        CellCoord start, current;
        plat::Rect outline;
    };
    const Case cases[] = {
        {{10, 5}, {12, 7}, kBlock},
        {{12, 7}, {10, 5}, kBlock},
        {{12, 5}, {10, 7}, kBlock},
        // One cell: the image shows it in columns [52, 57) and rows [30, 36).
        {{10, 5}, {10, 5}, {kLeft + 52, kTop + 30, kLeft + 57, kTop + 36}},
        // The last cell ends on the image's right and bottom edges.
        {{191, 115}, {191, 115}, {kLeft + 979, kTop + 679, kLeft + kW, kTop + kH}},
    };
    for (const Case& c : cases) {
        SetUp();
        interaction.buttonDown = true;
        interaction.dragInCanvas = true;
        interaction.dragStart = c.start;
        interaction.dragCurrent = c.current;
        DrawCanvas(surface);
        const auto b = BoundsOf(surface, colours::kDragPreview);
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, c.outline) << c.start.x << "," << c.start.y;
        // Outline only: the inside still shows the image.
        const plat::Rect inside = plat::Inflate(c.outline, -1, -1);
        EXPECT_EQ(CountPixels(surface, inside, colours::kDragPreview), 0);
        // Dotted: the top edge is not one solid run.
        const int onTop = CountPixels(surface, {c.outline.left, c.outline.top, c.outline.right,
                                                c.outline.top + 1},
                                      colours::kDragPreview);
        EXPECT_GT(onTop, 0);
        EXPECT_LT(onTop, c.outline.Width());
    }
}

TEST_F(CanvasTest, NoPreviewWithoutAPressInsideTheCanvas) {
    interaction.dragStart = {10, 5};
    interaction.dragCurrent = {12, 7};
    for (auto [down, inCanvas] : {std::pair{true, false}, {false, true}, {false, false}}) {
        interaction.buttonDown = down;
        interaction.dragInCanvas = inCanvas;
        DrawCanvas(surface);
        EXPECT_FALSE(BoundsOf(surface, colours::kDragPreview)) << down << inCanvas;
    }
}

TEST_F(CanvasTest, PreviewOnlyWithWallRectangleOrNoSelection) {
    plat::Window main = CreateTestMainWindow(640, 480);
    ASSERT_TRUE(main);
    plat::Window combo =
        plat::CreateChildWindow(plat::kComboBoxClass, "", main, IDC_TOOL, {14, 92, 234, 272});
    for (const char* item :
         {"Wall rectangle", "Wall freehand", "Eraser", "Sound source", "Listener"})
        plat::ComboAddItem(combo, item);
    controlPanel.toolCombo = combo;

    interaction.buttonDown = true;
    interaction.dragInCanvas = true;
    interaction.dragStart = {10, 5};
    interaction.dragCurrent = {12, 7};
    for (auto [selection, drawn] :
         {std::pair{0, true}, {1, false}, {2, false}, {3, false}, {4, false}, {-1, true}}) {
        plat::ComboSetSelection(combo, selection);
        plat::FillRect(surface, {0, 0, 1280, 860}, kSentinel);
        DrawCanvas(surface);
        EXPECT_EQ(BoundsOf(surface, colours::kDragPreview).has_value(), drawn) << selection;
    }

    plat::DestroyWindow(main);
}

TEST_F(CanvasTest, CanvasTooNarrowSqueezesIntoOneColumn) {
    canvasRect = {264, 16, 200, 500};  // right left of left: W = 1
    scene.sources.push_back({191, 58, 440, 0.5, 0, 0});
    DrawCanvas(surface);
    // Ten vertical lines on left, the eleventh on left + 1, and the image
    // squeezed under them into the one column at left.
    EXPECT_EQ(surface.At(264, 200), Px(colours::kGridLine));
    EXPECT_EQ(surface.At(265, 200), Px(colours::kGridLine));
    // The frame, grown from an inverted rectangle, has no pixel.
    EXPECT_EQ(surface.At(266, 200), Px(kSentinel));
    // The marker's centre lands on left + W.
    EXPECT_EQ(surface.At(265, 16 + int(58.0 / 115.0 * 484)), Px(colours::kSourceMarker));

    canvasRect = {264, 16, -16, -48};  // a minimised window
    interaction.buttonDown = interaction.dragInCanvas = true;
    interaction.dragCurrent = {191, 115};
    DrawCanvas(surface);
}

}  // namespace
