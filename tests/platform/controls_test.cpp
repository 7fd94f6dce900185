// The four controls driven by mouse and keyboard on the headless backend, with
// the messages their parent receives and their state afterwards.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_fixture.h"
#include "platform/backend.h"
#include "platform/keys.h"

namespace {

using namespace plat;
namespace hl = plat::headless;
using layer_test::seen;

struct Note {
    MsgKind kind;
    int id;
    int code;
    Window source;
    friend bool operator==(const Note&, const Note&) = default;
};

std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{kind " << int(n.kind) << ", id " << n.id << ", code " << n.code << "}";
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        seen.clear();
        layer_test::onMessage = nullptr;
        ASSERT_TRUE(RegisterClass("Parent", layer_test::RecordingProc));
        RegisterControlClasses();
        main = CreateMainWindow("Parent", "Main", 400, 400);
        ASSERT_NE(main, nullptr);
        button = CreateChildWindow(kButtonClass, "Clear", main, 109, {110, 20, 198, 48});
        check = CreateChildWindow(kCheckBoxClass, "Mute", main, 111, {14, 20, 102, 46});
        combo = CreateChildWindow(kComboBoxClass, "", main, 101, {14, 92, 234, 272});
        for (const char* item :
             {"Wall rectangle", "Wall freehand", "Eraser", "Sound source", "Listener"})
            ComboAddItem(combo, item);
        ComboSetSelection(combo, 0);
        // Below the combo's field, under where its list opens.
        slider = CreateChildWindow(kTrackbarClass, "", main, 103, {14, 152, 234, 176});
        TrackbarSetRange(slider, 0, 100);
        TrackbarSetPos(slider, 50);
        font = CreateFont(kUiFontFamilies, 16, 500);
        for (Window w : {button, check, combo, slider}) SetControlFont(w, font);
        hl::RunPending();
        seen.clear();
    }
    void TearDown() override {
        DestroyWindow(main);  // the controls free their state on Destroy
        hl::Reset();
        DeleteFont(font);
    }

    // Commands and scrolls that reached the parent, in order.
    // The notifications the parent got; a list's "about to open" only when asked.
    std::vector<Note> Notes(bool withDropDowns = false) const {
        std::vector<Note> out;
        for (const auto& s : seen)
            if (s.window == main && (s.kind == MsgKind::Command || s.kind == MsgKind::HScroll) &&
                (withDropDowns || s.message.code != kNotifyDropDown))
                out.push_back({s.kind, s.message.id, s.message.code, s.message.source});
        return out;
    }
    int CountFor(MsgKind kind, Window w) const { return layer_test::Count(kind, w); }
    void Run() { hl::RunPending(); }

    Window main = nullptr, button = nullptr, check = nullptr, combo = nullptr, slider = nullptr;
    Font font = nullptr;
};

Note Clicked(int id, Window w) { return {MsgKind::Command, id, kNotifyClicked, w}; }
Note SelChange(Window w) { return {MsgKind::Command, 101, kNotifySelChange, w}; }
Note DropDown(Window w) { return {MsgKind::Command, 101, kNotifyDropDown, w}; }
Note Scroll(Window w) { return {MsgKind::HScroll, 103, 0, w}; }

TEST_F(ControlsTest, ButtonClicksOnPressAndReleaseInsideAndOnSpaceOrEnter) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"click", [] { hl::Click(150, 30); }, 1},
        {"release outside",
         [] {
             hl::MouseDown(hl::Button::Left, 150, 30);
             hl::MouseMove(300, 300);
             hl::MouseUp(hl::Button::Left, 300, 300);
         },
         0},
        {"out and back in",
         [] {
             hl::MouseDown(hl::Button::Left, 150, 30);
             hl::MouseMove(300, 300);
             hl::MouseMove(150, 30);
             hl::MouseUp(hl::Button::Left, 150, 30);
         },
         1},
        {"press elsewhere, release on it",
         [] {
             hl::MouseDown(hl::Button::Left, 300, 300);
             hl::MouseUp(hl::Button::Left, 150, 30);
         },
         0},
        {"space when focused",
         [this] {
             SetFocus(button);
             hl::KeyTap(key::Space);
         },
         1},
        {"enter when focused",
         [this] {
             SetFocus(button);
             hl::KeyTap(key::Enter);
         },
         1},
        {"space held clicks once",
         [this] {
             SetFocus(button);
             hl::KeyDown(key::Space);
             hl::KeyDown(key::Space, true);
             hl::KeyUp(key::Space);
         },
         1},
        {"space without focus",
         [this] {
             SetFocus(main);
             hl::KeyTap(key::Space);
         },
         0},
    };
    for (const Case& c : cases) {
        SetFocus(main);
        Run();
        seen.clear();
        c.act();
        Run();
        EXPECT_EQ(Notes(), std::vector<Note>(std::size_t(c.clicks), Clicked(109, button)))
            << c.name;
    }
    hl::Click(150, 30);
    Run();
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(ControlsTest, CheckBoxTogglesOnClickAndSpace) {
    EXPECT_FALSE(GetCheck(check));
    hl::Click(40, 30);
    Run();
    EXPECT_TRUE(GetCheck(check));
    EXPECT_EQ(GetFocus(), check);
    hl::KeyTap(key::Space);
    Run();
    EXPECT_FALSE(GetCheck(check));
    hl::KeyTap(key::Enter);  // not a check box key
    Run();
    EXPECT_FALSE(GetCheck(check));
    EXPECT_EQ(Notes(), (std::vector<Note>{Clicked(111, check), Clicked(111, check)}));

    seen.clear();
    SetCheck(check, true);
    Run();
    EXPECT_TRUE(GetCheck(check));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ControlsTest, ClosedComboIsOnlyItsFieldAndOpensByClickF4OrAltDown) {
    // The height given includes the list; closed, the field alone is hit.
    EXPECT_EQ(GetWindowRect(combo).bottom - GetWindowRect(combo).top, 24);
    EXPECT_EQ(ChildWindowFromPoint(main, {100, 160}), slider);

    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"click", [] { hl::Click(100, 100); }},
        {"F4",
         [this] {
             SetFocus(combo);
             hl::KeyTap(key::F4);
         }},
        {"Alt+Down",
         [this] {
             SetFocus(combo);
             hl::KeyDown(key::Alt);
             hl::KeyTap(key::Down);
             hl::KeyUp(key::Alt);
         }},
    };
    for (const Case& c : cases) {
        SetFocus(main);
        Run();
        seen.clear();
        c.open();
        Run();
        EXPECT_TRUE(ComboIsOpen(combo)) << c.name;
        EXPECT_EQ(GetFocus(), combo) << c.name;
        // Open, it reaches over the slider, within the height it was given.
        Rect r = GetWindowRect(combo);
        EXPECT_EQ(r.bottom - r.top, 24 + 5 * 20 + 2) << c.name;
        EXPECT_EQ(ChildWindowFromPoint(main, {100, 160}), combo) << c.name;
        hl::KeyTap(key::Escape);
        Run();
        EXPECT_FALSE(ComboIsOpen(combo)) << c.name;
        EXPECT_EQ(ComboGetSelection(combo), 0) << c.name;
        // Told it was about to open (so its items can be brought up to date),
        // and of no selection.
        EXPECT_EQ(Notes(true), std::vector<Note>{DropDown(combo)}) << c.name;
    }
}

// A list of long entries opens wider than its field, over what lies beside
// it, and closes back to the field's width.
TEST_F(ControlsTest, AComboListMayOpenWiderThanItsField) {
    MoveWindow(combo, {14, 92, 134, 272});  // a field of 120
    ComboSetListWidth(combo, 220);
    hl::Click(50, 100);
    Run();
    ASSERT_TRUE(ComboIsOpen(combo));
    Rect r = GetWindowRect(combo);
    EXPECT_EQ(r.right - r.left, 220);
    // An entry is taken beyond the field's right edge.
    hl::Click(200, 92 + 24 + 1 + 20 + 10);
    Run();
    EXPECT_FALSE(ComboIsOpen(combo));
    EXPECT_EQ(ComboGetSelection(combo), 1);
    r = GetWindowRect(combo);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 24);
}

// A list that would open past its window's bottom stops there and scrolls.
TEST_F(ControlsTest, AComboListStaysWithinItsWindowAndScrolls) {
    const std::vector<std::string> items(12, "entry");
    ComboSetItems(combo, items, -1);
    const int bottom = GetClientRect(main).bottom;
    MoveWindow(combo, {14, bottom - 120, 234, bottom - 120 + 300});
    hl::Click(50, bottom - 110);
    Run();
    ASSERT_TRUE(ComboIsOpen(combo));
    const Point o = ClientToScreen(main, {0, 0});
    EXPECT_LE(GetWindowRect(combo).bottom - o.y, bottom);
    hl::KeyTap(key::End);
    hl::KeyTap(key::Enter);
    Run();
    EXPECT_EQ(ComboGetSelection(combo), 11);
}

// Items replaced while the list is open (devices coming and going) show in the
// open list, which stays open and fits them.
TEST_F(ControlsTest, ItemsReplacedInAnOpenListShowThere) {
    hl::Click(100, 100);
    Run();
    ASSERT_TRUE(ComboIsOpen(combo));
    const std::vector<std::string> two{"System default", "Headset"};
    ComboSetItems(combo, two, 1);
    Run();
    EXPECT_TRUE(ComboIsOpen(combo));
    EXPECT_EQ(ComboGetCount(combo), 2);
    EXPECT_EQ(ComboGetItem(combo, 1), "Headset");
    const Rect r = GetWindowRect(combo);
    EXPECT_EQ(r.bottom - r.top, 24 + 2 * 20 + 2);
    hl::KeyTap(key::Escape);
    Run();
    EXPECT_EQ(ComboGetSelection(combo), 1);
}

TEST_F(ControlsTest, OpenComboIsNavigatedAndClosedByEnterItemClickOrOutsideClick) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int selection;
        bool notified;
    };
    // Item i of the open list is at y = 92 + 24 + 1 + 20 i .. + 20 (main's coordinates).
    const std::vector<Case> cases = {
        {"down down enter",
         [] {
             hl::KeyTap(key::Down);
             hl::KeyTap(key::Down);
             hl::KeyTap(key::Enter);
         },
         2, true},
        {"end enter",
         [] {
             hl::KeyTap(key::End);
             hl::KeyTap(key::Enter);
         },
         4, true},
        {"end home enter",
         [] {
             hl::KeyTap(key::End);
             hl::KeyTap(key::Home);
             hl::KeyTap(key::Enter);
         },
         0, false},
        {"wheel down twice, enter",
         [] {
             hl::Wheel(100, 150, -1);
             hl::Wheel(100, 150, -1);
             hl::KeyTap(key::Enter);
         },
         2, true},
        {"down escape",
         [] {
             hl::KeyTap(key::Down);
             hl::KeyTap(key::Escape);
         },
         0, false},
        {"click item 3 (over the slider)",
         [] {
             hl::MouseMove(100, 180);
             hl::Click(100, 187);
         },
         3, true},
        {"hover item 3, click outside",
         [] {
             hl::MouseMove(100, 187);
             hl::Click(350, 350);
         },
         0, false},
        {"click on the field",
         [] {
             hl::KeyTap(key::Down);
             hl::Click(100, 100);
         },
         0, false},
        {"focus taken away",
         [this] {
             hl::KeyTap(key::Down);
             SetFocus(main);
         },
         0, false},
    };
    for (const Case& c : cases) {
        ComboSetSelection(combo, 0);
        SetFocus(main);
        Run();
        hl::Click(100, 100);
        Run();
        ASSERT_TRUE(ComboIsOpen(combo)) << c.name;
        seen.clear();
        c.act();
        Run();
        EXPECT_FALSE(ComboIsOpen(combo)) << c.name;
        EXPECT_EQ(ComboGetSelection(combo), c.selection) << c.name;
        EXPECT_EQ(Notes(), c.notified ? std::vector<Note>{SelChange(combo)} : std::vector<Note>{})
            << c.name;
        // Clicks made while the list was open reached no other window.
        EXPECT_EQ(CountFor(MsgKind::LeftDown, main) + CountFor(MsgKind::LeftDown, slider), 0)
            << c.name;
        EXPECT_EQ(TrackbarGetPos(slider), 50) << c.name;
    }
}

TEST_F(ControlsTest, ClosedComboArrowsChangeTheSelectionAndNotifyEachChange) {
    SetFocus(combo);
    for (int k : {key::Down, key::Down, key::Up, key::End, key::Down, key::Home, key::Up})
        hl::KeyTap(k);
    hl::Wheel(100, 100, -1);
    Run();
    EXPECT_FALSE(ComboIsOpen(combo));
    EXPECT_EQ(ComboGetSelection(combo), 1);
    // Down, Down, Up, End, Home and the wheel changed it; Down at the end and Up
    // at the start did not.
    EXPECT_EQ(Notes(), std::vector<Note>(6, SelChange(combo)));

    // No selection: -1, and the first arrow goes to an entry.
    ComboSetSelection(combo, -1);
    EXPECT_EQ(ComboGetSelection(combo), -1);
    ComboSetSelection(combo, 7);
    EXPECT_EQ(ComboGetSelection(combo), -1);
    hl::KeyTap(key::Down);
    Run();
    EXPECT_EQ(ComboGetSelection(combo), 0);
    EXPECT_EQ(ComboGetCount(combo), 5);
}

// The program's key filter: W goes back to the main window, everything else
// to the list through its class procedure.
WindowProc previousComboProc = nullptr;
Window filterTarget = nullptr;
std::intptr_t KeyFilter(Window w, const Message& m) {
    bool isW = (m.kind == MsgKind::KeyDown && m.key == 'W') ||
               (m.kind == MsgKind::Char && (m.ch == 'w' || m.ch == 'W'));
    if (isW) {
        SetFocus(filterTarget);
        return 0;
    }
    return CallWindowProc(previousComboProc, w, m);
}

TEST_F(ControlsTest, ComboProcedureCanBeReplacedAndCalledThrough) {
    filterTarget = main;
    previousComboProc = SetWindowProc(combo, KeyFilter);
    ASSERT_NE(previousComboProc, nullptr);
    SetFocus(combo);
    hl::KeyTap(key::Down);
    hl::Char('e');  // type-ahead: the entry starting with E
    Run();
    EXPECT_EQ(ComboGetSelection(combo), 2);
    EXPECT_EQ(Notes(), std::vector<Note>(2, SelChange(combo)));
    hl::KeyTap('W');
    Run();
    EXPECT_EQ(ComboGetSelection(combo), 2);
    EXPECT_EQ(GetFocus(), main);
    hl::Click(100, 100);
    Run();
    EXPECT_TRUE(ComboIsOpen(combo));
}

TEST_F(ControlsTest, OpenListIsPaintedOverTheControlsBelow) {
    hl::Click(100, 100);
    Run();
    const Surface& frame = hl::PresentedFrame();
    // The slider's channel runs at y = 164; the list covers it.
    std::uint32_t listBackground = ColourToPixel(Rgb(20, 28, 46));
    EXPECT_EQ(frame.At(200, 164), listBackground);
    hl::KeyTap(key::Escape);
    Run();
    EXPECT_NE(hl::PresentedFrame().At(200, 164), listBackground);
}

TEST_F(ControlsTest, TrackbarMovesByDragPageKeysAndWheelAndReportsEachChange) {
    // 220 wide: the thumb centre runs from x 7 to 213 of the control, so
    // position p sits at 14 + 7 + 2.06 p in main's coordinates; 50 at 124.
    struct Case {
        const char* name;
        std::function<void()> act;
        int position;
        int scrolls;
    };
    const std::vector<Case> cases = {
        {"click left of thumb", [] { hl::Click(40, 164); }, 30, 1},
        {"click right of thumb", [] { hl::Click(200, 164); }, 70, 1},
        {"drag thumb to 75",
         [] {
             hl::MouseDown(hl::Button::Left, 124, 164);
             hl::MouseMove(150, 164);
             hl::MouseMove(175, 170);
             hl::MouseUp(hl::Button::Left, 175, 170);
         },
         75, 2},
        {"drag past the end",
         [] {
             hl::MouseDown(hl::Button::Left, 125, 164);
             hl::MouseMove(390, 300);
             hl::MouseUp(hl::Button::Left, 390, 300);
         },
         100, 1},
        {"left right right",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::Left);
             hl::KeyTap(key::Right);
             hl::KeyTap(key::Right);
         },
         51, 3},
        {"up down",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::Up);
             hl::KeyTap(key::Down);
         },
         50, 2},
        // Up, Right and Page Up raise it, as on sliders elsewhere.
        {"page up",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::PageUp);
         },
         70, 1},
        {"page down",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::PageDown);
         },
         30, 1},
        {"up up",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::Up);
             hl::KeyTap(key::Up);
         },
         52, 2},
        {"home, home again",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::Home);
             hl::KeyTap(key::Home);
         },
         0, 1},
        {"end",
         [this] {
             SetFocus(slider);
             hl::KeyTap(key::End);
         },
         100, 1},
        // The wheel moves it once it has the focus; before, the wheel is its
        // parent's, which may scroll it away under the pointer.
        {"wheel up twice",
         [this] {
             SetFocus(slider);
             hl::Wheel(124, 164, 1);
             hl::Wheel(124, 164, 1);
         },
         52, 2},
        {"wheel down",
         [this] {
             SetFocus(slider);
             hl::Wheel(124, 164, -1);
         },
         49, 1},
        {"wheel without the focus", [] { hl::Wheel(124, 164, 1); }, 50, 0},
    };
    for (const Case& c : cases) {
        TrackbarSetPos(slider, 50);
        SetFocus(main);
        Run();
        seen.clear();
        c.act();
        Run();
        EXPECT_EQ(TrackbarGetPos(slider), c.position) << c.name;
        EXPECT_EQ(Notes(), std::vector<Note>(std::size_t(c.scrolls), Scroll(slider))) << c.name;
    }
    hl::Click(40, 164);
    Run();
    EXPECT_EQ(GetFocus(), slider);
}

TEST_F(ControlsTest, TrackbarRangeIsSignedAndClamps) {
    TrackbarSetRange(slider, -50, 50);
    EXPECT_EQ(TrackbarGetPos(slider), 50);
    TrackbarSetPos(slider, -80);
    EXPECT_EQ(TrackbarGetPos(slider), -50);
    EXPECT_EQ(TrackbarGetRangeMin(slider), -50);
    EXPECT_EQ(TrackbarGetRangeMax(slider), 50);
    SetFocus(slider);
    hl::KeyTap(key::Left);  // already at the minimum: no change, no message
    hl::KeyTap(key::PageUp);
    Run();
    EXPECT_EQ(TrackbarGetPos(slider), -30);
    EXPECT_EQ(Notes(), std::vector<Note>{Scroll(slider)});
}

// With steps set, an arrow goes to the next multiple of its line (whole tens
// of a range of 700 from 378), the wheel too, and a page by the page set.
TEST_F(ControlsTest, TrackbarStepsLandOnWholeLinesAndPagesBySetSize) {
    TrackbarSetRange(slider, 0, 700);
    TrackbarSetSteps(slider, 10, 100);
    struct Case {
        const char* name;
        std::function<void()> act;
        int position;
    };
    const std::vector<Case> cases = {
        {"right", [] { hl::KeyTap(key::Right); }, 380},
        {"left", [] { hl::KeyTap(key::Left); }, 370},
        {"right right", [] { hl::KeyTap(key::Right); hl::KeyTap(key::Right); }, 390},
        {"wheel down twice", [] { hl::Wheel(124, 164, -2); }, 360},
        {"page up", [] { hl::KeyTap(key::PageUp); }, 478},
        {"page down", [] { hl::KeyTap(key::PageDown); }, 278},
    };
    for (const Case& c : cases) {
        TrackbarSetPos(slider, 378);
        SetFocus(slider);
        c.act();
        Run();
        EXPECT_EQ(TrackbarGetPos(slider), c.position) << c.name;
    }
    TrackbarSetPos(slider, 380);
    hl::KeyTap(key::Right);
    Run();
    EXPECT_EQ(TrackbarGetPos(slider), 390) << "from a whole line, a whole line on";
    TrackbarMoveTo(slider, 440);
    EXPECT_EQ(TrackbarGetPos(slider), 440);
    EXPECT_EQ(Notes().back(), Scroll(slider)) << "moved as the user would, the parent told";
}

// Enter on a trackbar, or a double click on it, asks the parent to let the
// value be typed; a double click beside the thumb takes back the page its first
// click made.
TEST_F(ControlsTest, EnterOrADoubleClickOnATrackbarAsksForItsValue) {
    const Note activated{MsgKind::Command, 103, kNotifyActivated, slider};
    SetFocus(slider);
    hl::KeyTap(key::Enter);
    Run();
    EXPECT_EQ(Notes(), std::vector<Note>{activated});
    EXPECT_EQ(TrackbarGetPos(slider), 50);

    seen.clear();
    hl::DoubleClick(200, 164);  // right of the thumb
    Run();
    EXPECT_EQ(TrackbarGetPos(slider), 50);
    EXPECT_EQ(Notes(), (std::vector<Note>{Scroll(slider), Scroll(slider), activated}));

    // Two clicks on two windows are no double click on the second.
    seen.clear();
    hl::Click(150, 30);
    core::InputEvent second;
    second.kind = core::InputKind::ButtonDown;
    second.point = {200, 164};
    second.doubleClick = true;
    core::PushInput(second);
    hl::MouseUp(hl::Button::Left, 200, 164);
    Run();
    EXPECT_EQ(TrackbarGetPos(slider), 70) << "a plain click: it pages";
}

// The edit box: typing replaces the selection, the caret moves and selects
// by the keys, Backspace and Delete take a character (a whole one, of any
// script), Enter and Escape tell the parent, and losing the focus is posted.
TEST_F(ControlsTest, EditBoxTypesEditsAndTellsItsParent) {
    Window edit = CreateChildWindow(kEditClass, "", main, 150, {14, 200, 234, 224});
    SetControlFont(edit, font);
    EditSetText(edit, "430");
    EXPECT_FALSE(hl::TextInputOn());
    SetFocus(edit);
    EXPECT_TRUE(hl::TextInputOn()) << "it takes text: the system's text input is asked for";
    for (std::uint32_t ch : {U'4', U'4', U'0'}) hl::Char(ch);  // over the selected 430
    Run();
    EXPECT_EQ(GetWindowText(edit), "440");
    struct Case {
        const char* name;
        const char* start;  // the caret at its end, nothing selected
        std::function<void()> act;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"backspace", "440", [] { hl::KeyTap(key::Backspace); }, "44"},
        {"home, delete", "440", [] { hl::KeyTap(key::Home); hl::KeyTap(key::Delete); }, "40"},
        {"left, type", "440", [] { hl::KeyTap(key::Left); hl::Char('.'); hl::Char('5'); }, "44.50"},
        {"shift+left selects, typing replaces", "440",
         [] {
             hl::KeyDown(key::Shift);
             hl::KeyTap(key::Left);
             hl::KeyTap(key::Left);
             hl::KeyUp(key::Shift);
             hl::Char('1');
         },
         "41"},
        {"ctrl+a, type", "440",
         [] {
             hl::KeyDown(key::Control);
             hl::KeyTap('A');
             hl::KeyUp(key::Control);
             hl::Char(0x2212);  // a minus sign, three bytes
             hl::Char('3');
         },
         "\u22123"},
        {"a minus sign goes whole", "\u22123", [] { hl::KeyTap(key::Left); hl::KeyTap(key::Backspace); }, "3"},
        {"control characters are no text", "440", [] { hl::Char(0x01); hl::Char(0x7F); }, "440"},
    };
    for (const Case& c : cases) {
        EditSetText(edit, c.start);
        hl::KeyTap(key::End);
        c.act();
        Run();
        EXPECT_EQ(GetWindowText(edit), c.text) << c.name;
    }
    seen.clear();
    hl::KeyTap(key::Enter);
    hl::KeyTap(key::Escape);
    Run();
    const Note enter{MsgKind::Command, 150, kNotifyEditEnter, edit};
    const Note escape{MsgKind::Command, 150, kNotifyEditEscape, edit};
    const Note focusLost{MsgKind::Command, 150, kNotifyEditFocusLost, edit};
    EXPECT_EQ(Notes(), (std::vector<Note>{enter, escape}));
    seen.clear();
    SetFocus(slider);
    EXPECT_FALSE(hl::TextInputOn());
    EXPECT_TRUE(Notes().empty()) << "posted, not sent";
    Run();
    EXPECT_EQ(Notes(), std::vector<Note>{focusLost});
    EXPECT_EQ(GetClassName(edit), kEditClass);
}

TEST_F(ControlsTest, FocusedAndHoveredControlsPaintDifferently) {
    auto pixelAt = [](int x, int y) { return hl::PresentedFrame().At(x, y); };
    const std::uint32_t normalBorder = pixelAt(110, 30);
    const std::uint32_t normalFace = pixelAt(113, 24);
    hl::MouseMove(150, 30);
    Run();
    EXPECT_NE(pixelAt(113, 24), normalFace);  // hover
    hl::MouseDown(hl::Button::Left, 150, 30);
    Run();
    const std::uint32_t pressedFace = pixelAt(113, 24);
    EXPECT_NE(pressedFace, normalFace);
    hl::MouseUp(hl::Button::Left, 150, 30);
    hl::MouseMove(300, 300);
    Run();
    EXPECT_EQ(GetFocus(), button);
    EXPECT_NE(pixelAt(110, 30), normalBorder);  // focus
    SetFocus(main);
    Run();
    EXPECT_EQ(pixelAt(110, 30), normalBorder);
    EXPECT_EQ(pixelAt(113, 24), normalFace);
}

}  // namespace
