/*
 * Checks the editing calls by making an edit on the one program-wide scene and reading its grid,
 * sources and listener back directly. The fixture resets that scene before each test, so a test
 * builds what it needs with Wall, PlaceListener or a direct write and depends on no other. Cells
 * run from 0 to 191 across and from 0 to 115 down. The last test looks at what the grid derives
 * from its cells, the wall bits and the generation, after each of a series of writes.
 */
#include "fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/scenes.h"

namespace {

using Editing = FreshScene;

const WallBrush kConcreteBrush{Concrete, 0.581};

// Compares thickness exactly, with no tolerance, because an edit stores the number it is given.
// The coordinates go into the message since a failure is reported at these lines, not at the
// caller's.
void ExpectCell(int x, int y, bool isWall, std::int32_t material, double thickness) {
    const Cell& c = scene.grid[CellIndex(x, y)];
    EXPECT_EQ(c.isWall, isWall) << x << "," << y;
    EXPECT_EQ(c.material, material) << x << "," << y;
    EXPECT_EQ(c.thickness, thickness) << x << "," << y;
}

TEST_F(Editing, PaintOutsideTheGridChangesNothing) {
    // Each point misses the grid on at least one side, 192 and 116 being one past the last column
    // and row. Cells are stored row by row, so (-1, 5) would give index 5 * 192 - 1 = 959, the
    // valid cell (191, 4): a check of the index alone would let it through.
    for (auto [x, y] : {std::pair{-1, 5}, {192, 0}, {0, 116}, {5, -1}, {INT32_MIN, 0}})
        PaintCell(x, y, Tool::WallFreehand, kConcreteBrush);
    for (const Cell& c : scene.grid) ASSERT_FALSE(c.isWall);
}

TEST_F(Editing, PaintAndErase) {
    Wall(5, 5, Wood, 0.3);
    PaintCell(5, 5, Tool::WallFreehand, kConcreteBrush);
    ExpectCell(5, 5, true, Concrete, 0.581);
    PaintCell(191, 115, Tool::WallRectangle, kConcreteBrush);
    ExpectCell(191, 115, true, Concrete, 0.581);

    Wall(6, 6, Glass, 1.4);
    // The eraser takes nothing from the brush: the material stays Glass and the thickness goes to
    // 0.2.
    PaintCell(6, 6, Tool::Eraser, kConcreteBrush);
    ExpectCell(6, 6, false, Glass, 0.2);
    // An air cell with an unusual thickness shows that erasing resets it even where there is no
    // wall to remove.
    scene.grid.Set(CellIndex(7, 7), Cell{false, Wood, 2.5});
    PaintCell(7, 7, Tool::Eraser, kConcreteBrush);
    ExpectCell(7, 7, false, Wood, 0.2);
}

TEST_F(Editing, FillRectangleTakesCornersInAnyOrder) {
    FillWallRectangle({10, 20}, {5, 25}, kConcreteBrush);
    int count = 0;
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x) {
            const bool inside = x >= 5 && x <= 10 && y >= 20 && y <= 25;
            EXPECT_EQ(At(x, y).isWall, inside) << x << "," << y;
            count += At(x, y).isWall;
        }
    // Both corners are included: 6 columns (5 to 10) by 6 rows (20 to 25).
    EXPECT_EQ(count, 36);
    FillWallRectangle({50, 50}, {50, 50}, {Glass, 1.0});
    ExpectCell(50, 50, true, Glass, 1.0);
}

TEST_F(Editing, AddSourcePlacesAListenerOnlyWhenNoneIsPresent) {
    // (96, 58) is the middle, 192 / 2 and 116 / 2, where AddSource puts a listener when there is
    // none.
    Wall(96, 58, Concrete, 1);
    AddSource({3, 4}, {880, 0.4});
    ASSERT_EQ(scene.sources.size(), 1u);
    const SoundSource& s = scene.sources[0];
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 4);
    EXPECT_EQ(s.frequency, 880);
    EXPECT_EQ(s.amplitude, 0.4);
    EXPECT_TRUE(scene.listener.present);
    EXPECT_EQ(scene.listener.x, 96);  // even onto a wall
    EXPECT_EQ(scene.listener.y, 58);

    PlaceListener({20, 30});
    AddSource({3, 4}, {200, 1});  // the same cell again is allowed
    EXPECT_EQ(scene.sources.size(), 2u);
    EXPECT_EQ(scene.listener.x, 20);
    EXPECT_EQ(scene.listener.y, 30);

    DeleteListener();
    EXPECT_EQ(scene.listener.x, 20);  // absent, but it keeps its place
    // The listener comes back in the middle, not at the place it kept from before.
    AddSource({1, 1}, {200, 1});
    EXPECT_EQ(scene.listener.x, 96);
}

TEST_F(Editing, AddSourceRefusesTheOneBeyondTheLimit) {
    for (int i = 0; i < kMaxSources; ++i) ASSERT_TRUE(AddSource({i % kGridWidth, 5}, {440, 0.5}));
    // Without a listener, an AddSource that placed one before checking the limit would be caught
    // below.
    DeleteListener();
    EXPECT_FALSE(AddSource({7, 7}, {880, 0.5}));
    EXPECT_EQ(scene.sources.size(), static_cast<std::size_t>(kMaxSources));
    EXPECT_EQ(scene.sources.back().x, (kMaxSources - 1) % kGridWidth);
    EXPECT_FALSE(scene.listener.present) << "a refused source places no listener";
    // The limit is on the sources held now, so deleting one makes room again.
    DeleteSource(0);
    EXPECT_TRUE(AddSource({7, 7}, {880, 0.5}));
}

TEST_F(Editing, MoveListener) {
    struct Case {
        CellCoord from;
        int dx, dy;
        CellCoord to;
    };
    Wall(41, 41, Concrete, 1);
    const Case cases[] = {
        {{40, 40}, 1, 0, {41, 40}},
        {{40, 40}, 1, 1, {40, 40}},  // diagonal into a wall, though right and down are free
        {{0, 40}, -1, 0, {0, 40}},
        {{191, 115}, 1, 1, {191, 115}},
        {{41, 41}, -1, 0, {40, 41}},  // off a wall it was placed on
        {{40, 42}, 1, -1, {40, 42}},  // (41,41) is a wall: refused
        {{40, 40}, 0, 0, {40, 40}},
    };
    for (const Case& c : cases) {
        PlaceListener(c.from);
        // Only the target cell decides. A refused move changes neither coordinate, so the listener
        // doesn't slide along a wall or an edge.
        MoveListener(c.dx, c.dy);
        EXPECT_EQ(scene.listener.x, c.to.x) << c.from.x << "," << c.from.y << " " << c.dx << c.dy;
        EXPECT_EQ(scene.listener.y, c.to.y) << c.from.x << "," << c.from.y << " " << c.dx << c.dy;
    }
    PlaceListener({40, 40});
    DeleteListener();
    // An absent listener is neither moved nor brought back.
    MoveListener(1, 1);
    EXPECT_EQ(scene.listener.x, 40);
    EXPECT_FALSE(scene.listener.present);
}

TEST_F(Editing, FindSourceNearReturnsTheFirstInListOrder) {
    // The second source is right on the cell and the first is 1 away, yet the first wins: the
    // search doesn't look for the nearest.
    scene.sources = {SoundSource{21, 20, 440, 1, 0, 0}, SoundSource{20, 20, 440, 1, 0, 0}};
    EXPECT_EQ(FindSourceNear({20, 20}), 0u);
    scene.sources = {SoundSource{50, 50, 440, 1, 0, 0}, SoundSource{20, 20, 440, 1, 0, 0}};
    EXPECT_EQ(FindSourceNear({21, 21}), 1u);
    scene.sources = {SoundSource{0, 1.8, 440, 1, 0, 0}};
    EXPECT_EQ(FindSourceNear({0, 0}), 0u);  // exactly 1.8
    // Two cells away is beyond the reach of 1.8, while the diagonal neighbour above, at about
    // 1.41, is within it.
    scene.sources = {SoundSource{22, 20, 440, 1, 0, 0}};
    EXPECT_FALSE(FindSourceNear({20, 20}).has_value());
    scene.sources.clear();
    EXPECT_FALSE(FindSourceNear({20, 20}).has_value());
}

TEST_F(Editing, ListenerNear) {
    PlaceListener({30, 30});
    EXPECT_TRUE(ListenerNear({31, 31}));
    EXPECT_FALSE(ListenerNear({32, 30}));
    DeleteListener();
    EXPECT_FALSE(ListenerNear({30, 30}));
}

TEST_F(Editing, ContextMenuCellEdits) {
    Wall(5, 5, Glass, 1.4);
    SetWallMaterial({5, 5}, Wood);
    ExpectCell(5, 5, true, Wood, 1.4);
    SetWallThickness({5, 5}, kThicknessThin);
    ExpectCell(5, 5, true, Wood, 0.1);
    // DeleteWall keeps the thickness, unlike the eraser, which sets 0.2.
    DeleteWall({5, 5});
    ExpectCell(5, 5, false, Wood, 0.1);
    SetWallThickness({6, 6}, kThicknessThick);  // an air cell becomes a wall
    ExpectCell(6, 6, true, Wood, 1.4);
}

TEST_F(Editing, SourceListEdits) {
    scene.sources = {SoundSource{1, 1, 100, 0.1, 0.5, 10}, SoundSource{2, 2, 200, 0.2, 0, 0},
                     SoundSource{3, 3, 300, 0.3, 0, 0}};
    ApplySourceSettings(0, {1500, 0.9});
    EXPECT_EQ(scene.sources[0].frequency, 1500);
    EXPECT_EQ(scene.sources[0].amplitude, 0.9);
    EXPECT_EQ(scene.sources[0].phase, 0.5);
    EXPECT_EQ(scene.sources[0].samplePos, 10);
    EXPECT_EQ(scene.sources[0].x, 1);
    // The later sources move down one index and keep their order, so an index held across a delete
    // names another source.
    DeleteSource(0);
    ASSERT_EQ(scene.sources.size(), 2u);
    EXPECT_EQ(scene.sources[0].frequency, 200);
    EXPECT_EQ(scene.sources[1].frequency, 300);
}

// The grid's wall bits and generation follow every kind of write: what the
// heat map and the solver's and the sound paths' kept layouts rely on.
TEST_F(Editing, GridWritesKeepWallBitsAndGenerationCurrent) {
    const auto bitsMatchCells = [] {
        for (int y = 0; y < kGridHeight; ++y)
            for (int x = 0; x < kGridWidth; ++x) {
                // A row's bits lie in words of 64, lowest bit first: cell 63 is the top bit of
                // word 0 and cell 64 the lowest of word 1. The shift binds tighter than the mask.
                const bool bit = scene.grid.WallBits(y)[x / 64] >> (x % 64) & 1;
                if (bit != scene.grid[CellIndex(x, y)].isWall) return false;
            }
        return true;
    };
    struct Write {
        const char* name;
        void (*apply)();
        bool changes;
    };
    // The order matters, as each write acts on what the ones before it left: the repeat needs the
    // first rectangle, and the eraser and the two edits at 63 and 64 need its walls.
    const Write writes[] = {
        {"rectangle", [] { FillWallRectangle({0, 0}, {191, 3}, kConcreteBrush); }, true},
        {"the same rectangle again", [] { FillWallRectangle({0, 0}, {191, 3}, kConcreteBrush); }, false},
        {"eraser at the row's last cell", [] { PaintCell(191, 2, Tool::Eraser, kConcreteBrush); }, true},
        {"delete wall at a word's edge", [] { DeleteWall({63, 1}); }, true},
        {"material", [] { SetWallMaterial({64, 1}, Glass); }, true},
        {"thickness of an air cell", [] { SetWallThickness({100, 50}, 1.5); }, true},
        {"fill with walls", [] { scene.grid.Fill(Cell{true, Wood, 1}); }, true},
        {"scene load", [] { LoadRoomScene(); }, true},
        {"reset", [] { ResetGrid(); }, true},
    };
    for (const Write& write : writes) {
        const std::uint64_t before = scene.grid.Generation();
        write.apply();
        EXPECT_TRUE(bitsMatchCells()) << write.name;
        EXPECT_EQ(scene.grid.Generation() != before, write.changes) << write.name;
    }
}

}  // namespace
