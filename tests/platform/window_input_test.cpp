// Routing of mouse and key input, child at a point, focus and held-key state.
#include "layer_fixture.h"

#include "platform/keys.h"

using namespace plat;
using namespace layer_test;

namespace {

TEST_F(LayerTest, ChildAtPointSkipsHiddenAndDisabledChildren) {
    EXPECT_EQ(ChildWindowFromPoint(main, {20, 20}), left);
    EXPECT_EQ(ChildWindowFromPoint(main, {110, 20}), main);  // right edge excluded
    EXPECT_EQ(ChildWindowFromPoint(main, {-1, 20}), nullptr);
    EnableWindow(left, false);
    EXPECT_EQ(ChildWindowFromPoint(main, {20, 20}), main);
    ShowWindow(right, false);
    EXPECT_EQ(ChildWindowFromPoint(main, {250, 20}), main);
    // The top of two overlapping siblings is hit.
    Window over = CreateChildWindow("Rec", "", main, 3, {250, 0, 350, 100});
    ShowWindow(right, true);
    EXPECT_EQ(ChildWindowFromPoint(main, {260, 20}), over);
    BringWindowToTop(right);
    EXPECT_EQ(ChildWindowFromPoint(main, {260, 20}), right);
}

TEST_F(LayerTest, AClippedChildIsHitAndPaintedOnlyInsideItsClip) {
    const Rect clip{0, 0, 400, 40};  // left spans rows 10..59: only 10..39 stay
    SetWindowClip(left, &clip);
    EXPECT_EQ(ChildWindowFromPoint(main, {20, 39}), left);
    EXPECT_EQ(ChildWindowFromPoint(main, {20, 40}), main);
    headless::RunPending();
    seen.clear();
    headless::MouseMove(20, 50);
    headless::RunPending();
    EXPECT_TRUE(KindsFor(left).empty());
    EXPECT_EQ(KindsFor(main), (std::vector<MsgKind>{MsgKind::MouseMove}));
    // A paint of the whole window reaches the child only inside the clip.
    seen.clear();
    InvalidateRect(main, nullptr);
    headless::RunPending();
    ASSERT_EQ(KindsFor(left), (std::vector<MsgKind>{MsgKind::Paint}));
    SetWindowClip(left, nullptr);
    EXPECT_EQ(ChildWindowFromPoint(main, {20, 50}), left);
    // A clip that leaves nothing of the child: it is neither painted nor hit.
    const Rect none{0, 100, 400, 300};
    SetWindowClip(left, &none);
    seen.clear();
    InvalidateRect(main, nullptr);
    headless::RunPending();
    EXPECT_TRUE(KindsFor(left).empty());
    EXPECT_EQ(ChildWindowFromPoint(main, {20, 20}), main);
}

TEST_F(LayerTest, MouseGoesToTheChildUnderThePointerAndMovesAlsoToTheMainWindow) {
    headless::MouseMove(30, 40);
    headless::MouseDown(headless::Button::Left, 30, 40);
    headless::MouseMove(250, 300 - 1);
    headless::RunPending();
    ASSERT_GE(seen.size(), 6u);
    // Over the left child: the child in its coordinates, then the main window in its own.
    EXPECT_EQ(seen[0].window, left);
    EXPECT_EQ(seen[0].kind, MsgKind::MouseMove);
    EXPECT_EQ(seen[0].message.point, (Point{20, 30}));
    EXPECT_EQ(seen[1].window, main);
    EXPECT_EQ(seen[1].kind, MsgKind::MouseMove);
    EXPECT_EQ(seen[1].message.point, (Point{30, 40}));
    // The press goes to the child only, and gives it the focus first.
    EXPECT_EQ(seen[2].kind, MsgKind::SetFocus);
    EXPECT_EQ(seen[2].window, left);
    EXPECT_EQ(seen[3].kind, MsgKind::LeftDown);
    EXPECT_EQ(seen[3].window, left);
    EXPECT_EQ(seen[3].message.point, (Point{20, 30}));
    // Moving off the child: it hears it left, the main window gets one move.
    EXPECT_EQ(seen[4].kind, MsgKind::MouseLeave);
    EXPECT_EQ(seen[4].window, left);
    EXPECT_EQ(seen[5].kind, MsgKind::MouseMove);
    EXPECT_EQ(seen[5].window, main);
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(GetFocus(), left);
}

TEST_F(LayerTest, CaptureTakesTheMouseWhereverThePointerIs) {
    SetCapture(right);
    headless::MouseUp(headless::Button::Left, 20, 20);
    headless::Wheel(20, 20, -1);
    headless::MouseMove(30, 20);  // the capture alone sees it, not the main window
    headless::RunPending();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].window, right);
    EXPECT_EQ(seen[0].message.point, (Point{-180, 10}));
    EXPECT_EQ(seen[1].kind, MsgKind::MouseWheel);
    EXPECT_EQ(seen[1].message.wheel, -1);
    // The child has no use for the wheel: its parent gets it, in its own coordinates.
    EXPECT_EQ(seen[2].kind, MsgKind::MouseWheel);
    EXPECT_EQ(seen[2].window, main);
    EXPECT_EQ(seen[2].message.point, (Point{20, 20}));
    EXPECT_EQ(seen[3].kind, MsgKind::MouseMove);
    EXPECT_EQ(seen[3].window, right);
    // On release the window under the pointer, and the main window, see it
    // move there, having missed the movements under the capture.
    ReleaseCapture();
    seen.clear();
    headless::MouseDown(headless::Button::Right, 20, 20);
    headless::RunPending();
    EXPECT_EQ(KindsFor(left), (std::vector<MsgKind>{MsgKind::MouseMove, MsgKind::RightDown}));
    for (const auto& r : seen) {
        if (r.window == left && r.kind == MsgKind::MouseMove) {
            EXPECT_EQ(r.message.point, (Point{20, 10}));  // where the pointer was: (30, 20)
        }
    }
    EXPECT_EQ(KindsFor(main), (std::vector<MsgKind>{MsgKind::MouseMove}));  // and no focus change
}

TEST_F(LayerTest, ClicksOnDisabledChildrenReachTheParentAndWindowsOfNoFocusClassesKeepIt) {
    EnableWindow(left, false);
    headless::RunPending();
    seen.clear();
    headless::Click(20, 20);
    headless::RunPending();
    EXPECT_EQ(KindsFor(main), (std::vector<MsgKind>{MsgKind::LeftDown, MsgKind::LeftUp}));
    ASSERT_TRUE(RegisterClass("NoFocus", RecordingProc, {.focusOnClick = false}));
    Window popup = CreateChildWindow("NoFocus", "", main, 9, {0, 100, 50, 150});
    SetFocus(right);
    headless::Click(10, 110);
    headless::RunPending();
    EXPECT_EQ(GetFocus(), right);
    EXPECT_EQ(Count(MsgKind::LeftDown, popup), 1);
}

TEST_F(LayerTest, SetFocusTellsBothWindowsAndKeysGoToTheFocusWindow) {
    SetFocus(left);
    SetFocus(right);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].kind, MsgKind::KillFocus);
    EXPECT_EQ(seen[1].window, left);
    EXPECT_EQ(seen[1].message.source, right);
    EXPECT_EQ(seen[2].kind, MsgKind::SetFocus);
    EXPECT_EQ(seen[2].message.source, left);
    seen.clear();
    headless::KeyDown(key::Alt);
    headless::KeyTap(key::Down);
    headless::KeyUp(key::Alt);
    headless::RunPending();
    DestroyWindow(right);
    headless::KeyTap('Q');
    headless::RunPending();
    const auto& r = seen;
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[1].window, right);
    EXPECT_EQ(r[1].message.key, key::Down);
    EXPECT_TRUE(r[1].message.alt);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Count(MsgKind::KeyDown, main), 1);  // no focus: the main window
}

TEST_F(LayerTest, AQuickTapReadsHeldInsideItsKeyDownAndReleasedAfterwards) {
    std::vector<bool> heldInHandler;
    onMessage = [&](const Message& m) -> bool {
        if (m.kind == MsgKind::KeyDown || m.kind == MsgKind::KeyUp)
            heldInHandler.push_back(IsKeyHeld('W'));
        return false;
    };
    SetFocus(left);  // whichever window has the focus
    headless::KeyTap('W');
    EXPECT_FALSE(IsKeyHeld('W'));  // nothing delivered yet
    headless::RunPending();
    EXPECT_EQ(heldInHandler, (std::vector<bool>{true, false}));
    EXPECT_FALSE(IsKeyHeld('W'));
}

TEST_F(LayerTest, HeldKeysAreClearedWhenTheWindowLosesTheFocus) {
    headless::KeyDown('W');
    headless::KeyDown('D', false);
    headless::KeyDown('D', true);
    headless::RunPending();
    EXPECT_TRUE(IsKeyHeld('W'));
    EXPECT_TRUE(IsKeyHeld('D'));
    EXPECT_EQ(seen.back().kind, MsgKind::Char);
    EXPECT_TRUE(seen[seen.size() - 2].message.repeat);
    headless::FocusLoss();
    headless::RunPending();
    EXPECT_FALSE(IsKeyHeld('W'));
    EXPECT_FALSE(IsKeyHeld('D'));
}

TEST_F(LayerTest, ScreenAndClientCoordinatesConvert) {
    headless::SetClientOrigin({100, 50});
    EXPECT_EQ(ClientToScreen(right, {5, 5}), (Point{305, 65}));
    EXPECT_EQ(ScreenToClient(main, {305, 65}), (Point{205, 15}));
    EXPECT_EQ(GetWindowRect(left), (Rect{110, 60, 210, 110}));
    Point p[2] = {{0, 0}, {1, 2}};
    MapWindowPoints(left, right, p, 2);
    EXPECT_EQ(p[0], (Point{-190, 0}));
    EXPECT_EQ(p[1], (Point{-189, 2}));
}

// Tab stops are the top-level's visible, enabled children of tab-stop classes,
// in creation order whatever their stacking; Tab wraps both ways.
TEST_F(LayerTest, TabVisitsTheShownEnabledTabStopsInCreationOrder) {
    ASSERT_TRUE(RegisterClass("Stop", RecordingProc, {.tabStop = true}));
    Window a = CreateChildWindow("Stop", "", main, 11, {0, 200, 10, 210});
    Window hidden = CreateChildWindow("Stop", "", main, 12, {20, 200, 30, 210});
    Window b = CreateChildWindow("Stop", "", main, 13, {40, 200, 50, 210});
    Window disabled = CreateChildWindow("Stop", "", main, 14, {60, 200, 70, 210});
    Window c = CreateChildWindow("Stop", "", main, 15, {80, 200, 90, 210});
    ShowWindow(hidden, false);
    EnableWindow(disabled, false);
    BringWindowToTop(a);
    auto tab = [](bool back) {
        if (back) headless::KeyDown(key::Shift);
        headless::KeyTap(key::Tab);
        if (back) headless::KeyUp(key::Shift);
        headless::RunPending();
        return GetFocus();
    };
    // From the main window (or with no focus) the walk starts at either end.
    EXPECT_EQ(tab(false), a);
    EXPECT_EQ(tab(false), b);
    EXPECT_EQ(tab(false), c);
    EXPECT_EQ(tab(false), a);
    EXPECT_EQ(tab(true), c);
    SetFocus(nullptr);
    EXPECT_EQ(tab(true), c);
    // A focused window of a class without tab stops ("Rec") keeps the key.
    SetFocus(left);
    EXPECT_EQ(tab(false), left);
    // Ctrl+Tab and Alt+Tab are not focus moves.
    SetFocus(b);
    headless::KeyDown(key::Control);
    headless::KeyTap(key::Tab);
    headless::KeyUp(key::Control);
    headless::RunPending();
    EXPECT_EQ(GetFocus(), b);
}

}  // namespace
