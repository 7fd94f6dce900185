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

class EditSteps : public FreshScene {
protected:
    EditHistory history;
};

// The whole editable state, compared exactly.
std::string State() { return FormatSceneFile(CaptureSceneContent()); }

// One random edit of the kinds the program makes, as one step.
void RandomEdit(EditHistory& history, std::mt19937& rng) {
    auto cell = [&] {
        return CellCoord{std::int32_t(rng() % kGridWidth), std::int32_t(rng() % kGridHeight)};
    };
    const WallBrush brush{MaterialId(rng() % 3), 0.05 + (rng() % 100) / 33.0};
    BeginEditStep(history);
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
    EndEditStep(history);
}

TEST_F(EditSteps, UndoingEveryStepRestoresEachEarlierStateExactlyAndRedoComesBack) {
    LoadDemoScene();
    std::mt19937 rng(23);
    std::vector<std::string> states{State()};
    while (states.size() < 251) {
        RandomEdit(history, rng);
        if (State() != states.back()) states.push_back(State());
    }
    ASSERT_EQ(UndoStepCount(history), states.size() - 1);
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(UndoEdit(history));
        ASSERT_EQ(State(), states[i - 1]) << "after undoing step " << i;
    }
    EXPECT_FALSE(UndoEdit(history));
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(RedoEdit(history));
        ASSERT_EQ(State(), states[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(RedoEdit(history));
}

TEST_F(EditSteps, AStepIsEverythingBetweenItsBeginAndEndAndTheFieldIsNotPartOfIt) {
    LoadRoomScene();
    const std::string before = State();
    BeginEditStep(history);
    for (int x = 20; x < 60; ++x) PaintCell(x, 30, Tool::WallFreehand, {Glass, 0.4});
    BeginEditStep(history);  // an overlapping edit joins the open step
    AddSource({70, 70}, {500, 0.5});
    EXPECT_FALSE(UndoEdit(history));  // not while a step is open
    EndEditStep(history);
    const std::string after = State();
    scene.curField[CellIndex(100, 100)] = 0.25;

    ASSERT_EQ(UndoStepCount(history), 1u);
    ASSERT_TRUE(UndoEdit(history));
    EXPECT_EQ(State(), before);
    EXPECT_EQ(scene.curField[CellIndex(100, 100)], 0.25);
    ASSERT_TRUE(RedoEdit(history));
    EXPECT_EQ(State(), after);

    // A step that changed nothing is no step; a new one ends the redo steps.
    BeginEditStep(history);
    EndEditStep(history);
    EXPECT_EQ(UndoStepCount(history), 1u);
    ASSERT_TRUE(UndoEdit(history));
    BeginEditStep(history);
    PlaceListener({3, 3});
    EndEditStep(history);
    EXPECT_FALSE(RedoEdit(history));
}

TEST_F(EditSteps, WholeSceneStepsStayWithinTheMemoryBoundAndKeepAtLeast200) {
    // Alternating full scenes change most cells at every step: the heaviest
    // common case.
    std::mt19937 rng(5);
    for (int i = 0; i < 1200; ++i) {
        BeginEditStep(history);
        if (i % 2) {
            LoadCorridorScene();
        } else {
            LoadRoomScene();
            for (int k = 0; k < 300; ++k)  // scattered cells make many runs
                PaintCell(int(rng() % kGridWidth), int(rng() % kGridHeight), Tool::WallFreehand,
                          {Wood, 0.05 + k * 0.01});
        }
        EndEditStep(history);
        ASSERT_LE(EditHistoryBytes(history), kMaxEditHistoryBytes);
        ASSERT_LE(UndoStepCount(history), kMaxEditSteps);
    }
    EXPECT_GE(UndoStepCount(history), 200u);
    while (UndoEdit(history)) {
    }
    EXPECT_LE(EditHistoryBytes(history), kMaxEditHistoryBytes);
}

TEST_F(EditSteps, TheWorstStepsStillKeep200AndTheirMemoryStaysBounded) {
    // Two checkerboards of materials and thicknesses, one after the other: every
    // cell changes at every step and no two changed cells in a row are alike.
    for (int i = 0; i < 230; ++i) {
        BeginEditStep(history);
        for (int c = 0; c < kCellCount; ++c)
            scene.grid.Set(std::size_t(c), Cell{true, (c + i) % 3, 0.05 + ((c + i) % 2) * 0.5});
        EndEditStep(history);
    }
    EXPECT_EQ(UndoStepCount(history), kMinEditSteps);
    EXPECT_LT(EditHistoryBytes(history), kMinEditSteps * (kCellCount * 24 + 4096));
    ASSERT_TRUE(UndoEdit(history));
    EXPECT_EQ(scene.grid[5].material, (5 + 228) % 3);
}

TEST_F(EditSteps, TheSavedMarkFollowsUndoAndRedoAndTheSliders) {
    LoadOpenScene();
    const SceneControls sliders{54, 70, 12, 92};
    MarkSceneSaved(history, "open.ondrel", sliders);
    EXPECT_FALSE(SceneChangedSinceSaved(history, sliders));
    EXPECT_TRUE(SceneChangedSinceSaved(history, {55, 70, 12, 92}));  // a slider the file keeps
    BeginEditStep(history);
    PlaceListener({10, 10});
    EndEditStep(history);
    EXPECT_TRUE(SceneChangedSinceSaved(history, sliders));
    UndoEdit(history);
    EXPECT_FALSE(SceneChangedSinceSaved(history, sliders));
    RedoEdit(history);
    EXPECT_TRUE(SceneChangedSinceSaved(history, sliders));
    MarkSceneSaved(history, "open.ondrel", sliders);
    UndoEdit(history);
    EXPECT_TRUE(SceneChangedSinceSaved(history, sliders));
    // Another edit from here is a state the file never had, though it may
    // look the same.
    BeginEditStep(history);
    PlaceListener({10, 10});
    EndEditStep(history);
    EXPECT_TRUE(SceneChangedSinceSaved(history, sliders));
}

// Opening a file begins another document: undoing it brings back the one
// before with its name and its unsaved state, redoing brings the file's back,
// and a save in either stays with that one.
TEST_F(EditSteps, UndoingAnOpenBringsBackTheDocumentBeforeIt) {
    LoadDemoScene();
    const SceneControls sliders{54, 70, 12, 92};
    ClearEditHistory(history, DocumentFile{{}, 0, sliders});
    BeginEditStep(history);
    PlaceListener({10, 10});
    EndEditStep(history);  // the untitled Demo, changed
    const std::string demo = State();

    BeginEditStep(history);
    LoadRoomScene();
    EndEditStepAsNewDocument(history, DocumentFile{"room.ondrel", 0, {1, 2, 3, 4}});
    EXPECT_EQ(history.file.path, "room.ondrel");
    EXPECT_FALSE(SceneChangedSinceSaved(history, {1, 2, 3, 4}));

    ASSERT_TRUE(UndoEdit(history));
    EXPECT_EQ(State(), demo);
    EXPECT_EQ(history.file.path, "");
    EXPECT_TRUE(SceneChangedSinceSaved(history, sliders));
    MarkSceneSaved(history, "demo.ondrel", sliders);  // saved as a file of its own

    ASSERT_TRUE(RedoEdit(history));
    EXPECT_EQ(history.file.path, "room.ondrel");
    EXPECT_FALSE(SceneChangedSinceSaved(history, {1, 2, 3, 4}));
    ASSERT_TRUE(UndoEdit(history));
    EXPECT_EQ(history.file.path, "demo.ondrel");
    EXPECT_FALSE(SceneChangedSinceSaved(history, sliders));
    ASSERT_TRUE(UndoEdit(history));  // past the save: changed, under the name it was saved as
    EXPECT_EQ(history.file.path, "demo.ondrel");
    EXPECT_TRUE(SceneChangedSinceSaved(history, sliders));

    // A new document is a step even when the scene stays the same.
    const std::size_t steps = UndoStepCount(history);
    BeginEditStep(history);
    EndEditStepAsNewDocument(history, DocumentFile{"same.ondrel", 0, sliders});
    EXPECT_EQ(UndoStepCount(history), steps + 1);
}

}  // namespace
