// Reading the desktop's scale from an X resource string.
#include "platform/sdl/display_scale.h"

#include <gtest/gtest.h>

#include "platform/geometry.h"

namespace {

// Checks the two steps from X resource text to a desktop scale: the dpi is taken from the line
// with exactly the right name, 0 standing for a missing, non-numeric or negative value, and is
// then turned into quarters.
TEST(XftDpi, IsReadFromItsOwnLineOfTheResourceString) {
    struct Case {
        const char* resources;
        double dpi;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"Xft.dpi: 120", 120},
        {"Xft.dpi :\t96.5\n", 96.5},
        {"Xft.dpis:\t192\n", 0},
        {"*dpi:\t192\nXft.hinting:\t1\n", 0},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t-96\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::sdl::XftDpi(c.resources), c.dpi) << c.resources;
}

TEST(XftDpi, GivesTheScaleRoundedToAQuarter) {
    struct Case {
        double dpi;
        int quarters;
    };
    // 96 dpi is 100 %; below it stays 100 %, and nothing goes past 400 %.
    const Case cases[] = {{96, 4}, {120, 5}, {144, 6}, {168, 7}, {192, 8}, {130, 5},
                          {131, 5}, {132, 6}, {72, 4}, {1000, 16}};
    // The quarters are dpi / 96 * 4, rounded: 131 gives 5.46 and so 5, 132 gives 5.5 and goes up
    // to 6.
    for (const Case& c : cases) EXPECT_EQ(plat::ScaleQuarters(c.dpi / 96.0), c.quarters) << c.dpi;
}

}  // namespace
