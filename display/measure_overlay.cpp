/*
 * Paints the probes' markers and the ruler over the canvas, placing both by converting cells to
 * canvas points on each draw. A probe's label is worded by ProbeLabelText and placed by
 * ProbeLabelRect, which measures those same words, so the level shown also decides where the label
 * fits. The ruler takes its ends from RulerEnds, which picks among a drag, a keyboard mark and the
 * last line kept. Probes and air values are read from the shared scene, the tool's state from
 * interaction.
 */
#include "display/measure_overlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "display/canvas.h"
#include "display/canvas_notice.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/measure_text.h"
#include "platform/text.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

namespace {

constexpr int kSelectedRing = 3;    // how far outside it the selection's ring runs
constexpr int kRulerEndTick = 4;    // half the length of the bars across each end
constexpr int kLabelRise = 13;      // the label's top above the marker's

plat::Rect MarkerSquare(const Probe& probe) {
    const plat::Point c = CanvasMarkerCentre(probe.x, probe.y);
    // The right and bottom edges are exclusive, hence the added 1: a centre at (100, 50) gives
    // columns 96 to 104 and rows 46 to 54, nine each way.
    return {c.x - kProbeMarkerHalfSide, c.y - kProbeMarkerHalfSide, c.x + kProbeMarkerHalfSide + 1,
            c.y + kProbeMarkerHalfSide + 1};
}

void DrawProbe(plat::Surface& s, int slot, const Probe& probe, bool selected) {
    const plat::Rect square = MarkerSquare(probe);
    plat::FillRect(s, square, colours::kProbeColours[slot]);
    plat::DrawRectOutline(s, square, colours::kProbeOutline);
    if (selected) {
        plat::DrawRectOutline(s, plat::Inflate(square, kSelectedRing, kSelectedRing),
                              colours::kProbeColours[slot]);
    }
    // Dark behind light, so it reads on any colour.
    const SliderTipText label = ProbeLabelText(slot);
    const plat::Rect box = ProbeLabelRect(slot);
    plat::DrawText(s, controlPanel.smallFont, {box.left + 1, box.top + 1}, colours::kProbeOutline, label.View());
    plat::DrawText(s, controlPanel.smallFont, {box.left, box.top}, colours::kProbeColours[slot], label.View());
}

plat::Point CellCentre(CellCoord cell) { return CanvasMarkerCentre(cell.x, cell.y); }

void DrawEndTick(plat::Surface& s, plat::Point p) {
    plat::DrawLine(s, {p.x - kRulerEndTick, p.y}, {p.x + kRulerEndTick + 1, p.y}, colours::kRulerLine);
    plat::DrawLine(s, {p.x, p.y - kRulerEndTick}, {p.x, p.y + kRulerEndTick + 1}, colours::kRulerLine);
}

}  // namespace

// Slots count from 0 but are shown from 1. NaN marks a probe with no level yet, and then the
// number stands alone.
SliderTipText ProbeLabelText(int slot) {
    const double db = ChannelLevelDb(slot);
    if (std::isnan(db)) return FormatTipText("%d", slot + 1);
    return FormatTipText("%d \u00B7 %s", slot + 1, LevelText(db).chars);
}

plat::Rect ProbeLabelRect(int slot) {
    const plat::Rect square = MarkerSquare(scene.probes[std::size_t(slot)]);
    const plat::Point size = plat::MeasureText(controlPanel.smallFont, ProbeLabelText(slot).View());
    const plat::Rect image = canvasRect;
    // Above the marker's right corner; left of it by the image's right edge,
    // below it by the top one.
    int left = square.right + 1;
    // The extra pixel is the shadow's. With the marker's right edge at 105, text 60 wide and the
    // image ending at 160, the label would run from 106 to 167, so it moves left to 34 and ends at
    // 95, one pixel short of the marker.
    if (left + size.x + 1 > image.right) left = square.left - 2 - size.x;
    int top = square.top - kLabelRise;
    if (top < image.top) top = square.bottom + 1;
    return {left, top, left + size.x + 1, top + size.y + 1};
}

void DrawProbeMarkers(plat::Surface& s) {
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        const Probe& probe = scene.probes[std::size_t(slot)];
        // An empty slot is skipped without renumbering the others, so a probe keeps its number and
        // colour when another is absent.
        if (probe.present) DrawProbe(s, slot, probe, slot == interaction.selectedProbe);
    }
}

bool RulerEnds(CellCoord& from, CellCoord& to) {
    const bool ruling = SelectedTool() == Tool::Ruler;
    // The order decides: a drag under way wins over a keyboard mark, and both need the Ruler tool.
    // The kept line needs no tool, so it still shows after switching to another.
    if (ruling && interaction.buttonDown && interaction.dragInCanvas) {
        from = interaction.dragStart;
        to = interaction.dragCurrent;
        return true;
    }
    if (ruling && interaction.cornerMarked) {
        from = interaction.corner;
        to = interaction.cursor;
        return true;
    }
    // The ends are written even when the result is false, so a caller must test the result before
    // using them.
    from = interaction.rulerFrom;
    to = interaction.rulerTo;
    return interaction.rulerShown;
}

void DrawRuler(plat::Surface& s) {
    CellCoord from, to;
    if (!RulerEnds(from, to)) return;
    const plat::Point a = CellCentre(from), b = CellCentre(to);
    plat::DrawLine(s, a, b, colours::kRulerLine);
    DrawEndTick(s, a);
    DrawEndTick(s, b);
    // The length is taken from the cells, not from the pixels of the drawn line. Cell size and
    // wavelength are worked out from the same temperature, humidity and speed boost, so the two
    // have to be given matching values.
    const double cells = RulerCells(from, to);
    const SliderTipText text =
        RulerText(cells, CellSizeMetres(scene.temperature, scene.humidity, scene.speedBoost),
                  WavelengthCells(CurrentSourceSettings().frequency, scene.temperature,
                                  scene.humidity, scene.speedBoost));
    // In a notice's box beside the far end, kept inside the image.
    const plat::Point size = plat::MeasureText(controlPanel.smallFont, text.View());
    const plat::Rect image = canvasRect;
    // The upper bound is never allowed below the lower, which std::clamp requires when the text is
    // wider than the image. With the image ending at 800, text 100 wide and the far end at 780,
    // the text starts at 690 instead of 790 and its box ends at 794.
    const int left = std::clamp(b.x + 10, image.left + 2, std::max(image.right - size.x - 10, image.left + 2));
    const int top = std::clamp(b.y + 8, image.top + 2, std::max(image.bottom - size.y - 8, image.top + 2));
    const plat::Rect box{left - 4, top - 3, left + size.x + 4, top + size.y + 3};
    plat::FillRect(s, box, colours::kNoticeBox);
    plat::DrawRectOutline(s, box, colours::kNoticeEdge);
    plat::DrawText(s, controlPanel.smallFont, {left, top}, colours::kTooltipText, text.View());
}
