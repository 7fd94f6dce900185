// The popup menu's modal loop on the headless backend: timers and paints go on
// while it is open; it returns the chosen id, or 0 when dismissed, and the click
// that dismisses it reaches no window.
#include "platform/menu.h"

#include <gtest/gtest.h>

#include "layer_fixture.h"
#include "platform/keys.h"

namespace {

using namespace plat;
namespace hl = plat::headless;
using layer_test::seen;

// Drives a popup menu's blocking loop from callbacks scheduled on the headless backend's clock.
// Tracking does not return until the menu closes, so a test first queues its input with At, to run
// inside the loop, and only then opens the menu and checks the id it returns. The owner records
// its messages in the shared seen list, which shows what reached it meanwhile. Mouse input and
// presented pixels use the owner's client coordinates, while TrackPopupMenu takes a screen point.
constexpr int kTimerId = 1;

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        seen.clear();
        // The owner repaints its whole frame on every timer tick, as the
        // program's main window does.
        layer_test::onMessage = [](const Message& m) {
            if (m.kind == MsgKind::Timer) InvalidateRect(m.window, nullptr);
            if (m.kind != MsgKind::Paint) return false;
            Surface& s = BeginPaint(m.window);
            FillRect(s, GetClientRect(m.window), Rgb(12, 16, 28));
            EndPaint(m.window);
            // True keeps DefWindowProc from running on a paint that is already complete.
            return true;
        };
        ASSERT_TRUE(RegisterClass("Owner", layer_test::RecordingProc));
        owner = CreateMainWindow("Owner", "Main", 640, 480);
        ASSERT_NE(owner, nullptr);
        // An origin away from (0, 0) makes screen and client points differ, so mixing them up
        // shows: client (200, 100) is screen (300, 150).
        hl::SetClientOrigin({100, 50});
        SetTimer(owner, kTimerId, 33);
        hl::RunPending();
        menu = CreatePopupMenu();
        ASSERT_NE(menu, nullptr);
        AppendMenuItem(menu, 2001, "Delete wall");
        AppendMenuSeparator(menu);
        AppendMenuItem(menu, 2002, "Material: Concrete");
        AppendMenuItem(menu, 2003, "Material: Glass");
        // Drops the messages of creation and first paint, so that the counts cover only the test's
        // own.
        seen.clear();
    }
    void TearDown() override {
        DestroyMenu(menu);
        // The callback is global and outlives the fixture; cleared before the owner goes, it takes
        // no part in the window's destruction.
        layer_test::onMessage = nullptr;
        DestroyWindow(owner);
        hl::Reset();
    }

    // Opens the menu at client point p of the owner.
    int Track(Point p) { return TrackPopupMenu(menu, ClientToScreen(owner, p), owner); }

    Window owner = nullptr;
    Menu menu = nullptr;
};

TEST_F(MenuTest, TimersAndPaintsGoOnWhileOpenAndEscapeReturnsZero) {
    const std::uint64_t start = hl::Now();
    const int presentsBefore = hl::PresentCount();
    hl::At(start + 500, [] { hl::KeyTap(key::Escape); });
    EXPECT_EQ(Track({200, 100}), 0);
    const int timers = layer_test::Count(MsgKind::Timer, owner);
    // 500 ms of 33 ms ticks make about 15; the range leaves room for where the first tick falls.
    EXPECT_GE(timers, 13);
    EXPECT_LE(timers, 16);
    EXPECT_GE(layer_test::Count(MsgKind::Paint, owner), 13);
    EXPECT_GE(hl::PresentCount() - presentsBefore, 13);
    EXPECT_FALSE(hl::Starved());
}

TEST_F(MenuTest, ChoosingAnEntryReturnsItsId) {
    // Entries: 1 + 4 padding, then 24 per entry and 9 for the separator, from
    // the menu's top at y = 100.
    struct Case {
        const char* name;
        std::function<void()> act;
        int id;
    };
    // With the top at 100 the first entry spans y 105 to 129, the separator 129 to 138, and the
    // other two 138 to 162 and 162 to 186. So 117 and 174 are the middles of the first and last
    // entries, and 133 lies in the separator.
    const std::vector<Case> cases = {
        {"click the first",
         [] {
             hl::MouseMove(230, 117);
             hl::Click(230, 117);
         },
         2001},
        {"click the last", [] { hl::Click(230, 100 + 5 + 24 + 9 + 24 + 12); }, 2003},
        {"click the separator, then escape",
         [] {
             hl::Click(230, 100 + 5 + 24 + 4);
             // A click on the separator chooses nothing and leaves the menu open, so Escape has to
             // end the loop.
             hl::KeyTap(key::Escape);
         },
         0},
        {"down skips the separator",
         [] {
             hl::KeyTap(key::Down);
             hl::KeyTap(key::Down);
             hl::KeyTap(key::Enter);
         },
         2002},
        {"up wraps to the last",
         [] {
             hl::KeyTap(key::Up);
             hl::KeyTap(key::Enter);
         },
         2003},
        {"enter with nothing highlighted, then escape",
         [] {
             hl::KeyTap(key::Enter);
             hl::KeyTap(key::Escape);
         },
         0},
    };
    for (const Case& c : cases) {
        // Scheduled before Track, which blocks, and relative to the current time because the
        // earlier cases have moved the clock on.
        hl::At(hl::Now() + 100, c.act);
        EXPECT_EQ(Track({200, 100}), c.id) << c.name;
    }
}

TEST_F(MenuTest, ADisabledEntryIsPassedOverAndACheckedOneShowsItsMark) {
    // Entries from y = 100: the three above, then "Now: glass" (disabled, at
    // 100 + 5 + 24 + 9 + 48) and "Wood" (checked).
    AppendMenuItem(menu, 2009, "Now: glass", {.disabled = true});
    AppendMenuItem(menu, 2004, "Material: Wood", {.checked = true});
    // The disabled row spans 186 to 210, so its middle is 198; the checked row below it has its
    // middle at 222.
    const int disabledRow = 100 + 5 + 24 + 9 + 48 + 12;
    struct Case {
        const char* name;
        std::function<void()> act;
        int id;
    };
    const std::vector<Case> cases = {
        {"click the disabled one, then escape",
         [=] {
             hl::MouseMove(230, disabledRow);
             hl::Click(230, disabledRow);
             hl::KeyTap(key::Escape);
         },
         0},
        {"up from the top skips it",
         [] {
             // With nothing highlighted, the first Up lands on the checked entry at the bottom;
             // the second passes over the disabled one to 2003.
             hl::KeyTap(key::Up);
             hl::KeyTap(key::Up);
             hl::KeyTap(key::Enter);
         },
         2003},
        {"click the checked one", [=] { hl::Click(230, disabledRow + 24); }, 2004},
    };
    for (const Case& c : cases) {
        hl::At(hl::Now() + 100, c.act);
        EXPECT_EQ(Track({200, 100}), c.id) << c.name;
    }
    // The mark sits in the indent, left of the checked entry's text only.
    Surface shown;
    hl::At(hl::Now() + 100, [&] {
        // The frame is copied before Escape, while the menu is still in it.
        shown = hl::PresentedFrame();
        hl::KeyTap(key::Escape);
    });
    Track({200, 100});
    // Counts the pixels in a row's indent, x 202 to 212, that differ from the one near its top
    // left corner, taken as background. A row without a mark gives 0.
    auto markPixels = [&](int rowTop) {
        int n = 0;
        for (int y = rowTop; y < rowTop + 24; ++y)
            for (int x = 200 + 2; x < 200 + 13; ++x) n += shown.At(x, y) != shown.At(200 + 2, rowTop + 1);
        return n;
    };
    EXPECT_GT(markPixels(disabledRow - 12 + 24), 6);
    EXPECT_EQ(markPixels(disabledRow - 12), 0);
    EXPECT_EQ(markPixels(100 + 5), 0);
}

TEST_F(MenuTest, ClickOutsideDismissesAndIsConsumed) {
    Window child = CreateChildWindow("Owner", "", owner, 5, {400, 300, 500, 400});
    hl::RunPending();
    seen.clear();
    // The point lies inside the child and outside the menu, so a click that was let through would
    // be recorded for the child.
    hl::At(hl::Now() + 100, [] { hl::Click(450, 350); });
    EXPECT_EQ(Track({200, 100}), 0);
    // Delivers whatever is still queued after the menu closes, so that a click passed on late
    // would be counted too.
    hl::RunPending();
    for (Window w : {owner, child}) {
        EXPECT_EQ(layer_test::Count(MsgKind::LeftDown, w), 0);
        EXPECT_EQ(layer_test::Count(MsgKind::LeftUp, w), 0);
    }
    // A right press outside dismisses it too.
    hl::At(hl::Now() + 100, [] { hl::MouseDown(hl::Button::Right, 450, 350); });
    EXPECT_EQ(Track({200, 100}), 0);
    hl::RunPending();
    EXPECT_EQ(layer_test::Count(MsgKind::RightDown, child), 0);
}

TEST_F(MenuTest, OpensAtThePointMovedInwardAndHighlightsTheHoveredEntry) {
    struct Case {
        Point at;
        Point expectedTopLeft;  // client coordinates
    };
    Rect seenRect;
    std::uint32_t hotPixel = 0, coldPixel = 0;
    for (Case c :
         {Case{{200, 100}, {200, 100}}, Case{{639, 479}, {-1, -1}}, Case{{-20, 10}, {0, 10}}}) {
        // Two steps: at 50 ms the open menu, which holds the focus, is measured and the mouse put
        // on its first entry; at 150 ms, once the highlight has been painted, the pixels are read.
        hl::At(hl::Now() + 50, [&] {
            seenRect = GetWindowRect(GetFocus());
            Point p = ScreenToClient(owner, {seenRect.left, seenRect.top});
            hl::MouseMove(p.x + 30, p.y + 5 + 12);
        });
        hl::At(hl::Now() + 150, [&] {
            Point p = ScreenToClient(owner, {seenRect.left, seenRect.top});
            hotPixel = hl::PresentedFrame().At(p.x + 3, p.y + 5 + 2);
            // Two pixels into the second entry, past the separator, which the mouse is not over.
            coldPixel = hl::PresentedFrame().At(p.x + 3, p.y + 5 + 24 + 9 + 2);
            hl::KeyTap(key::Escape);
        });
        Track(c.at);
        Point topLeft = ScreenToClient(owner, {seenRect.left, seenRect.top});
        // A negative x marks the case whose corner depends on the menu's size; there the opposite
        // corner is checked instead.
        if (c.expectedTopLeft.x >= 0) {
            EXPECT_EQ(topLeft, c.expectedTopLeft);
        } else {
            // Pushed back so that it ends at the owner's right and bottom edges.
            Point bottomRight = ScreenToClient(owner, {seenRect.right, seenRect.bottom});
            EXPECT_EQ(bottomRight, (Point{640, 480}));
        }
        EXPECT_EQ(hotPixel, ColourToPixel(Rgb(38, 58, 92)));
        EXPECT_NE(coldPixel, hotPixel);
    }
    // Once closed the menu is gone from the frame.
    hl::RunPending();
    // The rectangle is still that of the last case, so this reads the same pixel that was
    // highlighted there.
    Point p = ScreenToClient(owner, {seenRect.left, seenRect.top});
    EXPECT_NE(hl::PresentedFrame().At(p.x + 3, p.y + 5 + 2), hotPixel);
}

TEST_F(MenuTest, EmptyMenuIsTrackedAndYieldsZero) {
    Menu empty = CreatePopupMenu();
    hl::At(hl::Now() + 100, [] {
        hl::KeyTap(key::Down);
        hl::KeyTap(key::Enter);
        // Down and Enter find no entry to act on, so it takes Escape to close the menu.
        hl::KeyTap(key::Escape);
    });
    EXPECT_EQ(TrackPopupMenu(empty, ClientToScreen(owner, {10, 10}), owner), 0);
    DestroyMenu(empty);
}

TEST_F(MenuTest, QuitInsideTheMenuEndsItAndStaysForTheOuterLoop) {
    hl::At(hl::Now() + 100, [] { PostQuitMessage(3); });
    EXPECT_EQ(Track({200, 100}), 0);
    Message m;
    // The menu's loop must not swallow the quit: GetMessage still has to report it by returning
    // false, with exit code 3 kept.
    EXPECT_FALSE(GetMessage(m));
    EXPECT_EQ(QuitExitCode(), 3);
}

}  // namespace
