// The Level view's pixels against the levels of the map they show.
#include "display/level_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/editing.h"
#include "simulation/measurements.h"
#include "simulation/state.h"

namespace {

constexpr double kRef2 = kLevelReferenceRms * kLevelReferenceRms;

TEST(LevelView, EachAirCellShowsItsLevelWithinAStepOfTheTableAndWallsTheirMaterial) {
    ResetSimulationState();
    FillWallRectangle({0, 0}, {0, 0}, {Glass, 0.5});
    // A sweep from below the floor to above the top, a tenth of a dB a cell.
    const int first = 1;
    for (int i = first; i < kCellCount; ++i) {
        const double db = -50.0 + 0.1 * (i - first) / 8;  // eight cells a step, across rows
        measurements.meanSquare[std::size_t(i)] = float(kRef2 * std::pow(10.0, db / 10));
    }
    RenderLevelView();
    EXPECT_EQ(scene.pixels[0], kMaterials[Glass].colour);
    for (int i = first; i < kCellCount; i += 37) {
        const double db = CellLevelDb(i);
        // The colour of a level at most one table step (0.38 dB) off, held at the ends.
        bool near = false;
        for (double d = db - 0.4; d <= db + 0.4 && !near; d += 0.01)
            near = scene.pixels[std::size_t(i)] == LevelViewColour(d);
        EXPECT_TRUE(near) << db << " dB";
    }
    EXPECT_EQ(LevelViewColour(-60), LevelViewColour(kLevelViewFloorDb));
    EXPECT_EQ(LevelViewColour(30), LevelViewColour(kLevelViewTopDb));
    EXPECT_NE(LevelViewColour(-20), LevelViewColour(0));
    // A field at rest is the floor's colour everywhere but the wall.
    SilenceField();
    RenderLevelView();
    EXPECT_EQ(scene.pixels[100], LevelViewColour(kLevelViewFloorDb));
}

}  // namespace
