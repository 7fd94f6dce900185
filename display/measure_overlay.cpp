#include "display/measure_overlay.h"

#include <algorithm>
#include <string_view>

#include "display/canvas.h"
#include "display/canvas_notice.h"
#include "display/colours.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/measure_text.h"
#include "platform/text.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

namespace {

constexpr int kSelectedRing = 3;    // how far outside it the selection's ring runs
constexpr int kRulerEndTick = 4;    // half the length of the bars across each end
constexpr const char* kProbeNumbers[kMaxProbes] = {"1", "2", "3", "4"};

void DrawProbe(plat::Surface& s, int slot, const Probe& probe, bool selected) {
    const plat::Point c = CanvasMarkerCentre(probe.x, probe.y);
    const plat::Rect square{c.x - kProbeMarkerHalfSide, c.y - kProbeMarkerHalfSide, c.x + kProbeMarkerHalfSide + 1,
                            c.y + kProbeMarkerHalfSide + 1};
    plat::FillRect(s, square, colours::kProbeColours[slot]);
    plat::DrawRectOutline(s, square, colours::kProbeOutline);
    if (selected) {
        plat::DrawRectOutline(s, plat::Inflate(square, kSelectedRing, kSelectedRing),
                              colours::kProbeColours[slot]);
    }
    // The number above its right corner, dark behind light so it reads on any colour.
    const plat::Point at{square.right + 1, square.top - 13};
    const std::string_view number = kProbeNumbers[slot];
    plat::DrawText(s, controlPanel.smallFont, {at.x + 1, at.y + 1}, colours::kProbeOutline, number);
    plat::DrawText(s, controlPanel.smallFont, at, colours::kProbeColours[slot], number);
}

plat::Point CellCentre(CellCoord cell) { return CanvasMarkerCentre(cell.x, cell.y); }

void DrawEndTick(plat::Surface& s, plat::Point p) {
    plat::DrawLine(s, {p.x - kRulerEndTick, p.y}, {p.x + kRulerEndTick + 1, p.y}, colours::kRulerLine);
    plat::DrawLine(s, {p.x, p.y - kRulerEndTick}, {p.x, p.y + kRulerEndTick + 1}, colours::kRulerLine);
}

}  // namespace

void DrawProbeMarkers(plat::Surface& s) {
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        const Probe& probe = scene.probes[std::size_t(slot)];
        if (probe.present) DrawProbe(s, slot, probe, slot == interaction.selectedProbe);
    }
}

bool RulerEnds(CellCoord& from, CellCoord& to) {
    const bool ruling = SelectedTool() == Tool::Ruler;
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
    const double cells = RulerCells(from, to);
    const SliderTipText text =
        RulerText(cells, CellSizeMetres(scene.temperature, scene.humidity, scene.speedBoost),
                  WavelengthCells(CurrentSourceSettings().frequency, scene.temperature,
                                  scene.humidity, scene.speedBoost));
    // In a notice's box beside the far end, kept inside the image.
    const plat::Point size = plat::MeasureText(controlPanel.smallFont, text.View());
    const plat::Rect image = canvasRect;
    const int left = std::clamp(b.x + 10, image.left + 2, std::max(image.right - size.x - 10, image.left + 2));
    const int top = std::clamp(b.y + 8, image.top + 2, std::max(image.bottom - size.y - 8, image.top + 2));
    const plat::Rect box{left - 4, top - 3, left + size.x + 4, top + size.y + 3};
    plat::FillRect(s, box, colours::kNoticeBox);
    plat::DrawRectOutline(s, box, colours::kNoticeEdge);
    plat::DrawText(s, controlPanel.smallFont, {left, top}, colours::kTooltipText, text.View());
}
