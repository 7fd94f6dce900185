// Undo and redo: steps restore walls, sources and listener exactly and leave
// the field alone; the history keeps at least 200 steps in bounded memory; the
// saved mark follows undo and redo.
#include "simulation/edit_history.h"

#include <random>

#include "fresh_scene.h"
#include "simulation/editing.h"
#include "simulation/scene_file.h"
#include "simulation/scenes.h"

namespace {

class EditHistory : public FreshScene {
protected:
    void SetUp() override {
        FreshScene::SetUp();
        ClearEditHistory();
    }
};

// The whole editable state, compared exactly.
std::string State() { return FormatSceneFile(CaptureSceneContent()); }

// One random edit of the kinds the program makes, as one step.
void RandomEdit(std::mt19937& rng) {
    auto cell = [&] {
        return CellCoord{std::int32_t(rng() % kGridWidth), std::int32_t(rng() % kGridHeight)};
    };
    const WallBrush brush{MaterialId(rng() % 3), 0.05 + (rng() % 100) / 33.0};
    BeginEditStep();
    switch (rng() % 7) {
        case 0: FillWallRectangle(cell(), cell(), brush); break;
        case 1:
            for (int i = 0; i < 20; ++i) PaintCell(int(rng() % kGridWidth), 5, Tool::Eraser, brush);
            break;
        case 2: AddSource(cell(), {100.0 + rng() % 1000, 0.5}); break;
        case 3: PlaceListener(cell()); break;
        case 4:
            if (!scene.sources.empty()) DeleteSource(rng() % scene.sources.size());
            break;
        case 5: LoadCorridorScene(); break;
        default: MoveListener(1, 0); break;
    }
    EndEditStep();
}

TEST_F(EditHistory, UndoingEveryStepRestoresEachEarlierStateExactlyAndRedoComesBack) {
    LoadDemoScene();
    std::mt19937 rng(23);
    std::vector<std::string> states{State()};
    while (states.size() < 251) {
        RandomEdit(rng);
        if (State() != states.back()) states.push_back(State());
    }
    ASSERT_EQ(UndoStepCount(), states.size() - 1);
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(UndoEdit());
        ASSERT_EQ(State(), states[i - 1]) << "after undoing step " << i;
    }
    EXPECT_FALSE(UndoEdit());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(RedoEdit());
        ASSERT_EQ(State(), states[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(RedoEdit());
}

TEST_F(EditHistory, AStepIsEverythingBetweenItsBeginAndEndAndTheFieldIsNotPartOfIt) {
    LoadRoomScene();
    const std::string before = State();
    BeginEditStep();
    for (int x = 20; x < 60; ++x) PaintCell(x, 30, Tool::WallFreehand, {Glass, 0.4});
    BeginEditStep();  // an overlapping edit joins the open step
    AddSource({70, 70}, {500, 0.5});
    EXPECT_FALSE(UndoEdit());  // not while a step is open
    EndEditStep();
    const std::string after = State();
    scene.curField[CellIndex(100, 100)] = 0.25;

    ASSERT_EQ(UndoStepCount(), 1u);
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(State(), before);
    EXPECT_EQ(scene.curField[CellIndex(100, 100)], 0.25);
    ASSERT_TRUE(RedoEdit());
    EXPECT_EQ(State(), after);

    // A step that changed nothing is no step; a new one ends the redo steps.
    BeginEditStep();
    EndEditStep();
    EXPECT_EQ(UndoStepCount(), 1u);
    ASSERT_TRUE(UndoEdit());
    BeginEditStep();
    PlaceListener({3, 3});
    EndEditStep();
    EXPECT_FALSE(CanRedo());
}

TEST_F(EditHistory, WholeSceneStepsStayWithinTheMemoryBoundAndKeepAtLeast200) {
    // Alternating full scenes change most cells at every step: the heaviest
    // common case.
    std::mt19937 rng(5);
    for (int i = 0; i < 1200; ++i) {
        BeginEditStep();
        if (i % 2) {
            LoadCorridorScene();
        } else {
            LoadRoomScene();
            for (int k = 0; k < 300; ++k)  // scattered cells make many runs
                PaintCell(int(rng() % kGridWidth), int(rng() % kGridHeight), Tool::WallFreehand,
                          {Wood, 0.05 + k * 0.01});
        }
        EndEditStep();
        ASSERT_LE(EditHistoryBytes(), kMaxEditHistoryBytes);
        ASSERT_LE(UndoStepCount(), kMaxEditSteps);
    }
    EXPECT_GE(UndoStepCount(), 200u);
    while (UndoEdit()) {
    }
    EXPECT_LE(EditHistoryBytes(), kMaxEditHistoryBytes);
}

TEST_F(EditHistory, TheWorstStepsStillKeep200AndTheirMemoryStaysBounded) {
    // Two checkerboards of materials and thicknesses, one after the other: every
    // cell changes at every step and no two changed cells in a row are alike.
    for (int i = 0; i < 230; ++i) {
        BeginEditStep();
        for (int c = 0; c < kCellCount; ++c)
            scene.grid.Set(std::size_t(c), Cell{true, (c + i) % 3, 0.05 + ((c + i) % 2) * 0.5});
        EndEditStep();
    }
    EXPECT_EQ(UndoStepCount(), kMinEditSteps);
    EXPECT_LT(EditHistoryBytes(), kMinEditSteps * (kCellCount * 24 + 4096));
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(scene.grid[5].material, (5 + 228) % 3);
}

TEST_F(EditHistory, TheSavedMarkFollowsUndoAndRedo) {
    LoadOpenScene();
    MarkSceneSaved();
    EXPECT_FALSE(SceneChangedSinceSaved());
    BeginEditStep();
    PlaceListener({10, 10});
    EndEditStep();
    EXPECT_TRUE(SceneChangedSinceSaved());
    UndoEdit();
    EXPECT_FALSE(SceneChangedSinceSaved());
    RedoEdit();
    EXPECT_TRUE(SceneChangedSinceSaved());
    MarkSceneSaved();
    UndoEdit();
    EXPECT_TRUE(SceneChangedSinceSaved());
    // Another edit from here is a state the file never had, though it may
    // look the same.
    BeginEditStep();
    PlaceListener({10, 10});
    EndEditStep();
    EXPECT_TRUE(SceneChangedSinceSaved());
}

}  // namespace
