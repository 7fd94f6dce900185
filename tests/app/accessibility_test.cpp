// The window as a screen reader sees it: every control of the panel's table
// a node of its kind, requests carried out as the controls' own, events for
// what changed, and nothing at all while no client asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/access_tree.h"
#include "display/panel_layout.h"
#include "display/slider_tip.h"
#include "simulation/run_state.h"
#include "program_fixture.h"

namespace {

namespace acc = plat::access;
namespace ids = access_ids;

// Fixture for a window that offers its accessibility interface and has a client listening. Tests
// act, let the pending work run, then look at the tree and at the events raised since the last
// take.
class Accessibility : public Program {
protected:
    // The flag has to be set before Program::SetUp, which starts the program with it. The client
    // then asks, and the events of that first refresh are taken and dropped, so a test sees what
    // its own actions raise.
    void SetUp() override {
        accessibility = true;
        Program::SetUp();
        headless::AccessClientAsks();
        headless::RunPending();
        headless::TakeAccessEvents();
    }

    // Looks a node up by id in the current tree. A missing id fails the test but still gives back
    // an empty node, so the expectations that follow read defaults instead of going through a null
    // pointer.
    static const acc::Node& NodeOf(int id) {
        const acc::Node* n = acc::CurrentTree().Find(id);
        EXPECT_NE(n, nullptr) << id;
        static const acc::Node none;
        return n != nullptr ? *n : none;
    }

    // Searches a list already taken, so several checks can share one take. An empty text matches
    // an event of that kind and id whatever it says; a text given must match in full.
    static bool Raised(const std::vector<acc::Event>& events, acc::EventKind kind, int id,
                       const std::string& text = {}) {
        return std::any_of(events.begin(), events.end(), [&](const acc::Event& e) {
            return e.kind == kind && e.id == id && (text.empty() || e.text == text);
        });
    }
};

acc::Role RoleOf(PanelControlKind kind) {
    switch (kind) {
        case PanelControlKind::Button: return acc::Role::PushButton;
        case PanelControlKind::CheckBox: return acc::Role::CheckBox;
        case PanelControlKind::Slider: return acc::Role::Slider;
        case PanelControlKind::DropDown: return acc::Role::ComboBox;
    }
    // Reached only by a value that is none of the kinds above. Such a row is expected to be a
    // Label, so a new kind needs its own case here.
    return acc::Role::Label;
}

TEST_F(Accessibility, EveryRowOfThePanelsTableIsANodeOfItsKindInItsGroup) {
    const acc::Tree& tree = acc::CurrentTree();
    // Stops the test here on an empty tree, because front() on an empty vector is undefined.
    ASSERT_FALSE(tree.nodes.empty());
    EXPECT_EQ(tree.nodes.front().role, acc::Role::Frame);
    EXPECT_EQ(tree.nodes.front().name, std::string(kMainWindowTitle));
    for (const PanelControl& row : PanelControls()) {
        const acc::Node& n = NodeOf(row.id);
        EXPECT_EQ(n.role, RoleOf(row.kind)) << row.id;
        EXPECT_FALSE(n.name.empty()) << row.id;
        const acc::Node& group = NodeOf(n.parent);
        EXPECT_EQ(group.role, acc::Role::Panel) << row.id;
        EXPECT_EQ(group.name, PanelGroupHeading(row.group)) << row.id;
        // The group's box must enclose the control's box; shared edges are allowed.
        EXPECT_TRUE(group.bounds.left <= n.bounds.left && group.bounds.top <= n.bounds.top &&
                    n.bounds.right <= group.bounds.right && n.bounds.bottom <= group.bounds.bottom)
            << row.id;
        // The expected name, value text and entry count come from the live control, so the tree is
        // compared with what the window really shows and not with a second list.
        const plat::Window w = PanelControlWindow(row);
        switch (row.kind) {
            case PanelControlKind::Button:
            case PanelControlKind::CheckBox:
                EXPECT_EQ(n.name, plat::GetWindowText(w));
                EXPECT_EQ(n.actions, acc::action::Press);
                break;
            case PanelControlKind::Slider:
                EXPECT_EQ(n.valueText, SliderTipTextOf(w).View()) << row.id;
                EXPECT_TRUE(n.hasValue);
                EXPECT_LT(n.minimum, n.maximum);
                break;
            case PanelControlKind::DropDown:
                // A drop-down has one child node for each of its entries.
                EXPECT_EQ(int(tree.Children(row.id).size()), plat::ComboGetCount(w)) << row.id;
                break;
        }
        // On the screen where the control is.
        const plat::Rect r = plat::GetWindowRect(w);
        EXPECT_EQ(n.bounds.left, r.left) << row.id;
        EXPECT_EQ(n.bounds.top, r.top) << row.id;
    }
    // A button no code names but the table: found by its role and caption.
    EXPECT_EQ(NodeOf(IDC_SAVE_IMAGE).name, "Save image");
    EXPECT_EQ(NodeOf(IDC_SAVE_IMAGE).role, acc::Role::PushButton);

    const acc::Node& frequency = NodeOf(IDC_FREQUENCY);
    EXPECT_EQ(frequency.name, "Frequency");
    EXPECT_EQ(frequency.valueText, "Frequency 430 Hz \u00B7 \u03BB 0.80 m");
    // The node speaks in hertz while the slider counts positions from 0, so the 430 Hz below is
    // slider position 370.
    EXPECT_DOUBLE_EQ(frequency.minimum, 60);
    EXPECT_DOUBLE_EQ(frequency.maximum, 1600);
    EXPECT_DOUBLE_EQ(frequency.step, 1);
    EXPECT_EQ(frequency.value, 430);
    EXPECT_EQ(NodeOf(IDC_TOOL).name, "Tool");
    EXPECT_EQ(NodeOf(IDC_TOOL).valueText, "Wall rectangle");

    EXPECT_EQ(NodeOf(ids::kListenerPlot).role, acc::Role::Image);
    EXPECT_NE(NodeOf(ids::kListenerPlot).description.find("Left ear"), std::string::npos);
    EXPECT_EQ(NodeOf(ids::kCanvas).role, acc::Role::Canvas);
    EXPECT_EQ(NodeOf(ids::kStatusLine).role, acc::Role::StatusBar);
    // rfind with position 0 looks for a match at the very start only, so this checks how the line
    // begins and leaves the rest of it open.
    EXPECT_EQ(NodeOf(ids::kStatusLine).name.rfind("Sources: 2", 0), 0u) << NodeOf(ids::kStatusLine).name;
}

// Each request reports at once whether it was accepted. The pending work is run before the node
// and its events are checked, as they follow with the refresh.
TEST_F(Accessibility, RequestsActAsTheControlsWouldAndRaiseTheirEvents) {
    EXPECT_TRUE(acc::Press(IDC_PAUSE));
    headless::RunPending();
    EXPECT_TRUE(fieldPaused);
    EXPECT_EQ(NodeOf(IDC_PAUSE).name, "Resume");
    std::vector<acc::Event> events = headless::TakeAccessEvents();
    EXPECT_TRUE(Raised(events, acc::EventKind::Name, IDC_PAUSE, "Resume"));

    EXPECT_TRUE(acc::SetValue(IDC_FREQUENCY, 1000));
    headless::RunPending();
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.frequencySlider), 940);  // 1 Hz a position from 60
    // The wavelength falls as the frequency rises. A speed of sound of about 345.5 m/s gives both
    // texts: 345.5 / 430 is 0.80 m, and 345.5 / 1000 is 0.35 m.
    EXPECT_EQ(NodeOf(IDC_FREQUENCY).valueText, "Frequency 1000 Hz \u00B7 \u03BB 0.35 m");
    EXPECT_TRUE(Raised(headless::TakeAccessEvents(), acc::EventKind::Value, IDC_FREQUENCY));
    EXPECT_TRUE(acc::SetValue(IDC_FREQUENCY, 1e9));  // clamped to the range
    // The request is accepted and the slider stops at its last position, 1600 - 60 = 1540. This is
    // read without running the pending work, so SetValue must move the slider before it returns.
    EXPECT_EQ(plat::TrackbarGetPos(controlPanel.frequencySlider), 1540);

    // An entry's id is built from its drop-down's id times 100 plus its index, which leaves each
    // list room for 100 entries. The tool's enum value serves as the index, so the list must keep
    // the enum's order.
    const int soundSourceItem = ids::kFirstItem + IDC_TOOL * 100 + int(Tool::SoundSource);
    EXPECT_TRUE(acc::Select(soundSourceItem));
    headless::RunPending();
    EXPECT_EQ(SelectedTool(), Tool::SoundSource);
    EXPECT_NE(NodeOf(soundSourceItem).states & acc::state::Selected, 0u);
    EXPECT_TRUE(Raised(headless::TakeAccessEvents(), acc::EventKind::Value, IDC_TOOL, "Sound source"));

    EXPECT_TRUE(acc::Press(IDC_MUTE));
    headless::RunPending();
    EXPECT_TRUE(muted.load());
    EXPECT_NE(NodeOf(IDC_MUTE).states & acc::state::Checked, 0u);
    events = headless::TakeAccessEvents();
    // Raised does not look at changedStates, so the search is written out. The comparison is
    // exact: an event that reported another state along with Checked would not match.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const acc::Event& e) {
        return e.kind == acc::EventKind::State && e.id == IDC_MUTE && e.changedStates == acc::state::Checked;
    }));

    // What a node cannot do is refused.
    EXPECT_FALSE(acc::Press(IDC_FREQUENCY));
    // A button has no value to set. The two requests after it fail because Select takes an entry's
    // id and not the drop-down's own, and because no node has the id 999999.
    EXPECT_FALSE(acc::SetValue(IDC_PAUSE, 1));
    EXPECT_FALSE(acc::Select(IDC_TOOL));
    EXPECT_FALSE(acc::Press(999999));
}

// The canvas has the focus at the start, so one Tab reaches the first control, the tool list, and
// Shift+Tab from there leads back to the canvas.
TEST_F(Accessibility, TabRaisesFocusOnTheControlAndThenOnTheCanvas) {
    headless::KeyTap(plat::key::Tab);
    headless::RunPending();
    std::vector<acc::Event> events = headless::TakeAccessEvents();
    EXPECT_TRUE(Raised(events, acc::EventKind::Focus, IDC_TOOL));
    EXPECT_NE(NodeOf(IDC_TOOL).states & acc::state::Focused, 0u);

    // Shift is held down around the tap, since the direction of the Tab depends on it.
    headless::KeyDown(plat::key::Shift);
    headless::KeyTap(plat::key::Tab);
    headless::KeyUp(plat::key::Shift);
    headless::RunPending();
    EXPECT_TRUE(Raised(headless::TakeAccessEvents(), acc::EventKind::Focus, ids::kCanvas));
    // The cursor's cell is read out as it moves.
    headless::KeyTap(plat::key::Right);
    headless::RunPending();
    EXPECT_TRUE(Raised(headless::TakeAccessEvents(), acc::EventKind::Description, ids::kCanvas,
                       NodeOf(ids::kCanvas).description));
    // The cursor starts on the grid's centre cell, 96, 58, so one step right gives 97. This also
    // shows that the description is not empty, which the search above would have let match
    // anything.
    EXPECT_EQ(NodeOf(ids::kCanvas).description.rfind("Cell 97, 58: ", 0), 0u);
}

// The box that types a slider's value is an editable text, named by what it
// asks for, and then by why a value was refused.
TEST_F(Accessibility, TheValueBoxIsAnEditableTextNamedByWhatItAsks) {
    // Enter opens the box for the slider that has the focus, so the focus is set first.
    plat::SetFocus(controlPanel.frequencySlider);
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    const acc::Node& box = NodeOf(IDC_VALUE_ENTRY);
    EXPECT_EQ(box.role, acc::Role::EditableText);
    EXPECT_EQ(box.parent, ids::kFirstGroup + int(PanelGroup::Source));
    EXPECT_EQ(box.name, "Frequency in Hz, 60 to 1600");
    // The description carries the box's text, which starts as the slider's present value.
    EXPECT_EQ(box.description, "430");
    EXPECT_TRUE(box.states & acc::state::Focused);
    // The typed digits replace the 430 already there: the refusal below speaks of 9000, not of a
    // longer number.
    for (char c : std::string("9000")) headless::Char(std::uint32_t(c));
    headless::KeyTap(plat::key::Enter);
    headless::RunPending();
    // A refused value leaves the box open, with the reason as its new name, until Escape closes
    // it.
    EXPECT_EQ(NodeOf(IDC_VALUE_ENTRY).name, "9000 is above 1600 Hz");
    headless::KeyTap(plat::key::Escape);
    headless::RunPending();
    // Find is called directly because NodeOf would count the missing node as a failure, and here
    // its absence is what is wanted.
    EXPECT_EQ(acc::CurrentTree().Find(IDC_VALUE_ENTRY), nullptr);
}

TEST_F(Accessibility, TheCanvasNoticesAndTheSummaryAskedForAreAnnounced) {
    // No file exists at this path, so the drop fails and puts a notice on the canvas.
    headless::DropFile("/nonexistent/folder/room.ondrel");
    headless::RunPending();
    std::vector<acc::Event> events = headless::TakeAccessEvents();
    const auto notice = std::find_if(events.begin(), events.end(), [](const acc::Event& e) {
        return e.kind == acc::EventKind::Announcement;
    });
    // Has to stop the test when nothing was announced, as the next line reads through the
    // iterator.
    ASSERT_NE(notice, events.end());
    EXPECT_EQ(notice->text, interaction.fileNotice);
    // Still there at the next refresh: said once.
    headless::Advance(100);
    headless::RunPending();
    for (const acc::Event& e : headless::TakeAccessEvents()) EXPECT_NE(e.kind, acc::EventKind::Announcement) << e.text;

    headless::KeyTap('I');  // the canvas has the focus from the start
    headless::RunPending();
    // Said among whatever else the refresh raised meanwhile (on a busy
    // machine the device's notice may come and go in the same moments).
    events = headless::TakeAccessEvents();
    // Only the start of the summary is checked, so its details can change with the scene.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const acc::Event& e) {
        return e.kind == acc::EventKind::Announcement && e.text.rfind("Scene: ", 0) == 0;
    }));
}

// A notice that only moves up a line, as one above it goes, is not said again.
TEST_F(Accessibility, ANoticeThatMovesUpALineIsNotSaidAgain) {
    // The source-limit notice is set by hand, timed from now, so that it stands together with the
    // notice of the failed drop.
    interaction.sourceLimitRefused = true;
    interaction.sourceLimitRefusedMs = plat::TickCount();
    headless::DropFile("/nonexistent/folder/room.ondrel");
    headless::RunPending();
    // Drops the first announcements of both notices; from here on, one more of either is a
    // failure.
    headless::TakeAccessEvents();
    // Goes 100 ms past the end of the source-limit notice, so it disappears while the test watches
    // what the remaining one does.
    headless::Advance(kSourceLimitNoticeMs + 100);
    headless::RunPending();
    for (const acc::Event& e : headless::TakeAccessEvents())
        EXPECT_NE(e.kind, acc::EventKind::Announcement) << e.text;
}

// Without an accessibility interface, or with one no client has asked
// anything of, no tree is built and nothing is raised.
class NoAccessibilityClient : public Program {};

// The Tab moves the focus, which would raise an event for a listening client, and the 200 ms give
// a refresh time to happen. The empty lists therefore follow from real activity, not from an idle
// window.
TEST_F(NoAccessibilityClient, BuildsNothingAndRaisesNothing) {
    headless::AccessClientAsks();  // no interface was offered: nobody can ask
    headless::KeyTap(plat::key::Tab);
    headless::RunUntil(headless::Now() + 200);
    EXPECT_FALSE(acc::ClientListening());
    EXPECT_TRUE(acc::CurrentTree().nodes.empty());
    EXPECT_TRUE(headless::TakeAccessEvents().empty());
}

// The interface is offered as in Accessibility, but SetUp stops before any client asks, so the
// test picks that moment itself.
class AccessibilityUnasked : public Program {
protected:
    void SetUp() override {
        accessibility = true;
        Program::SetUp();
    }
};

TEST_F(AccessibilityUnasked, BuildsNothingUntilAClientAsks) {
    headless::KeyTap(plat::key::Tab);
    headless::RunUntil(headless::Now() + 200);
    EXPECT_TRUE(acc::CurrentTree().nodes.empty());
    EXPECT_TRUE(headless::TakeAccessEvents().empty());
    headless::AccessClientAsks();
    // No pending work is run in between, so the asking itself must build the tree: a client's
    // first question already finds nodes.
    EXPECT_FALSE(acc::CurrentTree().nodes.empty());
}

}  // namespace
