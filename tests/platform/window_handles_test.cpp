// Window handles and the records behind them: a destroyed window's handle
// never comes back for another window, its record is used again, and the
// window data of one kind of window is never read as another kind's.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "layer_fixture.h"
#include "platform/backend.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/menu.h"

namespace {

using namespace plat;
namespace hl = plat::headless;
using layer_test::LayerTest;

// Every context menu is a window made and destroyed; a long session makes
// thousands. Their records are used again, and no handle is given twice.
TEST_F(LayerTest, DestroyedWindowsHandlesStayDeadWhileTheirRecordsAreReused) {
    const std::size_t before = core::WindowSlotCount();
    std::set<Window> given{main, left, right};
    std::vector<Window> destroyed;
    for (int i = 0; i < 2000; ++i) {
        Window w = CreateChildWindow("Rec", "", main, 100, {0, 0, 10, 10});
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(given.insert(w).second) << "handle given twice, at window " << i;
        DestroyWindow(w);
        destroyed.push_back(w);
    }
    EXPECT_LE(core::WindowSlotCount(), before + 1);
    for (Window w : destroyed) ASSERT_FALSE(IsWindow(w));
    EXPECT_EQ(GetParent(destroyed.back()), nullptr);
    EXPECT_EQ(GetDlgItem(main, 100), nullptr);

    // Nor across a reset of the layer, as between tests.
    const Window old = left;
    hl::Reset();
    ASSERT_TRUE(RegisterClass("Rec", layer_test::RecordingProc));
    main = CreateMainWindow("Rec", "Main", 400, 300);
    left = CreateChildWindow("Rec", "left", main, 1, {10, 10, 110, 60});
    right = nullptr;
    EXPECT_FALSE(IsWindow(old));
    EXPECT_NE(left, old);
    EXPECT_NE(main, old);
}

// A record used again keeps no place of the window that had it: Tab follows
// creation order.
TEST_F(LayerTest, TabOrderIsCreationOrderWhenARecordIsUsedAgain) {
    ASSERT_TRUE(RegisterClass("Stop", layer_test::RecordingProc, {.tabStop = true}));
    Window a = CreateChildWindow("Stop", "", main, 11, {0, 200, 10, 210});
    Window gone = CreateChildWindow("Stop", "", main, 12, {20, 200, 30, 210});
    Window b = CreateChildWindow("Stop", "", main, 13, {40, 200, 50, 210});
    DestroyWindow(gone);
    Window c = CreateChildWindow("Stop", "", main, 14, {60, 200, 70, 210});
    SetFocus(main);
    std::vector<Window> visited;
    for (int i = 0; i < 3; ++i) {
        hl::KeyTap(key::Tab);
        hl::RunPending();
        visited.push_back(GetFocus());
    }
    EXPECT_EQ(visited, (std::vector<Window>{a, b, c}));
}

// The popup menu keeps its tracking record in its window data; the control
// calls, given the popup, must neither read nor write it as a control's state.
TEST_F(LayerTest, ControlCallsOnAPopupMenuLeaveItAlone) {
    RegisterControlClasses();
    Menu menu = CreatePopupMenu();
    AppendMenuItem(menu, 7, "Only entry");
    Window popup = nullptr;
    bool checkedSeen = true;
    WindowKind kindSeen = WindowKind::Plain;
    hl::At(hl::Now() + 50, [&] {
        popup = GetFocus();
        kindSeen = GetWindowKind(popup);
        SetCheck(popup, true);
        checkedSeen = GetCheck(popup);
        SetControlFont(popup, nullptr);
        hl::KeyTap(key::Down);
        hl::KeyTap(key::Enter);
    });
    EXPECT_EQ(TrackPopupMenu(menu, ClientToScreen(main, {50, 50}), main), 7);
    DestroyMenu(menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, main);
    EXPECT_EQ(kindSeen, WindowKind::Menu);
    EXPECT_FALSE(checkedSeen);
}

}  // namespace
