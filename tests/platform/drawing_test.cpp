// Pixel rules of the drawing operations, checked on small surfaces drawn as text
// pictures: '.' background, '#' the drawing colour, 'o' black outline, '-' a
// colour laid down before the operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/image_rows.h"
#include "platform/surface.h"

namespace plat {
namespace {

// A Colour, so the surface holds it as ColourToPixel(kInk); the two constants below are already
// pixel values and are compared with a surface's pixels as they stand.
constexpr Colour kInk = Rgb(200, 100, 50);
constexpr std::uint32_t kBackground = 0x00123456;
constexpr std::uint32_t kUnder = 0x00777777;

// Writes the pixels directly instead of through FillRect, which is itself under test here, so a
// fault there cannot spoil the starting picture.
Surface Blank(int w, int h) {
    Surface s;
    s.Resize(w, h);
    std::fill(s.pixels.begin(), s.pixels.end(), kBackground);
    return s;
}

std::string Picture(const Surface& s) {
    std::string out;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            std::uint32_t p = s.At(x, y);
            // The colours are told apart by exact value, so anything an operation blends or gets
            // slightly wrong comes out as '?' and fails the comparison. Black is pixel value 0,
            // which the ellipse cases rely on for their outline.
            out += p == kBackground           ? '.'
                   : p == ColourToPixel(kInk) ? '#'
                   : p == 0                   ? 'o'
                   : p == kUnder              ? '-'
                                              : '?';
        }
        out += '\n';
    }
    return out;
}

// Ends each row with a newline as Picture does, so the two strings compare equal and a failure
// prints as two pictures.
std::string Rows(std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) (out += r) += '\n';
    return out;
}

// One drawing and the picture it must leave. The draw function gets a blank surface of w by h and
// may set its clip, origin, parts or scale before it draws.
struct Case {
    const char* name;
    int w, h;
    std::function<void(Surface&)> draw;
    std::string expected;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A new surface for each case, so a clip or origin set by one does not reach the next.
        Surface s = Blank(c.w, c.h);
        c.draw(s);
        EXPECT_EQ(Picture(s), c.expected) << c.name;
    }
}

TEST(Drawing, ColourValuesAreBgrAndSurfacePixelsRgb) {
    // 16, 22 and 36 are 0x10, 0x16 and 0x24. A Colour keeps red in its low byte, giving 0x241610;
    // a pixel keeps blue there, giving 0x101624.
    EXPECT_EQ(Rgb(16, 22, 36), 0x241610u);
    EXPECT_EQ(ColourToPixel(Rgb(16, 22, 36)), 0x101624u);
}

TEST(Drawing, FillRectExcludesRightAndBottomAndRespectsClipAndOrigin) {
    RunCases({
        {"plain", 6, 4,
         [](Surface& s) {
             // Covers x 1 to 3 and y 1 to 2: column 4 and row 3 are the excluded edges.
             FillRect(s, {1, 1, 4, 3}, kInk);
         },
         Rows({"......", ".###..", ".###..", "......"})},
        {"empty and inverted", 4, 2,
         [](Surface& s) {
             // Equal left and right is an empty rectangle, and right below left an inverted one.
             // Neither may draw, nor be turned round into a valid one.
             FillRect(s, {2, 0, 2, 2}, kInk);
             FillRect(s, {3, 2, 1, 0}, kInk);
         },
         Rows({"....", "...."})},
        {"beyond the surface", 4, 3,
         [](Surface& s) {
             FillRect(s, {-5, -5, 2, 2}, kInk);
         },
         Rows({"##..", "##..", "...."})},
        {"clip", 6, 3,
         [](Surface& s) {
             s.clip = {2, 1, 4, 3};
             FillRect(s, {0, 0, 6, 3}, kInk);
         },
         Rows({"......", "..##..", "..##.."})},
        {"clip larger than the surface", 3, 2,
         [](Surface& s) {
             // The clip alone does not keep a drawing inside the pixels: it has to be cut to the
             // surface too, or this fill would write outside the pixel memory.
             s.clip = {-10, -10, 10, 10};
             FillRect(s, {0, 0, 10, 10}, kInk);
         },
         Rows({"###", "###"})},
        {"origin", 6, 3,
         [](Surface& s) {
             // The origin is added to the coordinates drawn at, so x 0 to 1 lands on 3 to 4 and y
             // 0 on row 1.
             s.origin = {3, 1};
             FillRect(s, {0, 0, 2, 1}, kInk);
         },
         Rows({"......", "...##.", "......"})},
    });
}

TEST(Drawing, LinesExcludeTheirEndPoint) {
    RunCases({
        {"horizontal", 6, 2,
         [](Surface& s) {
             DrawLine(s, {0, 1}, {5, 1}, kInk);
         },
         Rows({"......", "#####."})},
        {"horizontal backwards", 6, 1,
         [](Surface& s) {
             // The excluded end is the second point given, not the one further right: drawn from 5
             // to 0, pixel 5 is set and pixel 0 is not.
             DrawLine(s, {5, 0}, {0, 0}, kInk);
         },
         Rows({".#####"})},
        {"vertical", 2, 4,
         [](Surface& s) {
             DrawLine(s, {1, 0}, {1, 3}, kInk);
         },
         Rows({".#", ".#", ".#", ".."})},
        {"diagonal", 4, 4,
         [](Surface& s) {
             DrawLine(s, {0, 0}, {3, 3}, kInk);
         },
         Rows({"#...", ".#..", "..#.", "...."})},
        {"shallow", 6, 2,
         [](Surface& s) {
             // y grows by a third per column and is rounded: 0, 0.33, 0.67, 1, 1.33, 1.67 give
             // rows 0, 0, 1, 1, 1, 2. The pixel at x = 5 is therefore on row 2, below this two-row
             // surface, and row 1 shows three pixels.
             DrawLine(s, {0, 0}, {6, 2}, kInk);
         },
         Rows({"##....", "..###."})},
        {"zero length", 3, 1,
         [](Surface& s) {
             // With the end point excluded, a line from a point to itself has no pixels left.
             DrawLine(s, {1, 0}, {1, 0}, kInk);
         },
         Rows({"..."})},
        {"clipped", 6, 1,
         [](Surface& s) {
             s.clip = {2, 0, 4, 1};
             DrawLine(s, {-3, 0}, {9, 0}, kInk);
         },
         Rows({"..##.."})},
        {"origin", 4, 3,
         [](Surface& s) {
             s.origin = {1, 2};
             DrawLine(s, {0, 0}, {2, 0}, kInk);
         },
         Rows({"....", "....", ".##."})},
    });
}

TEST(Drawing, DottedLinesAlternateStartingOn) {
    RunCases({
        {"horizontal", 8, 1,
         [](Surface& s) {
             // Pixels 0 to 6 belong to the line and the even ones are set; 7 is its end point and
             // would be off in any case.
             DrawLine(s, {0, 0}, {7, 0}, kInk, LineStyle::Dotted);
         },
         Rows({"#.#.#.#."})},
        {"vertical", 1, 5,
         [](Surface& s) {
             DrawLine(s, {0, 0}, {0, 5}, kInk, LineStyle::Dotted);
         },
         Rows({"#", ".", "#", ".", "#"})},
        // The pattern counts from the start point even where the clip hides it.
        {"clipped start", 6, 1,
         [](Surface& s) {
             // Pixel 1 is the second of the pattern and stays off. Were the count to begin at the
             // clip's edge, 1, 3 and 5 would be set instead of 2 and 4.
             s.clip = {1, 0, 6, 1};
             DrawLine(s, {0, 0}, {6, 0}, kInk, LineStyle::Dotted);
         },
         Rows({"..#.#."})},
    });
}

TEST(Drawing, RectOutlineExcludesRightAndBottomAndFillsNothing) {
    // Lays down the grey that Picture shows as '-', so that an outline which filled its inside,
    // even with the background colour, would be seen.
    auto under = [](Surface& s) { FillRect(s, {0, 0, s.width, s.height}, Rgb(0x77, 0x77, 0x77)); };
    RunCases({
        {"solid", 6, 5,
         [&](Surface& s) {
             under(s);
             DrawRectOutline(s, {1, 1, 5, 4}, kInk);
         },
         Rows({"------", "-####-", "-#--#-", "-####-", "------"})},
        // Clockwise from the top-left corner, continuing around the corners.
        {"dotted", 4, 3,
         [](Surface& s) {
             // The outline has 10 pixels, numbered clockwise from the corner, and the even ones
             // are set. The top row takes 0 to 3, the right side 4 at (3, 1), the bottom 5 to 8
             // from right to left, and the left side 9 at (0, 1), which is off.
             DrawRectOutline(s, {0, 0, 4, 3}, kInk, LineStyle::Dotted);
         },
         Rows({"#.#.", "...#", "#.#."})},
        {"dotted 5 x 4", 5, 4,
         [](Surface& s) {
             DrawRectOutline(s, {0, 0, 5, 4}, kInk, LineStyle::Dotted);
         },
         Rows({"#.#.#", ".....", "#...#", ".#.#."})},
        {"single pixel", 3, 3,
         [](Surface& s) {
             // All four sides fall on the same pixel here, and in the next case the top and bottom
             // fall on the same row.
             DrawRectOutline(s, {1, 1, 2, 2}, kInk);
         },
         Rows({"...", ".#.", "..."})},
        {"one row", 5, 1,
         [](Surface& s) {
             DrawRectOutline(s, {1, 0, 4, 1}, kInk);
         },
         Rows({".###."})},
        {"empty", 3, 3,
         [](Surface& s) {
             // Left equals right, so there is nothing to outline although the box is two rows
             // high.
             DrawRectOutline(s, {1, 1, 1, 3}, kInk);
         },
         Rows({"...", "...", "..."})},
        {"clipped and shifted", 6, 4,
         [](Surface& s) {
             // The box moves to x 1 to 4, and the clip keeps rows 0 and 1. The cut leaves the
             // sides open: no bottom edge is drawn along the clip.
             s.origin = {1, 0};
             s.clip = {0, 0, 6, 2};
             DrawRectOutline(s, {0, 0, 4, 4}, kInk);
         },
         Rows({".####.", ".#..#.", "......", "......"})},
    });
}

TEST(Drawing, EllipseIsFilledInsideItsBoxWithABlackOutline) {
    RunCases({
        {"6 x 6", 8, 8,
         [](Surface& s) {
             FillEllipse(s, {1, 1, 7, 7}, kInk);
         },
         Rows({"........", "..oooo..", ".o####o.", ".o####o.", ".o####o.", ".o####o.", "..oooo..",
               "........"})},
        {"3 x 3", 3, 3,
         [](Surface& s) {
             // The outline lies inside the box and takes one pixel on each side, so a box of three
             // leaves a single ink pixel, and the box of one below is outline alone.
             FillEllipse(s, {0, 0, 3, 3}, kInk);
         },
         Rows({"ooo", "o#o", "ooo"})},
        {"1 x 1", 3, 3,
         [](Surface& s) {
             FillEllipse(s, {1, 1, 2, 2}, kInk);
         },
         Rows({"...", ".o.", "..."})},
        {"empty box", 3, 3,
         [](Surface& s) {
             FillEllipse(s, {2, 2, 1, 1}, kInk);
         },
         Rows({"...", "...", "..."})},
        {"clipped", 8, 4,
         [](Surface& s) {
             // The result is the top left quarter of the 6 x 6 case. The shape comes from the
             // whole box, not from the part the clip lets through.
             s.clip = {0, 0, 4, 4};
             FillEllipse(s, {1, 1, 7, 7}, kInk);
         },
         Rows({"........", "..oo....", ".o##....", ".o##...."})},
        {"off the surface", 3, 3,
         [](Surface& s) {
             // The box is again 6 x 6, and the surface shows its last two columns and rows: (0, 0)
             // is the box's pixel (4, 4), which is ink, and (1, 1) is its corner, left as
             // background.
             FillEllipse(s, {-4, -4, 2, 2}, kInk);
         },
         Rows({"#o.", "o..", "..."})},
    });
}

TEST(Drawing, MarkerSizedEllipseIsSymmetricAndClosed) {
    // The source marker: a 14 x 14 box around its centre.
    Surface s = Blank(20, 20);
    // Puts the box on pixels 3 to 16 both ways, so its centre lies between 9 and 10 and the mirror
    // of x is 19 - x.
    s.origin = {10, 10};
    FillEllipse(s, {-7, -7, 7, 7}, kInk);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inBox = x >= 3 && x < 17 && y >= 3 && y < 17;
            if (!inBox) {
                EXPECT_EQ(s.At(x, y), kBackground) << x << "," << y;
            } else {
                EXPECT_EQ(s.At(x, y), s.At(19 - x, y)) << "mirror x " << x << "," << y;
                EXPECT_EQ(s.At(x, y), s.At(x, 19 - y)) << "mirror y " << x << "," << y;
                // Swapping x and y is a fair test only because the box is square and sits at the
                // same offset both ways.
                EXPECT_EQ(s.At(x, y), s.At(y, x)) << "transpose " << x << "," << y;
            }
        }
    // The middle row runs the full width, black at both ends, ink between.
    EXPECT_EQ(s.At(3, 10), 0u);
    EXPECT_EQ(s.At(16, 10), 0u);
    for (int x = 4; x < 16; ++x) EXPECT_EQ(s.At(x, 10), ColourToPixel(kInk)) << x;
    // Every ink pixel is enclosed: its four neighbours are ink or outline.
    for (int y = 3; y < 17; ++y) {
        // The box stays three pixels from the surface's edge, so the neighbours read below are
        // inside the surface.
        for (int x = 3; x < 17; ++x) {
            if (s.At(x, y) != ColourToPixel(kInk)) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                EXPECT_NE(s.At(x + dx, y + dy), kBackground) << x << "," << y;
        }
    }
}

TEST(Drawing, StretchReplicatesNearestSourcePixels) {
    // Three pixels by two, all different, so a swapped row or column shows in the result.
    const std::uint32_t image[] = {0x00FF0000, 0x0000FF00, 0x000000FF,  //
                                   0x00FFFFFF, 0x00000000, 0x00808080};
    // An empty clip stands for "leave the surface's own clip", since setting it would let nothing
    // be drawn.
    auto run = [&](int w, int h, const Rect& dst, Point origin = {}, Rect clip = {}) {
        Surface s = Blank(w, h);
        if (!clip.Empty()) s.clip = clip;
        s.origin = origin;
        StretchImage(s, dst, image, 3, 2);
        return s;
    };
    auto row = [](const Surface& s, int y) {
        std::vector<std::uint32_t> r;
        for (int x = 0; x < s.width; ++x) r.push_back(s.At(x, y));
        return r;
    };
    using V = std::vector<std::uint32_t>;
    const std::uint32_t B = kBackground;

    // Each source pixel covers two columns and two rows. Device column d takes source column d * 3
    // / 6 rounded down, so columns 2 and 3 both take source column 1.
    Surface doubled = run(6, 4, {0, 0, 6, 4});
    EXPECT_EQ(row(doubled, 0), (V{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF, 0x0000FF}));
    EXPECT_EQ(row(doubled, 1), row(doubled, 0));
    EXPECT_EQ(row(doubled, 2), (V{0xFFFFFF, 0xFFFFFF, 0, 0, 0x808080, 0x808080}));
    EXPECT_EQ(row(doubled, 3), row(doubled, 2));

    // A single device pixel takes the source's first pixel, 0 * 3 / 1 = 0, not its middle one or
    // an average.
    Surface single = run(3, 3, {1, 1, 2, 2});
    EXPECT_EQ(row(single, 1), (V{B, 0xFF0000, B}));
    EXPECT_EQ(row(single, 0), (V{B, B, B}));
    EXPECT_EQ(row(single, 2), (V{B, B, B}));

    Surface squeezed = run(4, 1, {0, 0, 1, 1});  // one column, one row
    EXPECT_EQ(row(squeezed, 0), (V{0xFF0000, B, B, B}));

    // The part outside the clip is cut off, not squeezed in.
    Surface clipped = run(6, 2, {0, 0, 6, 2}, {}, {2, 1, 6, 2});
    EXPECT_EQ(row(clipped, 0), (V(6, B)));
    // Source positions are counted from the image's own edge, not the clip's: column 2 takes
    // source column 2 * 3 / 6 = 1 and row 1 takes source row 1, hence the two black pixels first.
    EXPECT_EQ(row(clipped, 1), (V{B, B, 0, 0, 0x808080, 0x808080}));

    // The image is six wide and starts three to the left, so surface columns 0 to 2 are its
    // columns 3 to 5 and take source columns 1, 2 and 2.
    Surface leftOfSurface = run(3, 1, {-3, 0, 3, 1});
    EXPECT_EQ(row(leftOfSurface, 0), (V{0x00FF00, 0x0000FF, 0x0000FF}));

    Surface shifted = run(5, 1, {0, 0, 3, 1}, {2, 0});
    EXPECT_EQ(row(shifted, 0), (V{B, B, 0xFF0000, 0x00FF00, 0x0000FF}));

    // An image of no width leaves the surface as it was.
    Surface none = run(2, 1, {0, 0, 0, 1});
    EXPECT_EQ(row(none, 0), (V{B, B}));
}

TEST(Drawing, StretchOfTheHeatMapTo984WideMapsEveryColumn) {
    // Whole, and with clips whose edges fall inside runs: no pixel outside the
    // clip or the image is touched.
    constexpr int kW = 192, kH = 116;
    std::vector<std::uint32_t> image(kW * kH);
    // Each pixel holds its own source position, x in the low byte and y above it. Both fit, being
    // at most 191 and 115, so a pixel on the surface tells where it was taken from.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image[std::size_t(y) * kW + x] = std::uint32_t(y << 8 | x);
    const Rect dst{8, 2, 8 + 984, 2 + 796};
    // 984 columns over 192 make runs of five or six. The last clip starts on the final device
    // column of source column 56 (292 * 192 / 984 = 56) and goes on with the five of column 57.
    const Rect clips[] = {{}, {0, 0, 503, 800}, {11, 40, 990, 41}, {300, 0, 306, 800}};
    for (const Rect& clip : clips) {
        Surface s = Blank(1000, 800);
        if (!clip.Empty()) s.clip = clip;
        StretchImage(s, dst, image.data(), kW, kH);
        const Rect shown = clip.Empty() ? dst : Intersect(dst, clip);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1000; ++x) {
                const std::uint32_t p = s.At(x, y);
                if (x < shown.left || x >= shown.right || y < shown.top || y >= shown.bottom) {
                    // An ASSERT, here and in the other large loops, ends the test at the first
                    // wrong pixel instead of reporting hundreds of thousands.
                    ASSERT_EQ(p, kBackground) << x << "," << y;
                    continue;
                }
                ASSERT_EQ(int(p & 0xFF), (x - 8) * kW / 984) << x << "," << y;
                // Shifting without a mask also checks that the top two bytes are zero, as they are
                // in the image.
                ASSERT_EQ(int(p >> 8), (y - 2) * kH / 796) << x << "," << y;
            }
    }
}

TEST(Drawing, GuideColumnsInTheStretchMatchLinesDrawnAfterIt) {
    // Columns left of the image, on its first and last pixel, one wide pen on
    // its right edge and one just past it; scales with uneven device columns,
    // an origin, a clip cutting the image and a clip in two parts.
    constexpr int kW = 19, kH = 7;
    std::vector<std::uint32_t> image(kW * kH);
    // The multiplier is odd, so the low 24 bits differ for each pixel of the image and a column
    // off by one is noticed. The top byte is set to keep image pixels apart from ink and
    // background, where it is zero.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint32_t(i * 2654435761u) | 0xFF000000u;
    // The image covers 5 to 52. At scale 5 (125 %) column 52 starts at device 65 with a pen two
    // wide, while the image ends at 53 * 1.25, rounded to 66: the pen's second pixel lies outside
    // the image and must still be drawn.
    const int columns[] = {2, 5, 6, 17, 33, 40, 52, 53, 60};
    const Rect dst{5, 4, 53, 31};
    // The surface settings one comparison runs under. An empty clip leaves the surface's own.
    struct GuideCase {
        int scale;
        Point origin;
        Rect clip;
        bool twoParts;
    };
    const GuideCase cases[] = {{kScaleOne, {}, {}, false}, {5, {}, {}, false},  {6, {1, 2}, {}, false},
                          {7, {}, {9, 6, 41, 20}, false}, {8, {}, {}, true}, {6, {3, 0}, {}, true}};
    for (const GuideCase& c : cases) {
        // Draws the same picture by either way: the columns handed to the stretch, or the stretch
        // alone with a line for each column after it.
        auto draw = [&](bool inPass) {
            Surface s = Blank(160, 120);
            s.scale = c.scale;
            s.origin = c.origin;
            if (!c.clip.Empty()) s.clip = c.clip;
            if (c.twoParts) {
                s.parts.count = 2;
                s.parts.rects[0] = {0, 0, 30, 60};
                s.parts.rects[1] = {44, 10, 80, 25};
            }
            if (inPass) {
                StretchImage(s, dst, image.data(), kW, kH, {columns, kInk});
            } else {
                StretchImage(s, dst, image.data(), kW, kH);
                // A line leaves out its end point, so these cover the image's rows and no more,
                // and the columns handed to the stretch have to stop at the same rows.
                for (int x : columns) DrawLine(s, {x, dst.top}, {x, dst.bottom}, kInk);
            }
            return s;
        };
        const Surface together = draw(true), after = draw(false);
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x)
                ASSERT_EQ(together.At(x, y), after.At(x, y)) << "scale " << c.scale << " at " << x << "," << y;
    }
}

TEST(Drawing, FramesPastTheCacheSizeGetTheSamePixels) {
    // A large frame takes stores past the cache, a small one ordinary stores:
    // the image, its odd start column and a long grid column come out alike.
    constexpr int kW = 192, kH = 116;
    std::vector<std::uint32_t> image(kW * kH);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint32_t(i * 2654435761u) | 0xFF000000u;
    auto draw = [&](int w, int h) {
        Surface s = Blank(w, h);
        // Starts at column 7 and is 981 wide, so neither edge of a row falls on an even pixel.
        StretchImage(s, {7, 3, 7 + 981, 3 + 777}, image.data(), kW, kH);
        DrawLine(s, {400, 3}, {400, 780}, kInk);
        DrawLine(s, {7, 500}, {988, 500}, kInk);
        return s;
    };
    const Surface small = draw(1000, 800), large = draw(2000, 1300);
    // Both checks guard the test itself: if the size limit moved so that both frames were stored
    // the same way, the comparison below would pass without comparing anything.
    ASSERT_FALSE(StreamsPastCache(small));
    ASSERT_TRUE(StreamsPastCache(large));
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x) ASSERT_EQ(small.At(x, y), large.At(x, y)) << x << "," << y;
    // The loop covers only the area both frames have. These look at the large one alone: the last
    // pixel of the long column, and a place beyond the image.
    EXPECT_EQ(large.At(400, 779), ColourToPixel(kInk));
    EXPECT_EQ(large.At(1500, 100), kBackground);
}

// Rows lent as a backend lends them, padded, kept from call to call.
std::uint32_t* TestImageRows(int width, int rows, int& stride) {
    // Static, because the caller goes on using the pointer after the call. A larger request may
    // move the memory, so a pointer from an earlier call must not be used after a new one.
    static std::vector<std::uint32_t> memory;
    // Five pixels more than the width, so code that steps from row to row by the width instead of
    // the stride lands on wrong pixels.
    stride = width + 5;
    memory.resize(std::size_t(stride) * std::size_t(rows));
    return memory.data();
}

// With image rows, the stretch leaves the frame's pixels under the image to
// the rows; presented as a window system would (the plan's rows, then the
// frame's rectangles), and once every stale pixel is written, the frame
// shows exactly what the plain stretch draws, whatever is drawn over it after:
// every drawing operation over and across the image's edge, paints of parts
// of it, the image stretched anew, at each scale.
TEST(Drawing, ImageRowsShowWhatThePlainStretchDraws) {
    constexpr int kW = 12, kH = 8;
    std::vector<std::uint32_t> first(kW * kH), second(kW * kH);
    // Two images with different pixels, so that rows left over from the one are seen where the
    // other should show.
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = std::uint32_t(i * 2654435761u) & 0x00FFFFFFu;
        second[i] = std::uint32_t(i * 40503u + 7) & 0x00FFFFFFu;
    }
    const int columns[] = {3, 20, 61};
    const Rect dst{3, 4, 63, 48};  // each image row on five or six rows
    for (int scale : {kScaleOne, 6, 8}) {
        const int w = ToDevice(72, scale), h = ToDevice(56, scale);
        // The plain surface is the reference, the framed one gets the same drawing but has image
        // rows, and shown stands for the window. Shown is kept from step to step, so a changed
        // pixel that the plan leaves out keeps its old value and fails the comparison.
        Surface plain = Blank(w, h), framed = Blank(w, h), shown = Blank(w, h);
        plain.scale = framed.scale = scale;
        ImageRows rows;
        rows.acquire = TestImageRows;
        // This is the one difference in how the two surfaces are set up, so any difference in the
        // result comes from the rows.
        framed.imageRows = &rows;
        Surface small = Blank(4, 3);
        FillRect(small, {1, 1, 3, 2}, kInk);
        // The steps run in order on the same two surfaces, each over what the last one left. They
        // take the surface as an argument so that both get exactly the same calls.
        const std::vector<std::function<void(Surface&)>> steps = {
            [&](Surface& s) { StretchImage(s, dst, first.data(), kW, kH, {columns, kInk}); },
            [&](Surface& s) {
                FillEllipse(s, {-4, 10, 10, 24}, Rgb(255, 212, 92));  // across the left edge
                FillEllipse(s, {40, 40, 56, 56}, Rgb(95, 245, 174));
                DrawLine(s, {3, 15}, {63, 15}, kInk);
                // Runs the whole height of the surface, so it crosses the image's top at 4 and its
                // bottom at 48.
                DrawLine(s, {30, 0}, {30, 56}, Rgb(1, 2, 3), LineStyle::Dotted);
                DrawLine(s, {5, 5}, {50, 40}, Rgb(9, 9, 9));
                DrawRectOutline(s, {10, 20, 31, 33}, Rgb(230, 240, 255), LineStyle::Dotted);
                FillRect(s, {44, 6, 70, 12}, Rgb(22, 34, 58));
                CopySurface(s, 15, 36, small);
            },
            [&](Surface& s) {  // a paint of part of it, in two pieces
                s.parts.count = 2;
                s.parts.rects[0] = {8, 8, 26, 22};
                s.parts.rects[1] = {50, 30, 72, 50};
                StretchImage(s, dst, second.data(), kW, kH, {columns, kInk});
                FillEllipse(s, {12, 9, 26, 23}, Rgb(255, 212, 92));
                // The surface goes on to the next steps, which would otherwise draw only inside
                // these two parts.
                s.parts = {};
            },
            [&](Surface& s) {  // markers over much of it: the rest is written in one go
                StretchImage(s, dst, first.data(), kW, kH, {columns, kInk});
                // Six rows of six markers, each 8 x 8, on an image of 60 x 44.
                for (int y = 2; y < 48; y += 9)
                    for (int x = 0; x < 64; x += 11) FillEllipse(s, {x, y, x + 8, y + 8}, Rgb(255, 212, 92));
            },
            [&](Surface& s) {  // the next tick: the whole image anew, a marker on it
                StretchImage(s, dst, second.data(), kW, kH, {columns, kInk});
                FillEllipse(s, {20, 20, 34, 34}, Rgb(255, 212, 92));
                DrawLine(s, {3, 40}, {63, 40}, kInk);
            },
        };
        // The index of the step with many markers, counted from 0; it has to follow if a step is
        // added or removed before that one.
        constexpr std::size_t kManyMarkersStep = 3;
        ImageRowsPresent plan;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            steps[k](plain);
            steps[k](framed);
            if (k == kManyMarkersStep) {
                EXPECT_TRUE(rows.area.Empty()) << "scale " << scale << ": rows given up";
            }
            // Must come after the step's drawing and before the plan is applied: it works out, for
            // the whole frame, which pixels come from the rows and which from the frame.
            PlanImageRowsPresent(framed, {0, 0, framed.width, framed.height}, plan);
            ApplyImageRowsPresent(framed, plan, shown);
            for (int y = 0; y < plain.height; ++y)
                for (int x = 0; x < plain.width; ++x)
                    ASSERT_EQ(shown.At(x, y), plain.At(x, y))
                        << "scale " << scale << ", step " << k << ", at " << x << "," << y;
        }
        // Without this the test would also pass if the stretch never used the rows and drew into
        // the frame as usual.
        EXPECT_FALSE(rows.area.Empty()) << "the last stretch was left to the rows";
        // Writes what the frame still lacks under the image, after which the frame alone, without
        // the rows, must equal the plain surface.
        RevealAllImageRows(framed);
        EXPECT_TRUE(rows.area.Empty());
        for (int y = 0; y < plain.height; ++y)
            for (int x = 0; x < plain.width; ++x)
                ASSERT_EQ(framed.At(x, y), plain.At(x, y)) << "scale " << scale << " at " << x << "," << y;
    }
}

TEST(Drawing, CopySurfaceIsClippedToTheDestination) {
    Surface src = Blank(3, 2);
    FillRect(src, {0, 0, 3, 2}, kInk);
    // One black corner, so the pictures show which part of the source was copied and not just how
    // much.
    FillRect(src, {0, 0, 1, 1}, Rgb(0, 0, 0));
    RunCases({
        {"inside", 5, 3, [&](Surface& s) { CopySurface(s, 1, 1, src); },
         Rows({".....", ".o##.", ".###."})},
        {"over the edge", 4, 2, [&](Surface& s) { CopySurface(s, 2, 1, src); },
         Rows({"....", "..o#"})},
        {"negative position", 3, 2, [&](Surface& s) { CopySurface(s, -1, -1, src); },
         Rows({"##.", "..."})},
        {"clip and origin", 6, 3,
         [&](Surface& s) {
             s.origin = {1, 0};
             // The clip is not moved by the origin. The copy lands on columns 1 to 3 and the clip
             // ends before 3, so two columns are seen; a clip moved along would show all three.
             s.clip = {0, 0, 3, 3};
             CopySurface(s, 0, 0, src);
         },
         Rows({".o#...", ".##...", "......"})},
    });
}

// At 150 % and 200 % every edge is the logical one times the scale, rounded half
// up, so neighbouring rectangles meet exactly; a one-pixel pen is ceil(s) device
// pixels wide, inside a rectangle's edges for outlines; the dotted pattern and
// the origin stay logical.
TEST(Drawing, AtLargerScalesEdgesRoundOneWayAndPensAreCeilOfTheScaleWide) {
    // Wraps a drawing so that the scale is set before it runs. The scale counts quarters: 6 is 150
    // % and 8 is 200 %.
    auto at = [](int scale, std::function<void(Surface&)> draw) {
        return [scale, draw](Surface& s) {
            s.scale = scale;
            draw(s);
        };
    };
    constexpr Colour kUnderColour = Rgb(0x77, 0x77, 0x77);
    const std::uint32_t image[] = {ColourToPixel(kInk), 0x00777777};
    // In the outline case the box of 3 becomes 4.5, rounded to 5, and the pen is ceil(1.5) = 2
    // wide. Two pixels from each side leave a hole of one.
    RunCases({
        {"adjacent fills at 150 %", 6, 4, at(6, [&](Surface& s) {
             // The shared edge at 1 becomes 1.5 and rounds to 2 for both fills, so they meet at
             // column 2 without a gap or an overlap. The right edge at 3 becomes 4.5 and rounds to
             // 5.
             FillRect(s, {0, 0, 1, 2}, kUnderColour);
             FillRect(s, {1, 0, 3, 2}, kInk);
         }),
         Rows({"--###.", "--###.", "--###.", "......"})},
        {"fill with an origin at 200 %", 6, 6, at(8, [](Surface& s) {
             // The origin is scaled with the rest: the fill covers 1 to 2 in logical units and so
             // 2 to 4 on the surface.
             s.origin = {1, 1};
             FillRect(s, {0, 0, 1, 1}, kInk);
         }),
         Rows({"......", "......", "..##..", "..##..", "......", "......"})},
        {"clip at 150 %", 6, 3, at(6, [](Surface& s) {
             // The clip is in logical units as well. Its edges 1 and 2 become 2 and 3, which
             // leaves a single column.
             s.clip = {1, 0, 2, 2};
             FillRect(s, {0, 0, 4, 2}, kInk);
         }),
         Rows({"..#...", "..#...", "..#..."})},
        {"horizontal line at 200 %", 8, 5, at(8, [](Surface& s) { DrawLine(s, {1, 1}, {3, 1}, kInk); }),
         Rows({"........", "........", "..####..", "..####..", "........"})},
        {"vertical line at 150 %", 5, 6, at(6, [](Surface& s) { DrawLine(s, {1, 0}, {1, 3}, kInk); }),
         Rows({"..##.", "..##.", "..##.", "..##.", "..##.", "....."})},
        {"dotted line at 200 %", 10, 2,
         at(8, [](Surface& s) { DrawLine(s, {0, 0}, {5, 0}, kInk, LineStyle::Dotted); }),
         Rows({"##..##..##", "##..##..##"})},
        {"diagonal line at 200 %", 6, 6, at(8, [](Surface& s) { DrawLine(s, {0, 0}, {3, 3}, kInk); }),
         Rows({"##....", "##....", "..##..", "..##..", "....##", "....##"})},
        {"outline at 150 %", 6, 6, at(6, [](Surface& s) { DrawRectOutline(s, {0, 0, 3, 3}, kInk); }),
         Rows({"#####.", "#####.", "##.##.", "#####.", "#####.", "......"})},
        {"stretched image at 200 %", 5, 2,
         at(8, [&](Surface& s) { StretchImage(s, {0, 0, 2, 1}, image, 2, 1); }),
         Rows({"##--.", "##--."})},
        {"ellipse at 200 %", 12, 12, at(8, [](Surface& s) { FillEllipse(s, {0, 0, 6, 6}, kInk); }),
         Rows({"....oooo....", "..oooooooo..", ".ooo####ooo.", ".oo######oo.", "oo########oo",
               "oo########oo", "oo########oo", "oo########oo", ".oo######oo.", ".ooo####ooo.",
               "..oooooooo..", "....oooo...."})},
    });
}

TEST(Drawing, FillExceptHolesAndClipPartsLeaveWhatTheyExclude) {
    RunCases({
        {"a hole inside", 6, 4,
         [](Surface& s) {
             const Rect holes[] = {{2, 1, 4, 3}};
             FillRectExcept(s, {1, 0, 5, 4}, kInk, holes);
         },
         Rows({".####.", ".#..#.", ".#..#.", ".####."})},
        {"holes over the corner and past the edge", 5, 3,
         [](Surface& s) {
             // Holes may overlap the rectangle's edge, reach past it or be empty. The first takes
             // the 2 x 2 corner, the second all of column 4, and the empty one nothing.
             const Rect holes[] = {{-1, -1, 2, 2}, {4, 0, 9, 9}, {}};
             FillRectExcept(s, {0, 0, 5, 3}, kInk, holes);
         },
         Rows({"..##.", "..##.", "####."})},
        {"a hole covering all", 3, 2,
         [](Surface& s) {
             const Rect holes[] = {{0, 0, 3, 2}};
             FillRectExcept(s, {0, 0, 3, 2}, kInk, holes);
         },
         Rows({"...", "..."})},
        {"two clip parts", 7, 3,
         [](Surface& s) {
             // With parts set, drawing reaches only the pixels inside one of them; what lies
             // between stays as it was.
             s.parts.count = 2;
             s.parts.rects[0] = {0, 0, 2, 2};
             s.parts.rects[1] = {5, 1, 7, 3};
             FillRect(s, {1, 0, 7, 3}, kInk);
             // Row 2 lies outside the first part, which ends before it, so of the seven pixels
             // only 5 and 6 are drawn, over the ink of the fill.
             DrawLine(s, {0, 2}, {7, 2}, Rgb(0, 0, 0));
         },
         Rows({".#.....", ".#...##", ".....oo"})},
    });
}

}  // namespace
}  // namespace plat
