// The loop's order, paint coalescing and the child paint pass, timers in nested
// loops, replaced procedures, quit.
#include "layer_fixture.h"

#include "platform/keys.h"

using namespace plat;
using namespace layer_test;

namespace {

// w's paints record their clip into `clip`.
void RecordPaintClip(Window w, Rect& clip) {
    // The handler replaces whatever onMessage held before, so a test can have one such recorder at
    // a time. It keeps a reference to `clip`, which must outlive every message sent while it is
    // set. Each paint overwrites the value, so a test reads the last one; the paint still shows up
    // in `seen`, so it can be counted as well.
    onMessage = [w, &clip](const Message& m) -> bool {
        if (m.kind != MsgKind::Paint || m.window != w) return false;
        clip = BeginPaint(w).clip;
        EndPaint(w);
        return true;
    };
}

// The fixture's window is dropped first, and "Rec" is registered anew because the reset takes the
// classes with it. No loop runs here, so both messages must have been delivered before
// CreateMainWindow returned.
TEST_F(LayerTest, CreateAndFirstSizeArriveInsideCreateMainWindow) {
    headless::Reset();
    seen.clear();
    ASSERT_TRUE(RegisterClass("Rec", RecordingProc));
    Window w = CreateMainWindow("Rec", "Title — ·", 1280, 860);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, MsgKind::Create);
    EXPECT_EQ(seen[1].kind, MsgKind::Size);
    EXPECT_EQ(seen[1].message.width, 1280);
    EXPECT_EQ(seen[1].message.height, 860);
    EXPECT_EQ(headless::WindowTitle(), "Title — ·");
    EXPECT_EQ(GetClientRect(w), (Rect{0, 0, 1280, 860}));
}

TEST_F(LayerTest, MainWindowFailsWithAReason) {
    headless::Reset();
    ASSERT_TRUE(RegisterClass("Rec", RecordingProc));
    EXPECT_EQ(CreateMainWindow("Nope", "x", 10, 10), nullptr);
    // Set only after the unknown class has been tried, so that the failure meets the call with a
    // valid class and its reason is the one read back.
    headless::FailNextOpen("no display");
    EXPECT_EQ(CreateMainWindow("Rec", "x", 10, 10), nullptr);
    EXPECT_EQ(LastWindowError(), "no display");
}

TEST_F(LayerTest, PaintsCoalesceIntoOneClippedToTheUnion) {
    Rect clip;
    RecordPaintClip(main, clip);
    const Rect a{20, 100, 40, 120}, b{100, 150, 130, 160};
    InvalidateRect(main, &a);
    InvalidateRect(main, &b);
    InvalidateRect(main, &a);
    const int presents = headless::PresentCount();
    headless::RunPending();
    EXPECT_EQ(Count(MsgKind::Paint, main), 1);
    // The smallest left and top with the largest right and bottom: 20 and 100 from a, 130 and 160
    // from b. The repeated a adds nothing.
    EXPECT_EQ(clip, (Rect{20, 100, 130, 160}));
    EXPECT_EQ(headless::PresentCount(), presents + 1);
}

// Rectangles far apart are painted as such: drawing reaches them and what lies
// between stays as it was; ones that meet merge.
TEST_F(LayerTest, ApartInvalidRectanglesLimitDrawingToThemselves) {
    // The handler fills the whole client area at every paint, so any pixel left unpainted was held
    // back by the invalid region and not by the drawing code.
    onMessage = [this](const Message& m) -> bool {
        if (m.kind != MsgKind::Paint || m.window != main) return false;
        Surface& s = BeginPaint(main);
        FillRect(s, GetClientRect(main), Rgb(9, 9, 9));
        EndPaint(main);
        return true;
    };
    // a and c overlap in columns 35..39, rows 110..119, and merge into {20, 100, 60, 130}; b stays
    // apart. Right and bottom edges are excluded, so (59, 129) is the last pixel of the merged box
    // and (60, 130) is just outside. (100, 140) would be painted if a single union of all three
    // were used.
    const Rect a{20, 100, 40, 120}, b{300, 150, 330, 160}, c{35, 110, 60, 130};
    InvalidateRect(main, &a);
    InvalidateRect(main, &b);
    InvalidateRect(main, &c);  // meets a
    headless::RunPending();
    const Surface& shown = headless::PresentedFrame();
    const std::uint32_t painted = ColourToPixel(Rgb(9, 9, 9));
    EXPECT_EQ(shown.At(20, 100), painted);
    EXPECT_EQ(shown.At(59, 129), painted);  // a and c made one box
    EXPECT_EQ(shown.At(39, 129), painted);
    EXPECT_EQ(shown.At(329, 159), painted);
    EXPECT_NE(shown.At(100, 140), painted);  // between them
    EXPECT_NE(shown.At(60, 130), painted);
}

TEST_F(LayerTest, InputComesBeforeTimersAndTimersBeforePaint) {
    // The three are made ready in the reverse of the expected order, timer and paint before the
    // key, so the result comes from the loop's priorities. The Char made from the key counts as
    // input too and passes ahead of the timer that is already due.
    SetTimer(main, 7, 10);
    headless::Advance(10);
    InvalidateRect(main, nullptr);
    headless::KeyDown('K');
    headless::RunPending();
    std::vector<MsgKind> order;
    for (const Seen& s : seen)
        if (s.window == main) order.push_back(s.kind);
    EXPECT_EQ(order, (std::vector<MsgKind>{MsgKind::KeyDown, MsgKind::Char, MsgKind::Timer,
                                           MsgKind::Paint}));
}

TEST_F(LayerTest, ChildrenPaintOverTheFrameInTheirOwnCoordinatesThenItIsPresented) {
    struct ChildPaint {
        Window w;
        Point origin;
        Rect clip;
    };
    std::vector<ChildPaint> childPaints;
    int presentsAtChildPaint = -1;
    onMessage = [&](const Message& m) -> bool {
        if (m.kind != MsgKind::Paint || m.window == main) return false;
        // The pixels are written directly, which goes round the clipping of the drawing calls,
        // hence the Contains test in the loop. Indices and clip are both in frame coordinates; the
        // origin tells where the child's own (0, 0) lies.
        Surface& s = BeginPaint(m.window);
        childPaints.push_back({m.window, s.origin, s.clip});
        presentsAtChildPaint = headless::PresentCount();
        // A child fills its client area; only the part inside the clip lands.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.clip.Contains(x, y)) s.pixels[std::size_t(y) * s.width + x] = 0xABCDEF;
        EndPaint(m.window);
        return true;
    };
    const int presents = headless::PresentCount();
    const Rect r{0, 0, 50, 30};  // meets the left child only
    InvalidateRect(main, &r);
    headless::RunPending();
    ASSERT_EQ(childPaints.size(), 1u);
    EXPECT_EQ(childPaints[0].w, left);
    EXPECT_EQ(childPaints[0].origin, (Point{10, 10}));
    // The left child, {10, 10, 110, 60} in the frame, cut by the invalid {0, 0, 50, 30}.
    EXPECT_EQ(childPaints[0].clip, (Rect{10, 10, 50, 30}));
    EXPECT_EQ(presentsAtChildPaint, presents);  // presented after the children
    EXPECT_EQ(headless::PresentCount(), presents + 1);
    const Surface& shown = headless::PresentedFrame();
    EXPECT_EQ(shown.At(10, 10), 0xABCDEFu);
    EXPECT_EQ(shown.At(49, 29), 0xABCDEFu);
    EXPECT_NE(shown.At(50, 29), 0xABCDEFu);
}

TEST_F(LayerTest, AChildInvalidatingItselfRepaintsThatPartOfTheFrame) {
    Rect mainClip;
    RecordPaintClip(main, mainClip);
    const Rect part{0, 0, 500, 5};  // cut to the child's client area
    InvalidateRect(right, &part);
    headless::RunPending();
    // The part is cut to the child's width of 100, giving {0, 0, 100, 5}, then moved by the
    // child's place (200, 10). The main window paints under the same clip before the child does.
    EXPECT_EQ(mainClip, (Rect{200, 10, 300, 15}));
    EXPECT_EQ(Count(MsgKind::Paint, right), 1);
    EXPECT_EQ(Count(MsgKind::Paint, left), 0);
    ShowWindow(right, false);
    // Hiding the child has already invalidated its place, but the paint waits for the loop, so
    // clearing here loses nothing. Invalidating the hidden child then adds no paint of its own.
    seen.clear();
    InvalidateRect(right, nullptr);
    headless::RunPending();
    EXPECT_EQ(Count(MsgKind::Paint), 1);  // the main window, uncovering the hidden child
}

TEST_F(LayerTest, TimersFireAboutEveryIntervalAndKeepFiringInANestedLoop) {
    SetTimer(main, 1, 33);
    SetTimer(left, 2, 100);
    std::vector<std::uint64_t> ticks;
    bool menuOpen = false;
    int ticksInMenu = 0;
    onMessage = [&](const Message& m) -> bool {
        if (m.kind == MsgKind::Timer && m.id == 1) {
            ticks.push_back(TickCount());
            if (menuOpen) ++ticksInMenu;
        }
        // A click opens a modal loop of its own, closed by Escape.
        if (m.kind == MsgKind::LeftDown && m.window == main) {
            // The handler does not return until the nested loop ends, so the outer dispatch stays
            // on the stack meanwhile. Timer messages dispatched below re-enter this same handler,
            // which is how ticksInMenu grows.
            menuOpen = true;
            Message n;
            while (menuOpen && GetMessage(n)) {
                // Escape is consumed here and never dispatched. The loop also ends if GetMessage
                // returns false, so a quit cannot leave it spinning.
                if (n.kind == MsgKind::KeyDown && n.key == key::Escape)
                    menuOpen = false;
                else {
                    TranslateMessage(n);
                    DispatchMessage(n);
                }
            }
        }
        return false;
    };
    headless::At(100, [] { headless::Click(300, 200); });
    headless::At(1000, [] { headless::KeyTap(key::Escape); });
    headless::RunUntil(1500);
    EXPECT_FALSE(menuOpen);
    EXPECT_EQ(headless::Now(), 1500u);
    // The clock is simulated, so the gaps can be compared exactly: ticks at 33, 66 and so on up to
    // 1485 make 45, and the bounds leave a little room. In the nested loop, 132 to 990 makes 27.
    ASSERT_GE(ticks.size(), 40u);
    EXPECT_LE(ticks.size(), 46u);  // 1500 / 33
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 33u);
    EXPECT_GE(ticksInMenu, 26);  // 900 ms in the nested loop
    EXPECT_EQ(Count(MsgKind::Timer, left), 15);
    KillTimer(main, 1);
    seen.clear();
    headless::RunUntil(2000);
    EXPECT_EQ(Count(MsgKind::Timer, main), 0);
    EXPECT_GT(Count(MsgKind::Timer, left), 0);
}

TEST_F(LayerTest, GetMessageWithNothingToComeReturnsFalseInsteadOfWaiting) {
    Message m;
    EXPECT_FALSE(GetMessage(m));
    EXPECT_TRUE(headless::Starved());
    // With an event scheduled, GetMessage moves the clock forward to it instead of giving up, so
    // Now() reads 50 without any Advance.
    headless::At(50, [] { headless::KeyTap('Q'); });
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.kind, MsgKind::KeyDown);
    EXPECT_EQ(headless::Now(), 50u);
}

// A window procedure is a plain function pointer and can capture nothing, so the filter's state
// lives at namespace scope. The test must set previousProc before any message reaches Filter, and
// clear filterSaw itself.
std::intptr_t (*previousProc)(Window, const Message&) = nullptr;
std::vector<MsgKind> filterSaw;

std::intptr_t Filter(Window w, const Message& m) {
    filterSaw.push_back(m.kind);
    if (m.kind == MsgKind::Char && m.ch == 'w') return 0;  // swallowed
    return CallWindowProc(previousProc, w, m);
}

TEST_F(LayerTest, AReplacedProcedureSeesMessagesFirstAndCanPassThemOn) {
    // Focus is given before the filter is installed, so the focus message stays out of filterSaw.
    SetFocus(left);
    filterSaw.clear();
    previousProc = SetWindowProc(left, Filter);
    EXPECT_EQ(previousProc, &RecordingProc);
    seen.clear();
    headless::KeyTap('W');
    headless::KeyTap('K');
    headless::RunPending();
    EXPECT_EQ(filterSaw, (std::vector<MsgKind>{MsgKind::KeyDown, MsgKind::Char, MsgKind::KeyUp,
                                               MsgKind::KeyDown, MsgKind::Char, MsgKind::KeyUp}));
    std::vector<std::uint32_t> chars;
    for (const Seen& s : seen)
        if (s.kind == MsgKind::Char) chars.push_back(s.message.ch);
    EXPECT_EQ(chars, (std::vector<std::uint32_t>{'k'}));
    // Only the 'w' character was swallowed; the KeyDown of W still reached the old procedure, so
    // both presses count.
    EXPECT_EQ(Count(MsgKind::KeyDown, left), 2);
}

TEST_F(LayerTest, TranslateMakesCharactersFromCharacterKeys) {
    struct Case {
        int key;
        bool shift, ctrl, alt;
        std::uint32_t ch;  // 0: none
    };
    const Case cases[] = {
        {'A', false, false, false, 'a'}, {'A', true, false, false, 'A'},
        {'W', false, true, false, 0x17}, {'W', false, false, true, 0},
        {'7', false, false, false, '7'}, {key::Space, false, false, false, ' '},
        {key::Enter, false, false, false, '\r'}, {key::Escape, false, false, false, 0x1B},
        {key::Left, false, false, false, 0}, {key::F4, false, false, false, 0},
    };
    for (const Case& c : cases) {
        // The key message is built by hand and never dispatched, so the modifiers come from its
        // own fields and not from held keys. For Ctrl the letter is reduced to its low five bits:
        // 'W' is 0x57, which gives 0x17.
        Message k;
        k.kind = MsgKind::KeyDown;
        k.window = main;
        k.key = c.key;
        k.shift = c.shift;
        k.ctrl = c.ctrl;
        k.alt = c.alt;
        TranslateMessage(k);
        Message out;
        const bool got = PeekMessage(out) && out.kind == MsgKind::Char;
        EXPECT_EQ(got ? out.ch : 0u, c.ch) << "key " << c.key;
        // Empties the queue so that a character left from this case cannot be taken for the next
        // one's.
        headless::RunPending();
    }
}

TEST_F(LayerTest, CloseDestroysChildrenFirstAndQuitStopsEveryLoop) {
    onMessage = [&](const Message& m) -> bool {
        if (m.kind == MsgKind::Destroy && m.window == main) PostQuitMessage(3);
        return false;
    };
    headless::Close();
    headless::RunPending();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(left));
    EXPECT_FALSE(headless::WindowOpen());
    // The child's last message is Destroy, and the last message of all belongs to the main window,
    // which together show the order.
    EXPECT_EQ(KindsFor(left).back(), MsgKind::Destroy);
    EXPECT_EQ(seen.back().window, main);
    Message m;
    EXPECT_FALSE(GetMessage(m));
    // Asked twice because quitting lasts: the first false does not use it up, so nested loops and
    // the outer one all end. Starved() being false tells this apart from a loop that merely ran
    // out of events.
    EXPECT_FALSE(GetMessage(m));
    EXPECT_FALSE(headless::Starved());
    EXPECT_EQ(QuitExitCode(), 3);
}

TEST_F(LayerTest, ResizeAndMinimiseBecomeSizeMessagesAndRepaintTheWhole) {
    headless::Resize(640, 480);
    headless::Resize(0, 0);
    Rect clip;
    RecordPaintClip(main, clip);
    headless::RunPending();
    std::vector<Point> sizes;
    for (const Seen& s : seen)
        if (s.kind == MsgKind::Size) sizes.push_back({s.message.width, s.message.height});
    EXPECT_EQ(sizes, (std::vector<Point>{{640, 480}, {0, 0}}));
    EXPECT_EQ(Count(MsgKind::Paint), 0);  // nothing to paint at 0 x 0
    // Nothing is invalidated by hand here; the change of size alone must bring a paint of the full
    // new area.
    headless::Resize(500, 200);
    headless::RunPending();
    EXPECT_EQ(clip, (Rect{0, 0, 500, 200}));
    EXPECT_EQ(headless::PresentedFrame().width, 500);
}

}  // namespace
