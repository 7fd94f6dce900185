#include "display/listener_plot.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/output_levels.h"
#include "display/frame.h"
#include "display/panel_layout.h"
#include "display_fixture.h"

namespace {

class ListenerPlotTest : public DisplayTest {
protected:
    // A client tall enough for a box of 146 rows (and the probes' below it),
    // wherever the panel's layout puts its top: inner rows 144 around the
    // centre row, trace columns 15..214, level bars 217..223 (left) and
    // 225..231 (right).
    static int BoxTop() { return ComputePanelLayout(4000).plot.top; }
    const plat::Rect kClient{0, 0, 1280, ComputePanelLayout(4000).probePlot.bottom + 8 + kStatusBarHeight};
    const plat::Rect kBox{14, BoxTop(), 234, BoxTop() + 146};
    const plat::Rect kTraceArea{15, BoxTop() + 1, 215, BoxTop() + 145};
    const plat::Rect kLeftBar{217, BoxTop() + 1, 224, BoxTop() + 145};
    const plat::Rect kRightBar{225, BoxTop() + 1, 232, BoxTop() + 145};
    const int kCentre = BoxTop() + 73;

    void SetUp() override {
        DisplayTest::SetUp();
        surface.Resize(kClient.right, kClient.bottom);
        UseFonts();
    }

    // Plays `seconds` of a 440 Hz sine of the given peaks through the
    // summaries into a fresh trace, in blocks as the audio thread mixes them.
    static ListenerTrace TraceOf(double seconds, int leftPeak, int rightPeak) {
        LevelRing ring;
        LevelStretch stretch;
        ListenerTrace trace;
        const int frames = int(seconds * 48000);
        std::vector<std::int16_t> block(2 * 1024);
        for (int start = 0; start < frames; start += 1024) {
            const int n = std::min(1024, frames - start);
            for (int k = 0; k < n; ++k) {
                const double s = std::sin(2 * std::numbers::pi * 440 * (start + k) / 48000.0);
                block[std::size_t(2 * k)] = std::int16_t(std::lround(leftPeak * s));
                block[std::size_t(2 * k + 1)] = std::int16_t(std::lround(rightPeak * s));
            }
            SummariseFrames(ring, stretch, block.data(), n);
            // The UI reads at its own pace, here once per two blocks.
            if (start % 2048 == 0) UpdateListenerTrace(trace, ring);
        }
        UpdateListenerTrace(trace, ring);
        return trace;
    }

    void Draw(const ListenerTrace& trace) {
        plat::FillRect(surface, kClient, colours::kPanelBackground);
        DrawListenerPlot(surface, kClient, trace);
    }
};

TEST_F(ListenerPlotTest, TracesAndLevelsOfKnownSignals) {
    // Full scale reaches 70 rows from the centre; the values are clear of
    // rounding for every sampled peak.
    constexpr int kFull = 32767, kReach = 70, kBar = 143;
    constexpr int kHalf = 16000, kHalfReach = 34, kHalfBar = 70;
    struct Case {
        const char* name;
        double seconds;
        int leftPeak, rightPeak;
        int columns;  // columns with data, the newest at the right
        int leftRows, rightRows, bothRows;  // per column, as drawn
        int leftBar, rightBar;
    };
    const Case cases[] = {
        {"silence", 2, 0, 0, 200, 0, 0, 1, 0, 0},
        {"full-scale sine", 2, kFull, kFull, 200, 0, 0, 2 * kReach + 1, kBar, kBar},
        {"left only", 2, kFull, 0, 200, 2 * kReach, 0, 1, kBar, 0},
        {"right only", 2, 0, kFull, 200, 0, 2 * kReach, 1, 0, kBar},
        // Where both traces cover a pixel it shows as both; the louder one stands out.
        {"left louder", 2, kFull, kHalf, 200, 2 * (kReach - kHalfReach), 0, 2 * kHalfReach + 1,
         kBar, kHalfBar},
        {"half a second", 0.5, kFull, 0, 50, 2 * kReach, 0, 1, kBar, 0},
        {"three seconds", 3, 0, kFull, 200, 0, 2 * kReach, 1, 0, kBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(TraceOf(c.seconds, c.leftPeak, c.rightPeak));
        const int columns = c.columns;
        EXPECT_EQ(CountPixels(surface, kTraceArea, colours::kTraceLeft), columns * c.leftRows);
        EXPECT_EQ(CountPixels(surface, kTraceArea, colours::kTraceRight), columns * c.rightRows);
        EXPECT_EQ(CountPixels(surface, kTraceArea, colours::kTraceBoth), columns * c.bothRows);
        const auto traced = BoundsWhere(surface, kTraceArea, [](std::uint32_t p) {
            return p == Px(colours::kTraceLeft) || p == Px(colours::kTraceRight) ||
                   p == Px(colours::kTraceBoth);
        });
        ASSERT_TRUE(traced);
        EXPECT_EQ(traced->left, kTraceArea.right - columns);
        EXPECT_EQ(traced->right, kTraceArea.right);
        const int reach = c.leftPeak != 0 || c.rightPeak != 0 ? kReach : 0;
        EXPECT_EQ(traced->top, kCentre - reach);
        EXPECT_EQ(traced->bottom, kCentre + reach + 1);
        // Where no column has data yet, only the centre line shows.
        if (columns < 200) {
            EXPECT_EQ(surface.At(kTraceArea.left, kCentre), Px(colours::kPlotCentreLine));
        }
        // The level bars, each in its trace's colour, stand for a channel
        // with sound (their dB heights are the meter's own test).
        EXPECT_EQ(CountPixels(surface, kLeftBar, colours::kTraceLeft) > 0, c.leftBar > 0);
        EXPECT_EQ(CountPixels(surface, kRightBar, colours::kTraceRight) > 0, c.rightBar > 0);
    }
}

TEST_F(ListenerPlotTest, MutedShowsItsFlatLineAndSaysSoWhileNoDeviceReplacesTheTrace) {
    muted = true;
    Draw(TraceOf(2, 0, 0));
    EXPECT_EQ(CountPixels(surface, kTraceArea, colours::kTraceBoth), 200);
    const auto mutedText = TextBounds(surface, colours::kPlotNotice, Px(colours::kPlotBackground), kBox);
    ASSERT_TRUE(mutedText);
    EXPECT_GT(mutedText->Width(), 30);

    muted = false;
    const ListenerTrace loud = TraceOf(2, 30000, 30000);
    audioDeviceState = AudioDeviceState::NoDevice;
    Draw(loud);
    const auto notice = TextBounds(surface, colours::kPlotNotice, Px(colours::kPlotBackground), kBox);
    ASSERT_TRUE(notice);
    EXPECT_GT(notice->Width(), 2 * mutedText->Width());  // "No audio device", not "MUTED"
    for (plat::Colour c : {colours::kTraceLeft, colours::kTraceRight, colours::kTraceBoth,
                           colours::kPlotCentreLine})
        EXPECT_EQ(CountPixels(surface, kBox, c), 0);

    // A device that takes nothing says so in place of the frozen trace, and
    // the trace is back as soon as it moves again.
    audioDeviceState = AudioDeviceState::Playing;
    StallDevice();
    Draw(loud);
    const auto stalled = TextBounds(surface, colours::kPlotNotice, Px(colours::kPlotBackground), kBox);
    ASSERT_TRUE(stalled);
    EXPECT_GT(stalled->Width(), notice->Width());  // "Audio device not responding"
    EXPECT_EQ(CountPixels(surface, kBox, colours::kTraceBoth), 0);
    audioDeviceProgressMs = AudioClockMs();
    Draw(loud);
    EXPECT_FALSE(TextBounds(surface, colours::kPlotNotice, Px(colours::kPlotBackground), kBox));
    EXPECT_GT(CountPixels(surface, kBox, colours::kTraceBoth), 0);
    audioDeviceState = AudioDeviceState::NoDevice;

    // While the device is missing the history is dropped, so one that comes
    // back starts a fresh trace rather than joining the old one.
    ListenerTrace trace = loud;
    LevelRing empty;
    UpdateListenerTrace(trace, empty);
    EXPECT_EQ(trace.filled, 0);
    audioDeviceState = AudioDeviceState::Opening;  // trying again: an empty box
    Draw(trace);
    EXPECT_FALSE(TextBounds(surface, colours::kPlotNotice, Px(colours::kPlotBackground), kBox));
    EXPECT_EQ(CountPixels(surface, kTraceArea, colours::kTraceLeft), 0);
}

TEST_F(ListenerPlotTest, DrawnOnlyWhereItFitsAboveTheStatusBar) {
    struct Case {
        int clientHeight;
        plat::Rect box;  // empty: not drawn
    };
    // The least client height: the box 40 tall, 8 pixels clear of the bar.
    const int least = BoxTop() + 40 + 8 + kStatusBarHeight;
    // Where the probes' box fits too (a heading and a gap of 30 rows between),
    // the two share what there is.
    const Case cases[] = {
        {kClient.bottom, kBox},
        // A taller panel leaves the box at the rows a trace needs.
        {kClient.bottom + 100, kBox},
        {least + 240, {14, BoxTop(), 234, BoxTop() + 125}},
        {least + 90, {14, BoxTop(), 234, BoxTop() + 50}},
        {least + 70, {14, BoxTop(), 234, BoxTop() + 40}},
        {least + 69, {14, BoxTop(), 234, BoxTop() + 109}},
        {least + 8, {14, BoxTop(), 234, BoxTop() + 48}},
        {least, {14, BoxTop(), 234, BoxTop() + 40}},
        // Below that the compact spacing moves it up, and then it goes.
        {least - 1, ComputePanelLayout(least - 1).plot},
        {MinimumPanelClientHeight() + 40, {}},
        {600, {}},
        {0, {}},
    };
    EXPECT_FALSE(ComputePanelLayout(least - 1).plot.Empty());
    EXPECT_LT(ComputePanelLayout(least - 1).plot.top, BoxTop());
    const ListenerTrace trace = TraceOf(2, 30000, 30000);
    for (const Case& c : cases) {
        const plat::Rect client{0, 0, 1280, c.clientHeight};
        EXPECT_EQ(ListenerPlotRect(client), c.box) << c.clientHeight;
        surface.Resize(1280, std::max(c.clientHeight, 1));
        plat::FillRect(surface, {0, 0, 1280, 1 << 20}, kSentinel);
        DrawListenerPlot(surface, client, trace);
        const auto frame = BoundsOf(surface, colours::kPlotFrame);
        const auto heading = TextBounds(surface, colours::kHeading, Px(kSentinel));
        if (c.box.Empty()) {
            EXPECT_FALSE(frame) << c.clientHeight;
            EXPECT_FALSE(heading) << c.clientHeight;
            continue;
        }
        ASSERT_TRUE(frame) << c.clientHeight;
        EXPECT_EQ(*frame, c.box);
        EXPECT_LE(frame->bottom, c.clientHeight - kStatusBarHeight - 8);
        ASSERT_TRUE(heading);
        EXPECT_GE(heading->top, c.box.top - 20);
        EXPECT_LE(heading->bottom, c.box.top - 4);
    }
}

}  // namespace
