/*
 * Turns a press, drag and release on the canvas into changes of the probes and the ruler.
 * interaction.movingProbe links the steps: the press sets it to the slot picked up or to -1, the
 * drag and the release move that probe, and release or cancel set it back to -1. The ruler's end
 * points are stored only at the release.
 */
#include "app/measure_tools.h"

#include "display/layout.h"
#include "platform/window.h"
#include "simulation/probes.h"
#include "simulation/scene.h"

namespace {

// The casts cut off any fraction: a position of 12.7, 5.2 gives cell {12, 5}.
CellCoord CellOf(const Probe& p) { return {int(p.x), int(p.y)}; }

}  // namespace

void PressMeasureTool(Tool tool, CellCoord cell) {
    interaction.movingProbe = -1;
    if (tool == Tool::Ruler) {
        interaction.rulerShown = false;  // the drag draws the line until the release keeps it
    } else if (tool == Tool::Probe) {
        if (const std::optional<int> slot = FindProbeNear(cell)) {
            interaction.movingProbe = interaction.selectedProbe = *slot;
            // Keeps the probe's own cell, not the pressed one, which need only be near it;
            // CancelMeasureDrag puts the probe back there.
            interaction.movingProbeFrom = CellOf(scene.probes[std::size_t(*slot)]);
        }
    }
}

bool DragMeasureTool(Tool tool, CellCoord cell) {
    if (interaction.movingProbe >= 0) MoveProbe(interaction.movingProbe, cell);
    return interaction.movingProbe >= 0 || tool == Tool::Ruler;
}

void ReleaseMeasureTool(Tool tool, CellCoord start, CellCoord end) {
    if (tool == Tool::Ruler) {
        interaction.rulerFrom = start;
        interaction.rulerTo = end;
        interaction.rulerShown = true;
        return;
    }
    if (tool != Tool::Probe) return;
    // The press already selected a carried probe, so it is only dropped here. Without the return
    // below, the release would go on to pick or place one as well.
    if (interaction.movingProbe >= 0) {
        MoveProbe(interaction.movingProbe, end);
        interaction.movingProbe = -1;
        return;
    }
    // A click on a probe picks it; one elsewhere places another.
    if (const std::optional<int> near = FindProbeNear(end)) {
        interaction.selectedProbe = *near;
    } else if (const std::optional<int> placed = PlaceProbe(end)) {
        interaction.selectedProbe = *placed;
    } else {
        interaction.measureNotice = kProbeLimitNotice;
        interaction.measureNoticeMs = plat::TickCount();
    }
}

bool CancelMeasureDrag() {
    if (interaction.movingProbe < 0) return false;
    MoveProbe(interaction.movingProbe, interaction.movingProbeFrom);
    interaction.movingProbe = -1;
    return true;
}

bool ClearRuler() {
    if (!interaction.rulerShown) return false;
    interaction.rulerShown = false;
    return true;
}

bool ClapPoint(CellCoord& at) {
    const int slot = interaction.selectedProbe;
    // The range test comes first because it guards the index. A selection outside it, or on an
    // empty slot, falls through to the listener.
    if (slot >= 0 && slot < kMaxProbes && scene.probes[std::size_t(slot)].present) {
        at = CellOf(scene.probes[std::size_t(slot)]);
        return true;
    }
    if (!scene.listener.present) return false;
    at = {int(scene.listener.x), int(scene.listener.y)};
    return true;
}
