// The panel's layout over every client height from the smallest the window
// allows to a 4K screen: what a user needs of it, checked as invariants rather
// than as copied coordinates.
#include "display/panel_layout.h"

#include <string>
#include <vector>

#include "display/layout.h"
#include "display_fixture.h"
#include "platform/text.h"

namespace {

using PanelLayoutTest = DisplayTest;

// The hover band around a control (3 pixels) must not reach anything else.
plat::Rect Band(const plat::Rect& r) { return plat::Inflate(r, 3, 3); }

bool Meets(const plat::Rect& a, const plat::Rect& b) { return !plat::Intersect(a, b).Empty(); }

bool Inside(const plat::Rect& r, const plat::Rect& in) { return plat::Intersect(r, in) == r; }

TEST_F(PanelLayoutTest, EveryHeightKeepsControlsLabelsAndHeadingsApartInsideThePanel) {
    UseFonts();
    const std::span<const PanelControl> rows = PanelControls();
    for (int h = MinimumPanelClientHeight(); h <= 2160; ++h) {
        SCOPED_TRACE("client height " + std::to_string(h));
        const PanelLayout l = ComputePanelLayout(h);
        ASSERT_EQ(l.maxScroll, 0);
        const plat::Rect view{0, 0, kPanelWidth - 1, h - kStatusBarHeight};  // left of the divider
        // Everything a user looks at or points to, each with what it may not meet.
        std::vector<std::pair<plat::Rect, std::string>> things;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const plat::Rect c = l.controls[i];
            ASSERT_FALSE(c.Empty()) << rows[i].id;
            EXPECT_TRUE(Inside(Band(c), view)) << rows[i].id;
            things.emplace_back(c, "control " + std::to_string(rows[i].id));
            if (rows[i].kind == PanelControlKind::Slider || !rows[i].rowLabel.empty()) {
                EXPECT_TRUE(Inside(l.labels[i], view)) << rows[i].id;
                things.emplace_back(l.labels[i], "label " + std::to_string(rows[i].id));
                // A row's label holds its text.
                if (!rows[i].rowLabel.empty()) {
                    EXPECT_LE(plat::MeasureText(controlPanel.smallFont, rows[i].rowLabel).x,
                              l.labels[i].Width() - 3);
                }
            } else {
                EXPECT_TRUE(l.labels[i].Empty()) << rows[i].id;
            }
        }
        for (int g = 0; g < kPanelGroupCount; ++g) {
            if (!l.headingShown[std::size_t(g)]) continue;
            const plat::Point at = l.headings[std::size_t(g)];
            const plat::Point size =
                plat::MeasureText(controlPanel.mediumFont, PanelGroupHeading(PanelGroup(g)));
            const plat::Rect box{at.x, at.y, at.x + size.x, at.y + size.y};
            EXPECT_TRUE(Inside(box, view)) << PanelGroupHeading(PanelGroup(g));
            things.emplace_back(box, std::string(PanelGroupHeading(PanelGroup(g))));
        }
        if (l.titleShown) {
            const plat::Point t = plat::MeasureText(controlPanel.largeFont, "Ondrel");
            const plat::Point u = plat::MeasureText(controlPanel.smallFont,
                                                    "2D wave sandbox \u00B7 real-time audio");
            things.emplace_back(plat::Rect{l.title.x, l.title.y, l.title.x + t.x, l.title.y + t.y}, "title");
            things.emplace_back(
                plat::Rect{l.subtitle.x, l.subtitle.y, l.subtitle.x + u.x, l.subtitle.y + u.y}, "subtitle");
            EXPECT_TRUE(Inside(things.back().first, view));
        }
        if (l.plotShown) {
            EXPECT_GE(l.plot.Height(), 40);
            EXPECT_LE(l.plot.bottom, h - kStatusBarHeight - 8);
            things.emplace_back(l.plot, "plot");
        }
        // A control's band may touch its own label (the label is drawn over it).
        for (std::size_t a = 0; a < things.size(); ++a)
            for (std::size_t b = a + 1; b < things.size(); ++b) {
                const bool ownLabel = things[a].second.starts_with("control ") &&
                                      things[b].second == "label " + things[a].second.substr(8);
                if (ownLabel) continue;
                // The band shows around a hovered control; it may not cover anything else.
                const auto reach = [](const auto& t) {
                    return t.second.starts_with("control ") ? Band(t.first) : t.first;
                };
                EXPECT_FALSE(Meets(reach(things[a]), things[b].first) ||
                             Meets(things[a].first, reach(things[b])))
                    << things[a].second << " meets " << things[b].second;
            }
        if (HasFailure()) return;  // one height's report is enough
    }
}

TEST_F(PanelLayoutTest, ThePlotGoesOnlyAfterTheCompactSpacingAndShowsInTheUsualWindow) {
    EXPECT_TRUE(ComputePanelLayout(860).plotShown);
    bool wasCompact = false, wasShown = true;
    for (int h = 2160; h >= MinimumPanelClientHeight(); --h) {
        const PanelLayout l = ComputePanelLayout(h);
        // Shrinking, the spacing turns compact before the plot goes, and neither comes back.
        EXPECT_TRUE(l.plotShown || l.compact) << h;
        EXPECT_TRUE(l.compact || !wasCompact) << h;
        EXPECT_TRUE(!l.plotShown || wasShown) << h;
        // The probes plot only ever below the listener plot.
        EXPECT_TRUE(!l.probePlotShown || l.plotShown) << h;
        wasCompact = l.compact;
        wasShown = l.plotShown;
    }
    EXPECT_TRUE(wasCompact);
    EXPECT_FALSE(wasShown);
    // The smallest window still holds every control: nothing is left below.
    const PanelLayout least = ComputePanelLayout(MinimumPanelClientHeight());
    for (const plat::Rect& c : least.controls)
        EXPECT_LE(c.bottom + 3, MinimumPanelClientHeight() - kStatusBarHeight);
}

// The boxes take what the panel leaves them, up to the rows a trace needs: the
// listener's alone where the probes' would be shorter than 40 rows, both of
// one height where they fit; a taller window (a 4K screen) leaves the rest of
// the panel empty.
TEST_F(PanelLayoutTest, ThePlotsGrowWithTheWindowUpToTheRowsTheyNeedSharingWhereShort) {
    // From the first height with the normal spacing up.
    int first = 860;
    while (ComputePanelLayout(first).compact) ++first;
    int last = 0;
    bool wasBoth = false;
    for (int h = first; h <= 2160; ++h) {
        const PanelLayout l = ComputePanelLayout(h);
        ASSERT_TRUE(l.plotShown) << h;
        // From the listener's box down to the last box, the probes' heading between.
        const int height = (l.probePlotShown ? l.probePlot.bottom : l.plot.bottom) - l.plot.top;
        EXPECT_GE(height, last) << h;
        EXPECT_LE(l.plot.Height(), 146) << h;
        if (l.probePlotShown) {
            EXPECT_EQ(l.probePlot.Height(), l.plot.Height()) << h;
            EXPECT_GE(l.probePlot.Height(), 40) << h;
            EXPECT_GE(l.probePlotHeading.top, l.plot.bottom + 4) << h;
            EXPECT_LE(l.probePlot.bottom, h - kStatusBarHeight - 8) << h;
        }
        EXPECT_TRUE(l.probePlotShown || !wasBoth) << h;  // once both, both from there on
        wasBoth = l.probePlotShown;
        last = height;
    }
    EXPECT_TRUE(wasBoth);
    EXPECT_EQ(ComputePanelLayout(2160).probePlot.Height(), 146);
    EXPECT_LT(ComputePanelLayout(first).plot.Height(), 146);
}

TEST_F(PanelLayoutTest, EachGroupSitsUnderItsHeadingInTheTablesOrder) {
    const PanelLayout l = ComputePanelLayout(860);
    const std::span<const PanelControl> rows = PanelControls();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int g = int(rows[i].group);
        const int headingTop = l.headings[std::size_t(g)].y;
        const int nextTop = g + 1 < kPanelGroupCount && l.headingShown[std::size_t(g + 1)]
                                ? l.headings[std::size_t(g + 1)].y
                                : 1 << 20;
        EXPECT_GT(l.controls[i].top, headingTop) << rows[i].id;
        EXPECT_LT(l.controls[i].bottom, nextTop) << rows[i].id;
    }
    EXPECT_GT(l.plot.top, l.headings[std::size_t(PanelGroup::Listener)].y);
}

}  // namespace
