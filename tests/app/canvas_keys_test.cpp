// The canvas by keyboard alone: Tab reaches it, the arrows move its cursor,
// Enter and Space act with the selected tool, and the menu key opens the
// cell's menu.
#include <gtest/gtest.h>

#include <cmath>

#include "app/canvas_keys.h"
#include "display/canvas.h"
#include "display/colours.h"
#include "display/scene_description.h"
#include "program_fixture.h"

namespace {

class CanvasKeys : public Program {
protected:
    static void Tap(int key, bool shift = false, int times = 1) {
        if (shift) headless::KeyDown(plat::key::Shift);
        for (int i = 0; i < times; ++i) headless::KeyTap(key);
        if (shift) headless::KeyUp(plat::key::Shift);
        headless::RunPending();
    }
    // Tab until the window has the focus, as a user would.
    static void TabTo(plat::Window target) {
        for (int i = 0; i < 40 && plat::GetFocus() != target; ++i) Tap(plat::key::Tab);
        ASSERT_EQ(plat::GetFocus(), target);
    }
    // The tool list's selection moved with its arrow keys, back on the canvas.
    void ChooseTool(Tool tool) {
        TabTo(controlPanel.toolCombo);
        Tap(plat::key::Home);
        Tap(plat::key::Down, false, int(tool));
        TabTo(window);
    }
    static bool SourceAt(int x, int y) {
        for (const SoundSource& s : scene.sources)
            if (std::lround(s.x) == x && std::lround(s.y) == y) return true;
        return false;
    }
};

TEST_F(CanvasKeys, ASceneOfTwoWallsASourceAndTheListenerIsBuiltWithKeysAlone) {
    TabTo(plat::GetDlgItem(window, IDC_CLEAR));
    Tap(plat::key::Space);
    ASSERT_EQ(WallCount(), 0);
    ASSERT_TRUE(scene.sources.empty());

    TabTo(window);  // past the last control: the canvas, cursor at the centre
    EXPECT_EQ(interaction.cursor.x, kGridWidth / 2);
    EXPECT_FALSE(KeyboardCursorOutline().Empty());
    // A rectangle: a corner, three right and one down, the opposite corner.
    Tap(plat::key::Enter);
    EXPECT_EQ(WallCount(), 0);
    Tap(plat::key::Right, false, 3);
    Tap(plat::key::Down);
    EXPECT_FALSE(DragPreviewOutline().Empty());  // the outline follows the cursor
    Tap(plat::key::Enter);
    EXPECT_EQ(WallCount(), 8);
    EXPECT_TRUE(IsWall(96, 58) && IsWall(99, 59));
    // The cursor's cell is read out as the panel names the wall.
    EXPECT_EQ(DescribeCell(interaction.cursor), "Cell 99, 59: wood wall, insulation 0.58");
    // A second, with Shift's ten-cell steps and Space.
    Tap(plat::key::Up, true);
    Tap(plat::key::Space);
    Tap(plat::key::Right, true);
    Tap(plat::key::Space);
    EXPECT_EQ(WallCount(), 8 + 11);
    EXPECT_TRUE(IsWall(99, 49) && IsWall(109, 49));

    ChooseTool(Tool::SoundSource);
    Tap(plat::key::Left, true, 3);  // 109 - 30
    Tap(plat::key::Enter);
    ASSERT_EQ(scene.sources.size(), 1u);
    EXPECT_TRUE(SourceAt(79, 49));

    ChooseTool(Tool::Listener);
    Tap(plat::key::Down, true, 2);
    Tap(plat::key::Right, false, 2);
    Tap(plat::key::Enter);
    ASSERT_TRUE(scene.listener.present);
    EXPECT_EQ(std::lround(scene.listener.x), 81);
    EXPECT_EQ(std::lround(scene.listener.y), 69);

    // The edges hold the cursor, and each action was one undo step: the
    // listener goes back to where the first source put it.
    Tap(plat::key::Up, true, 20);
    EXPECT_EQ(interaction.cursor.y, 0);
    CtrlKey('Z');
    EXPECT_EQ(std::lround(scene.listener.x), kGridWidth / 2);
    EXPECT_EQ(scene.sources.size(), 1u);
}

TEST_F(CanvasKeys, EscapeForgetsTheFirstCornerAndTheMouseHidesTheCursor) {
    TabTo(window);
    Tap(plat::key::Enter);
    EXPECT_TRUE(interaction.cornerMarked);
    Tap(plat::key::Escape);
    EXPECT_FALSE(interaction.cornerMarked);
    EXPECT_TRUE(DragPreviewOutline().Empty());

    // Drawn light inside dark around the cell.
    const plat::Rect cursor = KeyboardCursorOutline();
    ASSERT_FALSE(cursor.Empty());
    headless::Advance(40);
    headless::RunPending();
    EXPECT_EQ(headless::PresentedFrame().At(cursor.left + 1, cursor.top + 1), colours::kCursorInner);

    const plat::Point p = CellPoint(20, 20);
    Press(p);
    Release(p);
    headless::RunPending();
    EXPECT_TRUE(KeyboardCursorOutline().Empty());
    EXPECT_EQ(interaction.cursor.x, 20);  // the keys go on from the cell clicked
}

TEST_F(CanvasKeys, TheMenuKeyAndShiftF10OpenTheCursorCellsMenu) {
    PaintCell(60, 40, Tool::WallRectangle, {Wood, 0.3});
    PaintCell(61, 40, Tool::WallRectangle, {Wood, 0.3});
    TabTo(window);
    interaction.cursor = {60, 40};
    // Its first entry is "Delete wall".
    const auto chooseFirst = [] {
        headless::KeyTap(plat::key::Down);
        headless::KeyTap(plat::key::Enter);
    };
    headless::At(headless::Now() + 100, chooseFirst);
    Tap(plat::key::ContextMenu);
    EXPECT_FALSE(IsWall(60, 40));

    interaction.cursor = {61, 40};
    headless::At(headless::Now() + 100, chooseFirst);
    Tap(plat::key::F10, true);
    EXPECT_FALSE(IsWall(61, 40));
}

}  // namespace
