/*
 * Loads built-in scenes into the global scene and compares the result with figures worked out by
 * hand for a grid of 192 by 116 cells. WallCount gives the total number of wall cells, while
 * ExpectCells samples cells just inside and just outside the edges of the walls, so a block that
 * has the right size but stands in the wrong place still fails. Two further tests put leftovers in
 * the shared scene first, to show that clearing or loading removes them.
 */
#include "simulation/scenes.h"
#include "fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/scenes.h"

namespace {

using BuiltInScenes = FreshScene;

int WallCount() {
    int count = 0;
    for (const Cell& cell : scene.grid) count += cell.isWall;
    return count;
}

struct NamedCell {
    int x, y;
    bool isWall;
    std::int32_t material;
    double thickness;
};

void ExpectCells(std::initializer_list<NamedCell> cells) {
    for (const NamedCell& c : cells) {
        const Cell& cell = scene.grid[CellIndex(c.x, c.y)];
        EXPECT_EQ(cell.isWall, c.isWall) << c.x << "," << c.y;
        // Material and thickness are compared for walls only, so the zeros listed for an air cell
        // are placeholders.
        if (c.isWall) {
            EXPECT_EQ(cell.material, c.material) << c.x << "," << c.y;
            EXPECT_EQ(cell.thickness, c.thickness) << c.x << "," << c.y;
        }
    }
}

void ExpectSources(std::initializer_list<SoundSource> expected) {
    // A size mismatch leaves this helper at once, which keeps the loop from indexing past the
    // scene's sources.
    ASSERT_EQ(scene.sources.size(), expected.size());
    std::size_t i = 0;
    for (const SoundSource& e : expected) {
        const SoundSource& s = scene.sources[i++];
        EXPECT_EQ(s.x, e.x);
        EXPECT_EQ(s.y, e.y);
        EXPECT_EQ(s.frequency, e.frequency);
        EXPECT_EQ(s.amplitude, e.amplitude);
        EXPECT_EQ(s.phase, 0.0);
        EXPECT_EQ(s.samplePos, 0.0);
    }
}

void ExpectListenerAt(double x, double y) {
    EXPECT_TRUE(scene.listener.present);
    EXPECT_EQ(scene.listener.x, x);
    EXPECT_EQ(scene.listener.y, y);
}

TEST_F(BuiltInScenes, ClearEmptiesEverythingButKeepsTheListenerCoordinates) {
    LoadRoomScene();
    scene.curField[500] = 1.0;
    scene.pixels[7] = 0x123456;
    // Lowered by hand, so that finding it raised below can only come from ClearScene.
    phaseResetPending = false;
    ClearScene();
    EXPECT_EQ(WallCount(), 0);
    EXPECT_EQ(scene.grid.size(), static_cast<std::size_t>(kCellCount));
    EXPECT_TRUE(scene.sources.empty());
    EXPECT_FALSE(scene.listener.present);
    EXPECT_EQ(scene.listener.x, 144.0);
    EXPECT_EQ(scene.curField[500], 0.0);
    EXPECT_EQ(scene.pixels[7], 0u);
    EXPECT_TRUE(phaseResetPending.load());
    // A source placed now brings the listener to the grid centre.
    AddSource({10, 10}, {440, 0.5});
    ExpectListenerAt(96, 58);
}

TEST_F(BuiltInScenes, Room) {
    LoadRoomScene();
    // The frame is 4 cells thick: 8 full rows of 192, then 8 columns over the remaining 108 rows.
    // The block spans x 88 to 104 and y 56 to 60, so 17 * 5 = 85.
    EXPECT_EQ(WallCount(), 8 * 192 + 8 * 108 + 85);
    ExpectCells({{3, 3, true, Concrete, 1.2}, {191, 115, true, Concrete, 1.2},
                 {4, 4, false, 0, 0}, {88, 56, true, Wood, 0.45}, {104, 60, true, Wood, 0.45},
                 {87, 58, false, 0, 0}, {105, 58, false, 0, 0}, {187, 111, false, 0, 0}});
    ExpectListenerAt(144, 58);
    ExpectSources({{38, 58, 330, 0.78, 0, 0}});
}

TEST_F(BuiltInScenes, Corridor) {
    LoadCorridorScene();
    // Rows 0 to 10 and their mirror image make 22 full rows, 9 columns on each side fill the other
    // 94 rows, and 225 cells are left for the glass.
    EXPECT_EQ(WallCount(), 22 * 192 + 18 * 94 + 225);
    ExpectCells({{8, 58, true, Concrete, 0.9}, {9, 58, false, 0, 0}, {96, 10, true, Concrete, 0.9},
                 {96, 11, false, 0, 0}, {94, 14, true, Glass, 0.35}, {98, 94, true, Glass, 0.35},
                 {96, 58, true, Glass, 0.35}, {96, 23, false, 0, 0}, {96, 31, false, 0, 0},
                 {93, 50, false, 0, 0}, {99, 50, false, 0, 0}});
    ExpectListenerAt(153, 58);
    ExpectSources({{24, 58, 220, 0.82, 0, 0}});
}

TEST_F(BuiltInScenes, DemoIsTheRoomsBlockInTheOpenWithASecondSource) {
    LoadDemoScene();
    EXPECT_EQ(WallCount(), 85);
    ExpectCells({{88, 56, true, Wood, 0.45}, {104, 60, true, Wood, 0.45}, {3, 3, false, 0, 0}});
    ExpectListenerAt(144, 58);
    ExpectSources({{38, 58, 330, 0.78, 0, 0}, {128, 38, 660, 0.55, 0, 0}});
}

TEST_F(BuiltInScenes, OpenAfterRoomLeavesNoWallAndSilence) {
    LoadRoomScene();
    // Lets sound spread through the buffers, so the zeros checked at the end show that loading
    // wiped them.
    for (int i = 0; i < 20; ++i) StepSimulation(1.0 / 30);
    LoadOpenScene();
    EXPECT_EQ(WallCount(), 0);
    ExpectListenerAt(96, 58);
    ExpectSources({{48, 58, 440, 0.72, 0, 0}});
    for (const auto* field : {&scene.prevField, &scene.curField, &scene.nextField})
        for (double v : *field) ASSERT_EQ(v, 0.0);
}

}  // namespace
