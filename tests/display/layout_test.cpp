#include <gtest/gtest.h>

#include <cstdlib>

#include "display/layout.h"
#include "display/legend.h"
#include "simulation/scene.h"

TEST(LayoutWindow, SplitsClientAreaIntoCanvasAndStatusBar) {
    struct Case {
        int w, h;
        plat::Rect canvas, status;
    };
    const Case cases[] = {
        {1280, 860, {264, 16, 1264, 620}, {0, 824, 1280, 860}},  // the start size: width-limited
        {800, 693, {264, 16, 784, 330}, {0, 657, 800, 693}},     // the minimum size
        {2000, 700, {685, 16, 1562, 546}, {0, 664, 2000, 700}},  // wide: height-limited, centred
        {0, 0, {264, 16, -16, -48}, {0, -36, 0, 0}},             // no room: the bare area
    };
    for (const Case& c : cases) {
        LayoutWindow(c.w, c.h);
        EXPECT_EQ(canvasRect, c.canvas) << c.w << "x" << c.h;
        EXPECT_EQ(statusRect, c.status) << c.w << "x" << c.h;
    }
}

// At every size from the minimum up the image has the grid's shape to within a
// pixel, is as large as fits above the legend, sits at the top of the area and
// centred across it, and the legend fits below it above the status bar.
TEST(LayoutWindow, CanvasHasTheGridsShapeWithTheLegendBelow) {
    for (int w = 800; w <= 3000; w += 37)
        for (int h = 690; h <= 2000; h += 29) {
            LayoutWindow(w, h);
            const plat::Rect r = canvasRect;
            const double cellW = double(r.Width()) / kGridWidth, cellH = double(r.Height()) / kGridHeight;
            ASSERT_LT(std::abs(cellW * kGridHeight - r.Height()), 1.0) << w << "x" << h;
            ASSERT_LT(std::abs(cellH * kGridWidth - r.Width()), 1.0) << w << "x" << h;
            EXPECT_EQ(r.top, 16);
            EXPECT_LE(std::abs((r.left - 264) - (w - 16 - r.right)), 1) << w << "x" << h;
            const plat::Rect legend = LegendArea();
            ASSERT_FALSE(legend.Empty()) << w << "x" << h;
            EXPECT_LE(legend.bottom, h - 48);
            EXPECT_EQ(legend.top, r.bottom + 2 + kLegendGap);
            // Largest: either side touches the area it may use.
            EXPECT_TRUE(r.left == 264 || legend.bottom == h - 48) << w << "x" << h;
        }
}
