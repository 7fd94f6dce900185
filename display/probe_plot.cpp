/*
 * Draws the probes' recent history as overlaid traces, with each probe's level beside them.
 * DrawProbePlot takes its boxes from the panel layout, picks how many steps to show, finds one
 * scale from the largest value among them, then draws slot by slot. The traces share that scale,
 * so their heights can be compared directly.
 */
#include "display/probe_plot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "display/colours.h"
#include "display/control_panel.h"
#include "display/measure_text.h"
#include "display/panel_layout.h"
#include "platform/text.h"
#include "simulation/measurements.h"

namespace {

// The levels stand in a grid of two columns and two rows at the right,
// probe 1 top left, 2 top right, 3 and 4 below.
constexpr int kLevelColumnWidth = 40;
constexpr int kLevelRowHeight = 15;
constexpr int kLevelsWidth = 2 * kLevelColumnWidth + 4;

struct Area {
    int left, right, top, bottom, centre, half;
    int Row(double v, double scale) const {
        // Screen rows grow downwards, so positive values are subtracted from the centre: with half
        // 60 and scale 0.5, a value of 0.25 lands 30 rows above it. The clamp keeps larger values
        // inside the box.
        return centre - int(std::lround(std::clamp(v / scale, -1.0, 1.0) * half));
    }
};

int TraceSteps() {
    // The span follows the visible period but never drops below kFieldStepsPerSecond, nor exceeds
    // the steps the history can hold.
    return std::clamp(int(std::ceil(kProbePlotPeriods * VisiblePeriodSteps())), kFieldStepsPerSecond,
                      kMeasureHistorySteps);
}

double LargestShown(int steps) {
    double largest = 0;
    for (int slot = 0; slot < kMaxProbes; ++slot)
        for (int age = 0; age < steps; ++age) {
            const double v = HistoryValue(measurements.history, slot, age);
            // NaN marks an age without a value and must not reach the scale; with no values at all
            // the result is 0.
            if (!std::isnan(v)) largest = std::max(largest, std::fabs(v));
        }
    return largest;
}

// Each column covers its share of the steps shown, newest at the right; its
// span runs from the lowest to the highest value there and the one just
// before, so the trace is unbroken however many steps a column holds.
void DrawTrace(plat::Surface& s, const Area& a, int slot, int steps, double scale) {
    const int width = a.right - a.left;
    for (int x = 0; x < width; ++x) {
        // Ages from the column's oldest (one more, to join the column before) to its newest.
        const int newest = (width - 1 - x) * steps / width;
        // With 100 columns and 250 steps, the last column covers ages 0 to 2 and the one before it
        // 2 to 5, sharing age 2. The cap matters at the left edge, where the oldest age would
        // otherwise be 250, one past the last.
        const int oldest = std::min((width - x) * steps / width, steps - 1);
        double lo = INFINITY, hi = -INFINITY;
        for (int age = newest; age <= oldest; ++age) {
            const double v = HistoryValue(measurements.history, slot, age);
            if (std::isnan(v)) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Still inverted means the column held only NaN, so it stays blank and the trace shows a
        // gap.
        if (lo > hi) continue;
        // The highest value gives the upper row. The extra pixel at the bottom keeps a flat trace
        // one pixel tall.
        const int top = a.Row(hi, scale), bottom = a.Row(lo, scale);
        plat::FillRect(s, {a.left + x, top, a.left + x + 1, bottom + 1}, colours::kProbeColours[slot]);
    }
}

}  // namespace

plat::Rect ProbePlotRect(const plat::Rect& client) {
    // No scroll is passed, and none is needed: the layout only scrolls when the plots are hidden.
    return ComputePanelLayout(client.bottom).probePlot;
}

plat::Rect ProbePlotArea(const plat::Rect& client) {
    const PanelLayout l = ComputePanelLayout(client.bottom);
    if (l.probePlot.Empty()) return {};
    return plat::Union(l.probePlotHeading, l.probePlot);
}

// Rounds up to the next 1, 2 or 5 times a power of ten, from 0.01: 0.013 gives 0.02, 0.06 gives
// 0.1. Silence gives 0.01, so dividing by the scale is always possible. NaN must be kept out,
// since no comparison with it would end the loop.
double ProbePlotScale(double largest) {
    double scale = 0.01;
    while (true) {
        for (const double step : {1.0, 2.0, 5.0})
            if (largest <= step * scale) return step * scale;
        scale *= 10;
    }
}

void DrawProbePlot(plat::Surface& s, const plat::Rect& client) {
    const PanelLayout l = ComputePanelLayout(client.bottom);
    const plat::Rect box = l.probePlot;
    if (box.Empty() || plat::Intersect(plat::Union(l.probePlotHeading, box), s.clip).Empty()) return;
    const int headingTop = l.probePlotHeading.top;
    plat::DrawText(s, controlPanel.mediumFont, {box.left, headingTop}, colours::kHeading,
                   PanelGroupHeading(PanelGroup::Probes));
    const std::string_view legend = kProbeLevelLegend;
    plat::DrawText(s, controlPanel.smallFont,
                   {box.right - plat::MeasureText(controlPanel.smallFont, legend).x, headingTop + 2},
                   colours::kSliderLabel, legend);
    plat::FillRect(s, box, colours::kPlotBackground);
    plat::DrawRectOutline(s, box, colours::kPlotFrame);
    bool any = false;
    for (const Probe& p : scene.probes) any = any || p.present;
    if (!any) {
        plat::DrawText(s, controlPanel.smallFont, {box.left + 8, box.top + 8}, colours::kPlotNotice,
                       std::string_view("Place probes with the Probe tool"));
        return;
    }
    // In a box from 14 to 234 the levels start at 149, leaving the traces 134 columns inside the
    // frame.
    const int levelsLeft = box.right - 1 - kLevelsWidth;
    Area a{box.left + 1, levelsLeft, box.top + 1, box.bottom - 1, 0, 0};
    a.centre = (a.top + a.bottom) / 2;
    // The spare row keeps a full-scale trace, with its extra bottom pixel, inside the frame.
    a.half = (a.bottom - a.top) / 2 - 1;
    plat::DrawLine(s, {a.left, a.centre}, {a.right, a.centre}, colours::kPlotCentreLine);
    plat::DrawLine(s, {levelsLeft, a.top}, {levelsLeft, a.bottom}, colours::kPlotFrame);
    // Early in a run the history is shorter than the wanted span, and only recorded ages may be
    // read. With none, the scale falls to its minimum and the traces are skipped.
    const int steps = std::min(TraceSteps(), HistoryLength(measurements.history));
    const double scale = ProbePlotScale(LargestShown(steps));
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        const plat::Colour colour = colours::kProbeColours[slot];
        const plat::Point at{levelsLeft + 4 + (slot % 2) * kLevelColumnWidth,
                             a.top + 2 + (slot / 2) * kLevelRowHeight};
        // An absent probe leaves its cell empty; the others keep their places.
        if (!scene.probes[std::size_t(slot)].present) continue;
        if (steps > 0) DrawTrace(s, a, slot, steps, scale);
        // The number of its level in dB, without the unit the heading gives.
        const SliderTipText level = LevelText(ChannelLevelDb(slot));
        std::string_view shown = level.View();
        // "−3.2 dB" becomes "−3.2", while the dash for no level has no unit to remove.
        if (shown.ends_with(" dB")) shown.remove_suffix(3);
        plat::DrawText(s, controlPanel.smallFont, at, colour, shown);
    }
    const SliderTipText range = FormatTipText("\u00B1%g", scale);
    plat::DrawText(s, controlPanel.smallFont, {a.left + 3, a.top + 1}, colours::kSliderLabel, range.View());
}
