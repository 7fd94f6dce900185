// The three fonts of the interface: chosen face, line height equal to the cell
// height, and text drawn inside its box with a transparent background.
#include "platform/text.h"

#include "platform/font_source.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace plat {
namespace {

constexpr std::uint32_t kBackground = 0x00102030;

struct FontCase {
    int cellHeight;
    int weight;
};
constexpr FontCase kFonts[] = {{22, 600}, {16, 500}, {14, 400}};

struct Ink {
    int count = 0;
    Rect box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
};

Ink InkOf(const Surface& s) {
    Ink ink;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.At(x, y) != kBackground) {
                ++ink.count;
                ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y),
                           std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
            }
    return ink;
}

Surface Blank(int w, int h) {
    Surface s;
    s.Resize(w, h);
    std::fill(s.pixels.begin(), s.pixels.end(), kBackground);
    return s;
}

TEST(Text, EachFontHasTheCellHeightAsLineHeightAndDrawsInsideItsBox) {
    for (FontCase fc : kFonts) {
        Font f = CreateFont(kUiFontFamilies, fc.cellHeight, fc.weight);
        ASSERT_NE(f, nullptr) << fc.cellHeight;
        std::printf("cell %d weight %d: %s, line height %d\n", fc.cellHeight, fc.weight,
                    FontFaceName(f).c_str(), FontLineHeight(f));
        EXPECT_FALSE(FontFaceName(f).empty());
        EXPECT_EQ(FontLineHeight(f), fc.cellHeight);

        const std::string_view text = "Ondrel — Tool · Wgjy";
        Point size = MeasureText(f, text);
        EXPECT_EQ(size.y, fc.cellHeight);
        EXPECT_GT(size.x, 8 * fc.cellHeight / 2);

        Surface s = Blank(400, 60);
        DrawText(s, f, {20, 10}, Rgb(255, 255, 255), text);
        Ink ink = InkOf(s);
        EXPECT_GT(ink.count, 50);
        EXPECT_GE(ink.box.left, 20);
        EXPECT_GE(ink.box.top, 10);
        EXPECT_LE(ink.box.right, 20 + size.x);
        EXPECT_LE(ink.box.bottom, 10 + fc.cellHeight);
        // Glyphs reach close to the top-left corner: the text is drawn at it.
        EXPECT_LE(ink.box.left, 22);
        EXPECT_LE(ink.box.top, 10 + fc.cellHeight / 3);
        DeleteFont(f);
    }
}

TEST(Text, WeightsPickDistinctFacesWhereTheFamilyHasThem) {
    Font regular = CreateFont(kUiFontFamilies, 16, 400);
    Font medium = CreateFont(kUiFontFamilies, 16, 500);
    Font semibold = CreateFont(kUiFontFamilies, 16, 600);
    ASSERT_TRUE(regular && medium && semibold);
    EXPECT_NE(FontFaceName(regular), FontFaceName(semibold));
    // The text of the heavier face covers more pixels.
    auto coverage = [](Font f) {
        Surface s = Blank(300, 30);
        DrawText(s, f, {0, 0}, Rgb(255, 255, 255), std::string_view("Atmosphere Scenes"));
        std::uint64_t sum = 0;
        for (std::uint32_t p : s.pixels) sum += (p >> 8) & 0xFF;
        return sum;
    };
    EXPECT_GT(coverage(semibold), coverage(regular));
    DeleteFont(regular);
    DeleteFont(medium);
    DeleteFont(semibold);
}

TEST(Text, BackgroundStaysAndColourIsApplied) {
    Font f = CreateFont(kUiFontFamilies, 14, 400);
    ASSERT_NE(f, nullptr);
    Surface s = Blank(120, 20);
    const Colour c = Rgb(255, 200, 120);
    DrawText(s, f, {2, 2}, c, std::string_view("MUTED"));
    // Every touched pixel is the background blended towards the colour by one
    // coverage value for all three channels.
    int strong = 0;
    for (std::uint32_t p : s.pixels) {
        if (p == kBackground) continue;
        double a = (double((p >> 16) & 0xFF) - 0x10) / (255 - 0x10);
        EXPECT_NEAR(double((p >> 8) & 0xFF), 0x20 + a * (200 - 0x20), 2.0);
        EXPECT_NEAR(double(p & 0xFF), 0x30 + a * (120 - 0x30), 2.0);
        if (a > 0.75) ++strong;
    }
    EXPECT_GT(strong, 5);
    // Beyond the text the background is untouched.
    EXPECT_EQ(s.At(119, 19), kBackground);
    DeleteFont(f);
}

TEST(Text, SeparatorCharactersRenderAndWideTextMatchesUtf8) {
    Font f = CreateFont(kUiFontFamilies, 14, 400);
    ASSERT_NE(f, nullptr);
    for (std::string_view one : {std::string_view("·"), std::string_view("—")}) {
        Surface s = Blank(40, 20);
        DrawText(s, f, {4, 2}, Rgb(255, 255, 255), one);
        EXPECT_GT(InkOf(s).count, 1) << one;
    }
    Surface a = Blank(300, 20), b = Blank(300, 20);
    DrawText(a, f, {0, 0}, Rgb(176, 194, 220),
             std::string_view("2D wave sandbox · real-time audio"));
    DrawText(b, f, {0, 0}, Rgb(176, 194, 220),
             std::wstring_view(L"2D wave sandbox \u00B7 real-time audio"));
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(MeasureText(f, std::wstring_view(L"\u00B7\u2014 x")).x, MeasureText(f, "·— x").x);
    DeleteFont(f);
}

TEST(Text, ClipAndOriginApplyToText) {
    Font f = CreateFont(kUiFontFamilies, 16, 500);
    ASSERT_NE(f, nullptr);
    Surface whole = Blank(200, 30);
    DrawText(whole, f, {0, 0}, Rgb(255, 255, 255), std::string_view("Freq / Amp / Thick"));

    Surface clipped = Blank(200, 30);
    clipped.clip = {0, 0, 40, 30};
    DrawText(clipped, f, {0, 0}, Rgb(255, 255, 255), std::string_view("Freq / Amp / Thick"));
    Surface shifted = Blank(200, 30);
    shifted.origin = {10, 5};
    DrawText(shifted, f, {-10, -5}, Rgb(255, 255, 255), std::string_view("Freq / Amp / Thick"));
    EXPECT_EQ(shifted.pixels, whole.pixels);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(clipped.At(x, y), x < 40 ? whole.At(x, y) : kBackground) << x << "," << y;

    // Drawn a second time from the cache: identical.
    Surface again = Blank(200, 30);
    DrawText(again, f, {0, 0}, Rgb(255, 255, 255), std::string_view("Freq / Amp / Thick"));
    EXPECT_EQ(again.pixels, whole.pixels);
    DrawText(again, nullptr, {0, 0}, Rgb(255, 0, 0), std::string_view("no font"));
    EXPECT_EQ(again.pixels, whole.pixels);
    DeleteFont(f);
}

// At a display scale the text is rasterised from the face opened at the cell
// height times the scale: twice as tall at 200 %, and drawn with the detail of
// that size rather than as the 100 % run's pixels doubled.
TEST(Text, AtLargerScalesTextIsRenderedFromAFaceOfTheScaledCellHeight) {
    for (FontCase fc : kFonts) {
        Font f = CreateFont(kUiFontFamilies, fc.cellHeight, fc.weight);
        ASSERT_NE(f, nullptr) << fc.cellHeight;
        EXPECT_EQ(FontLineHeightAt(f, kScaleOne), fc.cellHeight);
        EXPECT_EQ(FontLineHeightAt(f, 6), ToDevice(fc.cellHeight, 6)) << fc.cellHeight;
        EXPECT_EQ(FontLineHeightAt(f, 8), 2 * fc.cellHeight) << fc.cellHeight;

        const std::string_view text = "Ondrel — Tool · Wgjy";
        Surface at100 = Blank(400, 60);
        DrawText(at100, f, {20, 10}, Rgb(255, 255, 255), text);
        Surface at200 = Blank(800, 120);
        at200.scale = 8;
        DrawText(at200, f, {20, 10}, Rgb(255, 255, 255), text);
        const Ink small = InkOf(at100), large = InkOf(at200);
        EXPECT_NEAR(large.box.top, 2 * small.box.top, 2) << fc.cellHeight;
        EXPECT_NEAR(large.box.Height(), 2 * small.box.Height(), 3) << fc.cellHeight;
        // Hinting at each size makes the advance widths differ a little.
        EXPECT_NEAR(large.box.Width(), 2 * small.box.Width(), small.box.Width() / 10) << fc.cellHeight;
        EXPECT_LE(large.box.bottom, 2 * (10 + fc.cellHeight));
        // An enlarged bitmap would be made of uniform 2 x 2 blocks.
        int uneven = 0;
        for (int y = large.box.top & ~1; y + 1 < large.box.bottom; y += 2)
            for (int x = large.box.left & ~1; x + 1 < large.box.right; x += 2) {
                const std::uint32_t p = at200.At(x, y);
                uneven += at200.At(x + 1, y) != p || at200.At(x, y + 1) != p || at200.At(x + 1, y + 1) != p;
            }
        EXPECT_GT(uneven, small.count / 2) << fc.cellHeight;

        // Measured at the main window's scale, a text's logical width holds
        // what it draws there: what follows it starts right after it.
        SetTextMeasureScale(8);
        const Point measured = MeasureText(f, text);
        SetTextMeasureScale(kScaleOne);
        EXPECT_EQ(measured.y, fc.cellHeight);
        EXPECT_LE(large.box.right, ToDevice(20 + measured.x, 8)) << fc.cellHeight;
        EXPECT_GE(large.box.right, ToDevice(20 + measured.x, 8) - 6) << fc.cellHeight;
        DeleteFont(f);
    }
}

TEST(Text, FamilyListsSplitIntoTrimmedNames) {
    EXPECT_EQ(SplitFamilies(" Segoe UI,, Open Sans ,DejaVu Sans"),
              (std::vector<std::string>{"Segoe UI", "Open Sans", "DejaVu Sans"}));
}

}  // namespace
}  // namespace plat
