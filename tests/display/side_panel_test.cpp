/*
 * Draws the side panel and the status bar into an in-memory surface and reads the pixels back to
 * check places, colours and texts. The drawing takes its input from globals such as scene,
 * peakLevel, fieldPaused, panelLayout and interaction, so a test sets these first, draws, and then
 * searches a rectangle for the colour that belongs to one element. The status line is also checked
 * as a plain string, and its measured width then tells where the drawn line must end.
 */
#include "display/side_panel.h"
#include "platform/text_encoding.h"

#include <string>
#include <vector>

#include "display/panel_layout.h"
#include "display_fixture.h"
#include "platform/text.h"
#include "simulation/run_state.h"

namespace {

// Holds the geometry the tests share for a client of 1280 by 860: the bar takes the lowest 36
// rows, from 824 down. The meter starts at 1144, and as its track is 120 pixels wide it ends 16
// pixels before the right edge.
class SidePanelTest : public DisplayTest {
protected:
    static constexpr plat::Rect kClient{0, 0, 1280, 860};
    static constexpr int kBarTop = 860 - 36;
    static constexpr int kMeterLeft = 1280 - 136;

    // The string is built from the length FormatStatusLine returns, so a wrong count shows up as a
    // wrong text.
    std::wstring StatusLine() {
        wchar_t line[kStatusLineCapacity];
        const int n = FormatStatusLine(line);
        return std::wstring(line, std::size_t(n));
    }
};

TEST_F(SidePanelTest, PanelDividerAndStatusBarColours) {
    // The panel is drawn alone first. Pixels still in the sentinel colour show what it must leave
    // untouched: the column right of the divider, and the bar's rows left of it. Only the divider
    // runs down to the last row.
    DrawSidePanel(surface, kClient);
    EXPECT_EQ(surface.At(240, 300), Px(colours::kPanelBackground));
    EXPECT_EQ(surface.At(247, 300), Px(colours::kDivider));
    EXPECT_EQ(surface.At(247, 859), Px(colours::kDivider));
    EXPECT_EQ(surface.At(248, 300), Px(kSentinel));
    EXPECT_EQ(surface.At(240, kBarTop), Px(kSentinel));

    DrawStatusBar(surface, kClient);
    EXPECT_EQ(surface.At(0, kBarTop), Px(colours::kStatusTopLine));
    EXPECT_EQ(surface.At(1279, kBarTop), Px(colours::kStatusTopLine));
    EXPECT_EQ(surface.At(1279, kBarTop + 1), Px(colours::kStatusBackground));
    // The bar covers the divider's lowest pixels.
    EXPECT_EQ(surface.At(247, 859), Px(colours::kStatusBackground));
    EXPECT_EQ(surface.At(1279, 859), Px(colours::kStatusBackground));
}

TEST_F(SidePanelTest, StatusLineFormat) {
    // Temperature and humidity are not set here, so this line shows the values the test starts
    // with; the cases below set their own.
    scene.sources.push_back({10, 10, 440, 0.5, 0, 0});
    scene.sources.push_back({20, 10, 440, 0.5, 0, 0});
    scene.listener = {96, 58, true};
    EXPECT_EQ(StatusLine(),
              L"Sources: 2  |  Listener: on  |  Hear: Waves  |  c = 345.1 m/s  |  T = 18 \u00B0C  |  "
              L"WASD = move  |  Right-click = edit");

    struct Case {
        double t, h;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {50, 1,
         L"Sources: 0  |  Listener: off  |  Hear: Waves  |  c = 365.9 m/s  |  T = 50 \u00B0C  |  "
         L"WASD = move  |  Right-click = edit"},
        {-20, 1,
         L"Sources: 0  |  Listener: off  |  Hear: Waves  |  c = 318.5 m/s  |  T = -20 \u00B0C  |  "
         L"WASD = move  |  Right-click = edit"},
        {10, 0.5,
         L"Sources: 0  |  Listener: off  |  Hear: Waves  |  c = 337.4 m/s  |  T = 10 \u00B0C  |  "
         L"WASD = move  |  Right-click = edit"},
    };
    // The cases expect no sources and no listener, so what the first check added has to go.
    scene.sources.clear();
    scene.listener.present = false;
    for (const Case& c : cases) {
        scene.temperature = c.t;
        scene.humidity = c.h;
        EXPECT_EQ(StatusLine(), c.expected);
    }
}

// The meter says what it shows: the peak in decibels below full scale, beside
// a bar that spans -60 to 0 dBFS and turns hot within 1.5 dB of the top.
TEST_F(SidePanelTest, OutputPeakIsNamedInDbfsBesideItsMeter) {
    struct Case {
        double peak;
        const char* text;
        int bar;  // pixels of fill
        plat::Colour colour;
    };
    // The fill is 120 * (dB + 60) / 60 pixels with the fraction cut: a peak of 0.5 is -6.02 dB,
    // which gives 107.96 and so 107. At 0.0005 the text still says 66 below, but the bar is empty
    // because that is under its -60 floor. Negative peaks count as silence and peaks over 1 stop
    // at full scale.
    const Case cases[] = {
        {0, "Output peak \u2212\u221E dBFS", 0, colours::kMeterNormal},
        {-0.3, "Output peak \u2212\u221E dBFS", 0, colours::kMeterNormal},
        {0.0005, "Output peak \u221266 dBFS", 0, colours::kMeterNormal},
        {0.01, "Output peak \u221240 dBFS", 40, colours::kMeterNormal},
        {0.2, "Output peak \u221214 dBFS", 92, colours::kMeterNormal},
        {0.5, "Output peak \u22126 dBFS", 107, colours::kMeterNormal},
        {0.85, "Output peak \u22121 dBFS", 117, colours::kMeterHot},
        {1.0, "Output peak 0 dBFS", 120, colours::kMeterHot},
        {1.5, "Output peak 0 dBFS", 120, colours::kMeterHot},
    };
    UseFonts();
    const int y = kBarTop + 12;
    // The strip left of the meter where its name is looked for; it starts one row down to leave
    // out the bar's top line.
    const plat::Rect label{kMeterLeft - 200, kBarTop + 1, kMeterLeft - 1, 860};
    for (const Case& c : cases) {
        EXPECT_EQ(OutputPeakText(c.peak), c.text) << c.peak;
        peakLevel = c.peak;
        DrawStatusBar(surface, kClient);
        const plat::Rect track{kMeterLeft, y, kMeterLeft + 120, y + 10};
        // The track is 10 rows high, hence the factor. Fill and empty part must add up to all 1200
        // pixels, so no third colour can appear inside the track.
        EXPECT_EQ(CountPixels(surface, track, c.colour), c.bar * 10) << c.peak;
        EXPECT_EQ(CountPixels(surface, track, colours::kMeterTrack), (120 - c.bar) * 10)
            << c.peak;
        // With no fill, the last filled column would lie left of the track.
        if (c.bar > 0) {
            EXPECT_EQ(surface.At(kMeterLeft + c.bar - 1, y), Px(c.colour));
        }
        // Nothing of the meter outside its track; its name just left of it.
        EXPECT_EQ(surface.At(kMeterLeft, y - 1), Px(colours::kStatusBackground));
        EXPECT_EQ(surface.At(kMeterLeft - 1, y), Px(colours::kStatusBackground));
        const auto name = TextBounds(surface, colours::kStatusText, Px(colours::kStatusBackground), label);
        ASSERT_TRUE(name) << c.peak;
        EXPECT_GE(name->right, kMeterLeft - 12) << c.peak;
        EXPECT_GT(name->Width(), 80) << c.peak;
    }
}

TEST_F(SidePanelTest, HoverHighlightBandsOnlyPanelControls) {
    // The highlight is found from a window handle, so this test needs real child windows. The one
    // with id 999 stands for a child that is no panel control.
    plat::Window main = CreateTestMainWindow(1280, 860);
    ASSERT_TRUE(main);
    mainWindow = main;
    plat::Window clear =
        plat::CreateChildWindow(plat::kButtonClass, "Clear", main, IDC_CLEAR, {110, 518, 198, 546});
    plat::Window slider =
        plat::CreateChildWindow(plat::kTrackbarClass, "", main, IDC_VOLUME, {14, 492, 234, 516});
    plat::Window stranger =
        plat::CreateChildWindow(plat::kButtonClass, "x", main, 999, {14, 700, 100, 720});
    controlPanel.volumeSlider = slider;

    struct Case {
        plat::Window hovered;
        plat::Rect band;  // empty: no highlight
    };
    // Each band is the control's rectangle grown by 3 pixels on every side: 110, 518, 198, 546
    // becomes 107, 515, 201, 549.
    const Case cases[] = {
        {clear, {107, 515, 201, 549}},
        {slider, {11, 489, 237, 519}},
        {stranger, {}},
        {main, {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        // Wiping the surface keeps the band of the previous case from being found again.
        plat::FillRect(surface, kClient, kSentinel);
        interaction.hoveredControl = c.hovered;
        DrawSidePanel(surface, kClient);
        const auto b = BoundsOf(surface, colours::kHoverHighlight);
        if (c.band.Empty()) {
            EXPECT_FALSE(b);
        } else {
            ASSERT_TRUE(b);
            EXPECT_EQ(*b, c.band);
        }
    }

    // The global is cleared before the window goes, so it never names a destroyed one.
    mainWindow = nullptr;
    plat::DestroyWindow(main);
}

TEST_F(SidePanelTest, TextsAtTheirPointsInTheirColours) {
    UseFonts();
    // Tall enough for the normal spacing, with the title.
    panelLayout = ComputePanelLayout(1000);
    // The title's and subtitle's points are checked below, which makes sense only in a layout that
    // shows them.
    ASSERT_TRUE(panelLayout.titleShown);
    DrawSidePanel(surface, kClient);
    struct Case {
        plat::Colour colour;
        int left, top, height;
    };
    const PanelLayout& l = panelLayout;
    std::vector<Case> texts = {{colours::kTitle, l.title.x, l.title.y, 22},
                               {colours::kSubtitle, l.subtitle.x, l.subtitle.y, 14}};
    // The Listener and Probes headings are the plots', drawn with them.
    for (int g = 0; g + 2 < kPanelGroupCount; ++g)
        texts.push_back({colours::kHeading, l.headings[g].x, l.headings[g].y, 16});
    for (const Case& t : texts) {
        // The search area reaches 4 pixels past the text's box to the left, above and below, so a
        // text drawn slightly off is caught by the checks instead of being clipped to fit them.
        const auto b = TextBounds(surface, t.colour, Px(colours::kPanelBackground),
                                  {t.left - 4, t.top - 4, kPanelWidth, t.top + t.height + 4});
        ASSERT_TRUE(b) << t.top;
        EXPECT_GE(b->left, t.left) << t.top;
        // The first glyph's ink may begin a little right of the drawing point, so up to 3 pixels
        // are allowed.
        EXPECT_LE(b->left, t.left + 3) << t.top;
        EXPECT_GE(b->top, t.top) << t.top;
        EXPECT_LE(b->bottom, t.top + t.height) << t.top;
        EXPECT_GT(b->Width(), 16) << t.top;
        EXPECT_LT(b->right, kPanelWidth - 1) << t.top;  // clear of the divider
    }

    DrawStatusBar(surface, kClient);
    const auto line = TextBounds(surface, colours::kStatusText, Px(colours::kStatusBackground),
                                 {0, kBarTop, 1280, 860});
    ASSERT_TRUE(line);
    EXPECT_GE(line->left, 14);
    EXPECT_LE(line->left, 17);
    EXPECT_GE(line->top, kBarTop + 10);
    EXPECT_LE(line->bottom, kBarTop + 24);
    EXPECT_GT(line->right, 500);  // the whole line, not a part of it
}

// Left of the meter's name "Paused" while the field is held; after the line,
// where it fits, the keys of Pause, Step and Silence.
TEST_F(SidePanelTest, PausedAndTheFieldKeysBesideTheStatusLine) {
    UseFonts();
    // The line starts at x = 14, so this is where its text ends. Ink well beyond it must come from
    // the key hints.
    const int lineRight = 14 + plat::MeasureText(controlPanel.smallFont, plat::WideToUtf8(StatusLine())).x;
    struct Case {
        int width;
        bool paused, hint;
    };
    const Case cases[] = {{1280, false, true}, {1280, true, true}, {760, true, false}, {400, true, false}};
    for (const Case& c : cases) {
        fieldPaused = c.paused;
        const plat::Rect client{0, 0, c.width, 860};
        // The bar's right-hand items are placed from the client's right edge, so the surface takes
        // each case's width.
        surface.Resize(c.width, 860);
        DrawStatusBar(surface, client);
        // Left of the output peak's name, which is right-aligned in room for
        // the widest figure.
        const int peakLeft =
            c.width - 146 - plat::MeasureText(controlPanel.smallFont, "Output peak \u221288 dBFS").x;
        // The search stops before the peak's name, which has the same colour as the status line
        // and would otherwise count as part of it.
        const plat::Rect bar{0, kBarTop, peakLeft, 860};
        const auto text = TextBounds(surface, colours::kStatusText, Px(colours::kStatusBackground), bar);
        ASSERT_TRUE(text) << c.width;
        // Over 100 pixels past the line's end means the hints were drawn; at 760 and 400 they must
        // be left out.
        EXPECT_EQ(text->right > lineRight + 100, c.hint) << c.width;
        const plat::Rect all{0, kBarTop, c.width, 860};
        const auto paused = TextBounds(surface, colours::kPausedText, Px(colours::kStatusBackground), all);
        EXPECT_EQ(paused.has_value(), c.paused) << c.width;
        if (paused) {
            // "Paused" keeps 16 pixels clear of the room reserved for the widest peak figure, with
            // one pixel of tolerance.
            EXPECT_LE(paused->right, peakLeft - 16 + 1) << c.width;
            EXPECT_GT(paused->Width(), 30) << c.width;
            if (c.hint) {
                EXPECT_GT(paused->left, text->right) << c.width;
            }
        }
    }
    // The last case leaves the global true, so it is put back.
    fieldPaused = false;
}

}  // namespace
