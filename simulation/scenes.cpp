#include "simulation/scenes.h"

#include "simulation/scene.h"

void RequestPhaseReset() { phaseResetPending.store(true); }

namespace {

void PlaceWall(int x, int y, MaterialId material, double thickness) {
    scene.grid.Set(CellIndex(x, y), Cell{true, material, thickness});
}

// Every cell whose x or y lies in the given bands along the four edges.
void WriteFrame(int topRows, int sideColumns, MaterialId material, double thickness) {
    for (int y = 0; y < kGridHeight; ++y) {
        const bool bandRow = y < topRows || y >= kGridHeight - topRows;
        for (int x = 0; x < kGridWidth; ++x) {
            const bool bandColumn = x < sideColumns || x >= kGridWidth - sideColumns;
            if (bandRow || bandColumn) PlaceWall(x, y, material, thickness);
        }
    }
}

void WriteBlock(int x0, int x1, int y0, int y1, MaterialId material, double thickness) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) PlaceWall(x, y, material, thickness);
}

void PutListener(double x, double y) {
    scene.listener.x = x;
    scene.listener.y = y;
    scene.listener.present = true;
}

void AppendSource(double x, double y, double frequency, double amplitude) {
    scene.sources.push_back(SoundSource{x, y, frequency, amplitude, 0.0, 0.0});
}

}  // namespace

void ClearScene() {
    ResetGrid();
    scene.sources.clear();
    scene.listener.present = false;
    ResetFields();
    RequestPhaseReset();
}

void LoadOpenScene() {
    ClearScene();
    PutListener(kGridCentreX, kGridCentreY);
    AppendSource(48, 58, 440, 0.72);
}

void LoadRoomScene() {
    ClearScene();
    WriteFrame(4, 4, Concrete, 1.2);
    WriteBlock(88, 104, 56, 60, Wood, 0.45);
    PutListener(144, 58);
    AppendSource(38, 58, 330, 0.78);
}

void LoadCorridorScene() {
    ClearScene();
    WriteFrame(11, 9, Concrete, 0.9);
    for (int top = 14; top <= 86; top += 18) WriteBlock(94, 98, top, top + 8, Glass, 0.35);
    PutListener(153, 58);
    AppendSource(24, 58, 220, 0.82);
}

void LoadDemoScene() {
    LoadRoomScene();
    AppendSource(128, 38, 660, 0.55);
}
