#include <gtest/gtest.h>

#include "display/layout.h"

TEST(LayoutWindow, SplitsClientAreaIntoCanvasAndStatusBar) {
    struct Case {
        int w, h;
        plat::Rect canvas, status;
    };
    const Case cases[] = {
        {800, 600, {264, 16, 784, 552}, {0, 564, 800, 600}},
        {0, 0, {264, 16, -16, -48}, {0, -36, 0, 0}},
        {1280, 860, {264, 16, 1264, 812}, {0, 824, 1280, 860}},
    };
    for (const Case& c : cases) {
        LayoutWindow(c.w, c.h);
        EXPECT_EQ(canvasRect, c.canvas) << c.w << "x" << c.h;
        EXPECT_EQ(statusRect, c.status) << c.w << "x" << c.h;
    }
}
