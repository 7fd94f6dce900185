/*
 * Fires a clap or exports the probe history, and leaves the outcome to be painted. A clap takes
 * its cell from ClapPoint, or records a timed notice in interaction when there is none. The export
 * turns measurements.history into text before it opens the dialog, then writes that text and
 * reports through the status bar or the canvas.
 */
#include "app/measure_commands.h"

#include <mutex>
#include <optional>
#include <string>

#include "app/measure_tools.h"
#include "display/heatmap.h"
#include "display/layout.h"
#include "display/output_status.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "simulation/clap.h"
#include "simulation/probe_csv.h"
#include "simulation/scene.h"

namespace {

const plat::FileFilter kCsvFilter{"CSV table", "csv"};

}  // namespace

void ClapCommand(plat::Window window) {
    CellCoord at;
    if (!ClapPoint(at)) {
        interaction.measureNotice = kNowhereToClapNotice;
        interaction.measureNoticeMs = plat::TickCount();
    } else {
        Clap(at);
        // Seen at once, not at the next tick.
        RenderHeatmap();
    }
    plat::InvalidateRect(window, &canvasRect);
    plat::InvalidateRect(window, &statusRect);
}

void ExportProbesCommand(plat::Window window) {
    std::string text;
    {
        // What there is when asked for, not after the dialog.
        std::lock_guard lock(sceneLock);
        // The lock covers only the formatting. The dialog and the disk write below work on this
        // copy, so they never hold up another user of sceneLock.
        text = FormatProbeCsv(measurements.history);
    }
    const std::optional<std::string> path = plat::AskSavePath("Export probes", kCsvFilter, "probes.csv");
    if (!path) return;
    std::string error;
    const std::string name = plat::FileNameOf(*path);
    if (plat::WriteFileAtomically(*path, text, error)) {
        ShowSavedMessage("Saved " + name);
        plat::InvalidateRect(window, &statusRect);
    } else {
        ShowOutputFailure("Cannot save " + name + ": " + error);
        plat::InvalidateRect(window, &canvasRect);
    }
}
