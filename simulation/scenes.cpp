#include "simulation/scenes.h"

#include "simulation/editing.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"

void RequestPhaseReset() { phaseResetPending.store(true); }

namespace {

// The scenes are built with the editing operations, as by hand: walls as the
// Wall rectangle tool paints them, sources and listener as their tools place
// them.

// Every cell whose x or y lies in the given bands along the four edges.
void WriteFrame(int topRows, int sideColumns, MaterialId material, double thickness) {
    const WallBrush brush{material, thickness};
    for (int y = 0; y < kGridHeight; ++y) {
        const bool bandRow = y < topRows || y >= kGridHeight - topRows;
        for (int x = 0; x < kGridWidth; ++x) {
            const bool bandColumn = x < sideColumns || x >= kGridWidth - sideColumns;
            if (bandRow || bandColumn) PaintCell(x, y, Tool::WallRectangle, brush);
        }
    }
}

void WriteBlock(int x0, int x1, int y0, int y1, MaterialId material, double thickness) {
    FillWallRectangle({x0, y0}, {x1, y1}, WallBrush{material, thickness});
}

void PutListener(int x, int y) { PlaceListener({x, y}); }

void AppendSource(int x, int y, double frequency, double amplitude) {
    AddSource({x, y}, SourceSettings{frequency, amplitude});
}

}  // namespace

void ClearScene() {
    ResetGrid();
    scene.sources.clear();
    scene.listener.present = false;
    scene.probes = {};
    ResetFields();
    ResetMeasurements();
    RequestPhaseReset();
}

void LoadOpenScene() {
    ClearScene();
    PutListener(kGridCentreX, kGridCentreY);
    AppendSource(48, 58, 440, 0.72);
}

namespace {

// What the Room holds inside its walls, and the Demo in the open: a wooden
// block between a 330 Hz source and the listener.
void PlaceBlockSourceAndListener() {
    WriteBlock(88, 104, 56, 60, Wood, 0.45);
    PutListener(144, 58);
    AppendSource(38, 58, 330, 0.78);
}

}  // namespace

void LoadRoomScene() {
    ClearScene();
    WriteFrame(4, 4, Concrete, 1.2);
    PlaceBlockSourceAndListener();
}

void LoadCorridorScene() {
    ClearScene();
    WriteFrame(11, 9, Concrete, 0.9);
    for (int top = 14; top <= 86; top += 18) WriteBlock(94, 98, top, top + 8, Glass, 0.35);
    PutListener(153, 58);
    AppendSource(24, 58, 220, 0.82);
}

// In the open, so that the two sources' rings travel out and leave the grid
// rather than filling a closed room: what the program shows first.
void LoadDemoScene() {
    ClearScene();
    PlaceBlockSourceAndListener();
    AppendSource(128, 38, 660, 0.55);
}
