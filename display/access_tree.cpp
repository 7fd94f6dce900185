/*
 * Turns the main window's current state into a flat list of nodes linked by parent ids, and
 * carries out requests made against those nodes. BuildAccessTree adds the root and then the panel,
 * plots, canvas and status line while holding sceneLock, because they read shared scene,
 * interaction and layout state. Ids join the two directions: a control's node carries its control
 * id and a list item's packs its list's id with its index, so a request finds its control from the
 * number alone. A request updates the control where needed, then posts a message to its parent, so
 * the program's reaction comes later, through the message loop.
 */
#include "display/access_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>

#include "audio/snapshot.h"
#include "display/canvas.h"
#include "display/canvas_notice.h"
#include "display/control_panel.h"
#include "display/layout.h"
#include "display/lesson_card.h"
#include "display/listener_plot.h"
#include "display/measure_text.h"
#include "display/panel_layout.h"
#include "display/scene_description.h"
#include "display/side_panel.h"
#include "display/slider_tip.h"
#include "display/slider_values.h"
#include "platform/controls.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"

namespace {

namespace acc = plat::access;
namespace ids = access_ids;

// Converts the top left corner and carries the size over unchanged. An empty rectangle stays empty
// instead of becoming a zero-sized one somewhere on the screen.
plat::Rect OnScreen(const plat::Rect& client) {
    if (client.Empty() || mainWindow == nullptr) return {};
    const plat::Point at = plat::ClientToScreen(mainWindow, {client.left, client.top});
    return {at.x, at.y, at.x + client.Width(), at.y + client.Height()};
}

// Encodes each wide character on its own, in one to three bytes, which covers values up to 0xFFFF.
std::string Utf8(std::wstring_view wide) {
    std::string out;
    for (wchar_t w : wide) {
        const auto c = std::uint32_t(w);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // For example 0x2026 gives E2 80 A6: its top four bits, the middle six and the low
            // six, each under its marker bits.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A list's name is its caption, or its group's heading; a slider's is the
// name its value line shows.
std::string RowName(const PanelControl& row, plat::Window w) {
    // Each source of a name is used if it isn't empty, otherwise the next is tried, so a slider
    // without a name of its own ends up with the caption or the group's heading.
    if (row.kind == PanelControlKind::Slider) {
        const std::string_view name = SliderName(w);
        if (!name.empty()) return std::string(name);
    }
    if (row.kind == PanelControlKind::Button || row.kind == PanelControlKind::CheckBox) {
        const std::string text = plat::GetWindowText(w);
        if (!text.empty()) return text;
    }
    if (!row.caption.empty()) return std::string(row.caption);
    return std::string(PanelGroupHeading(row.group));
}

// Pairs the range a slider stands for with the trackbar's whole-number positions, so that reading
// a value and setting one use the same mapping. lo belongs to minimum and hi to maximum, and lo
// may be the larger of the two.
struct SliderScale {
    double lo, hi;  // the value's range
    int minimum, maximum;  // the trackbar's positions
};

SliderScale ScaleOf(plat::Window slider) {
    SliderScale k{0, 0, plat::TrackbarGetRangeMin(slider), plat::TrackbarGetRangeMax(slider)};
    // A slider without a known value range is reported in raw trackbar positions.
    if (!SliderRangeOf(slider, k.lo, k.hi)) {
        k.lo = k.minimum;
        k.hi = k.maximum;
    }
    return k;
}

// Maps the position linearly onto the value range: with positions 0 to 100 for 0.5 to 2.5,
// position 25 gives 0.5 + 2.0 * 0.25 = 1.0. SetAccessNodeValue does the inverse.
double SliderNodeValue(plat::Window slider, const SliderScale& k) {
    // A trackbar with no span would divide by zero below, so it reports the low end.
    if (k.maximum <= k.minimum) return k.lo;
    const double t = double(plat::TrackbarGetPos(slider) - k.minimum) / (k.maximum - k.minimum);
    return k.lo + (k.hi - k.lo) * std::clamp(t, 0.0, 1.0);
}

// Needs n.name filled in already, since the fallback value text is built from it.
void AddSlider(acc::Node& n, plat::Window w) {
    const SliderScale k = ScaleOf(w);
    n.hasValue = true;
    // Ordered here because a client expects minimum <= maximum, while lo and hi may run downwards;
    // the value itself still follows the slider's own direction.
    n.minimum = std::min(k.lo, k.hi);
    n.maximum = std::max(k.lo, k.hi);
    // The value change of one trackbar position: 0.5 to 2.5 over 100 positions gives 0.02. It is 0
    // when the slider can't move.
    n.step = k.maximum > k.minimum ? std::abs(k.hi - k.lo) / (k.maximum - k.minimum) : 0;
    n.value = SliderNodeValue(w, k);
    const SliderTipText tip = SliderTipTextOf(w);
    n.valueText = tip.length > 0 ? std::string(tip.View())
                                 : n.name + " " + std::to_string(plat::TrackbarGetPos(w));
    n.actions |= acc::action::SetValue;
}

// Adds one control's node and, for a drop-down, a child node for each of its items. A row whose
// window doesn't exist adds nothing.
void AddControl(acc::Tree& out, const PanelControl& row, const plat::Rect& rect) {
    plat::Window w = PanelControlWindow(row);
    if (w == nullptr) return;
    acc::Node n;
    n.id = row.id;
    n.parent = ids::kFirstGroup + int(row.group);
    n.name = RowName(row, w);
    n.bounds = OnScreen(rect);
    n.states = acc::state::Focusable;
    if (plat::GetFocus() == w) n.states |= acc::state::Focused;
    if (!plat::IsWindowEnabled(w)) n.states |= acc::state::Disabled;
    // The panel scrolls, so a control can be visible to the platform and still lie wholly above or
    // below the view. One that merely touches the view's edge counts as outside it; one partly
    // inside doesn't.
    const plat::Rect view = panelLayout.view;
    if (!plat::IsWindowVisible(w) || rect.bottom <= view.top || rect.top >= view.bottom)
        n.states |= acc::state::Offscreen;
    switch (row.kind) {
        case PanelControlKind::Button:
            n.role = acc::Role::PushButton;
            n.actions = acc::action::Press;
            if (plat::ControlIsPressed(w)) n.states |= acc::state::Pressed;
            break;
        case PanelControlKind::CheckBox:
            n.role = acc::Role::CheckBox;
            n.actions = acc::action::Press;
            if (plat::GetCheck(w)) n.states |= acc::state::Checked;
            break;
        case PanelControlKind::Slider:
            n.role = acc::Role::Slider;
            AddSlider(n, w);
            break;
        case PanelControlKind::DropDown:
            n.role = acc::Role::ComboBox;
            if (plat::ComboIsOpen(w)) n.states |= acc::state::Expanded;
            n.valueText = plat::ComboGetItem(w, plat::ComboGetSelection(w));
            break;
    }
    out.nodes.push_back(std::move(n));
    if (row.kind != PanelControlKind::DropDown) return;
    const int selection = plat::ComboGetSelection(w);
    for (int i = 0; i < plat::ComboGetCount(w); ++i) {
        acc::Node item;
        // Packs list and index into one number that SelectAccessNode takes apart: item 3 of the
        // list with id 205 becomes 100000 + 20500 + 3 = 120503. The index has two decimal digits,
        // so a list has room for items 0 to 99.
        item.id = ids::kFirstItem + row.id * 100 + i;
        item.parent = row.id;
        item.role = acc::Role::ListItem;
        item.name = plat::ComboGetItem(w, i);
        item.actions = acc::action::Select;
        if (i == selection) item.states |= acc::state::Selected;
        out.nodes.push_back(std::move(item));
    }
}

// "Left ear -12 dB, right ear -15 dB" of full scale; "silent" for no sound.
std::string EarLevelsText(const EarLevels& levels) {
    // Decibels relative to 32767, the largest 16-bit sample: 32767 gives 0 dB and 16384 about -6
    // dB. Zero is caught first, as it has no logarithm.
    auto dB = [](int level) {
        if (level <= 0) return std::string("silent");
        char text[24];
        std::snprintf(text, sizeof text, "%.0f dB", 20 * std::log10(level / 32767.0) + 0.0);
        return std::string(text);
    };
    return "Left ear " + dB(levels.left) + ", right ear " + dB(levels.right);
}

// The box typing a slider's value, right after its slider while it is open:
// named by what it asks for or why its value was refused, the text as typed.
void AddValueEntry(acc::Tree& out, const PanelControl& row) {
    const plat::Window box = controlPanel.valueEntryBox;
    // The null test on the slider matters: a row without a window also yields null and would
    // otherwise match when no entry is open.
    if (interaction.valueEntrySlider == nullptr || interaction.valueEntrySlider != PanelControlWindow(row) ||
        box == nullptr || !plat::IsWindowVisible(box))
        return;
    acc::Node n;
    n.id = IDC_VALUE_ENTRY;
    n.parent = ids::kFirstGroup + int(row.group);
    n.role = acc::Role::EditableText;
    n.name = std::string(interaction.valueEntryLine.View());
    n.description = plat::GetWindowText(box);
    n.states = acc::state::Focusable;
    if (plat::GetFocus() == box) n.states |= acc::state::Focused;
    n.bounds = OnScreen(RectInMainWindow(box));
    out.nodes.push_back(std::move(n));
}

// Walks the table once to find each group's first row, then again from the start to gather that
// group's rows, so a group's controls stay together even if the table doesn't list them side by
// side.
void AddPanel(acc::Tree& out) {
    const std::span<const PanelControl> rows = PanelControls();
    // Each group in the table's order, its controls right after it.
    bool placed[kPanelGroupCount] = {};
    for (const PanelControl& first : rows) {
        const int g = int(first.group);
        // A later row of a group already added would otherwise repeat the whole group under the
        // same id.
        if (placed[g]) continue;
        placed[g] = true;
        // Kept as an index, not a reference, because adding the controls can reallocate the vector
        // before the bounds are filled in.
        const std::size_t groupNode = out.nodes.size();
        acc::Node group;
        group.id = ids::kFirstGroup + g;
        group.parent = ids::kWindow;
        group.role = acc::Role::Panel;
        group.name = std::string(PanelGroupHeading(first.group));
        out.nodes.push_back(std::move(group));
        plat::Rect area;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].group != first.group) continue;
            // The layout's rectangles run parallel to the table, so both must be indexed by the
            // same i.
            const plat::Rect rect = panelLayout.controls[i];
            // The first rectangle is taken as it is; the union then grows to enclose the group's
            // rows.
            area = area.Empty() ? rect : plat::Union(area, rect);
            AddControl(out, rows[i], rect);
            AddValueEntry(out, rows[i]);
        }
        out.nodes[groupNode].bounds = OnScreen(area);
    }
}

void AddListenerPlot(acc::Tree& out) {
    // An empty rectangle means the layout gives the plot no room, so it gets no node.
    if (panelLayout.plot.Empty()) return;
    acc::Node n;
    n.id = ids::kListenerPlot;
    n.parent = ids::kWindow;
    n.role = acc::Role::Image;
    n.name = std::string(PanelGroupHeading(PanelGroup::Listener));
    n.description = EarLevelsText(CurrentEarLevels(listenerTrace));
    n.bounds = OnScreen(panelLayout.plot);
    out.nodes.push_back(std::move(n));
}

// The Probes plot tells each probe's level, as its right edge shows them.
void AddProbePlot(acc::Tree& out) {
    if (panelLayout.probePlot.Empty()) return;
    acc::Node n;
    n.id = ids::kProbePlot;
    n.parent = ids::kWindow;
    n.role = acc::Role::Image;
    n.name = std::string(PanelGroupHeading(PanelGroup::Probes));
    for (int slot = 0; slot < kMaxProbes; ++slot) {
        // Slots without a probe are skipped but numbering follows the slot, so probes in slots 0
        // and 2 are told as "Probe 1 ..., probe 3 ...".
        if (!scene.probes[std::size_t(slot)].present) continue;
        n.description += (n.description.empty() ? "Probe " : ", probe ") + std::to_string(slot + 1) +
                         " " + std::string(LevelText(ChannelLevelDb(slot)).View());
    }
    // Still empty after the loop means that no slot held a probe.
    if (n.description.empty()) n.description = "No probes: place them with the Probe tool";
    else n.description += " (0 dB: a source of Amplitude 1 at 20 cells)";
    n.bounds = OnScreen(panelLayout.probePlot);
    out.nodes.push_back(std::move(n));
}

// Adds the canvas and, as its children, the scene's summary and the current notices. The cursor's
// cell is the canvas's description, so it changes as the cursor moves.
void AddCanvas(acc::Tree& out) {
    acc::Node n;
    n.id = ids::kCanvas;
    n.parent = ids::kWindow;
    n.role = acc::Role::Canvas;
    n.name = "Canvas";
    n.description = DescribeCell(interaction.cursor);
    n.states = acc::state::Focusable;
    // The canvas has no window of its own; keyboard focus on the main window counts as focus on
    // it.
    if (plat::GetFocus() == mainWindow) n.states |= acc::state::Focused;
    n.bounds = OnScreen(canvasRect);
    out.nodes.push_back(std::move(n));

    acc::Node summary;
    summary.id = ids::kSceneSummary;
    summary.parent = ids::kCanvas;
    summary.role = acc::Role::Label;
    summary.name = DescribeScene();
    out.nodes.push_back(std::move(summary));

    const CanvasNotices notices = CurrentCanvasNotices();
    for (int i = 0; i < notices.count; ++i) {
        // The text is a view that holds while sceneLock is held, so it is copied into the node's
        // name.
        const CanvasNotice& c = notices.items[std::size_t(i)];
        acc::Node notice;
        notice.id = ids::kFirstNotice + i;
        notice.parent = ids::kCanvas;
        notice.role = acc::Role::Notification;
        notice.name = std::string(c.text);
        // The lesson card has its own place; the other notices are located by line and corner, the
        // same way they are drawn.
        notice.bounds = OnScreen(c.lessonCard ? LessonCardArea() : CanvasNoticeArea(c.line, c.text, c.corner));
        out.nodes.push_back(std::move(notice));
    }
}

void AddStatusLine(acc::Tree& out, const plat::Rect& client) {
    wchar_t line[kStatusLineCapacity];
    // The length, not a terminator, bounds the text. It is raised to at least 0 below, since a
    // negative one would turn into a huge size.
    const int length = FormatStatusLine(line);
    acc::Node n;
    n.id = ids::kStatusLine;
    n.parent = ids::kWindow;
    n.role = acc::Role::StatusBar;
    // The line, and the output peak that the bar shows beside its meter.
    n.name = Utf8({line, std::size_t(std::max(length, 0))}) + "  |  " + OutputPeakText(peakLevel.load());
    n.bounds = OnScreen(StatusBarArea(client));
    out.nodes.push_back(std::move(n));
}

// Fills in what a control's own notification carries, its id and itself as the source, so the
// parent's handler can treat a request like the user's input.
plat::Message MessageFrom(plat::Window control, plat::MsgKind kind, int code) {
    plat::Message m;
    m.kind = kind;
    m.id = plat::GetControlId(control);
    m.code = code;
    m.source = control;
    return m;
}

plat::Window ControlOfNode(int id) {
    const PanelControl* row = FindPanelControl(id);
    return row == nullptr ? nullptr : PanelControlWindow(*row);
}

}  // namespace

// Clears the old nodes before checking the window, so a closed window leaves an empty tree and not
// a stale one. The root goes in first, ahead of the nodes that name it as parent.
void BuildAccessTree(acc::Tree& out) {
    out.nodes.clear();
    if (mainWindow == nullptr || !plat::IsWindow(mainWindow)) return;
    std::lock_guard lock(sceneLock);
    const plat::Rect client = plat::GetClientRect(mainWindow);
    acc::Node root;
    root.id = ids::kWindow;
    root.role = acc::Role::Frame;
    root.name = plat::GetWindowText(mainWindow);
    root.bounds = OnScreen(client);
    out.nodes.push_back(std::move(root));
    AddPanel(out);
    AddListenerPlot(out);
    AddProbePlot(out);
    AddCanvas(out);
    AddStatusLine(out, client);
}

// True means that the message was posted, not that it has been handled. Unknown ids, disabled
// controls and other kinds of control are refused.
bool PressAccessNode(int id) {
    const PanelControl* row = FindPanelControl(id);
    plat::Window w = ControlOfNode(id);
    if (row == nullptr || w == nullptr || !plat::IsWindowEnabled(w)) return false;
    if (row->kind == PanelControlKind::CheckBox) {
        // The message just reports a click, so the box's check is flipped here, before its parent
        // hears of it.
        plat::SetCheck(w, !plat::GetCheck(w));
    } else if (row->kind != PanelControlKind::Button) {
        return false;
    }
    plat::PostMessage(plat::GetParent(w), MessageFrom(w, plat::MsgKind::Command, plat::kNotifyClicked));
    return true;
}

// Sets the slider to the position nearest the value; values beyond the range go to the nearer end.
// With 0.5 to 2.5 over 100 positions, 1.013 gives 25.65, rounded to position 26, which then reads
// back as 1.02.
bool SetAccessNodeValue(int id, double value) {
    const PanelControl* row = FindPanelControl(id);
    plat::Window w = ControlOfNode(id);
    if (row == nullptr || w == nullptr || row->kind != PanelControlKind::Slider || !plat::IsWindowEnabled(w))
        return false;
    const SliderScale k = ScaleOf(w);
    // Dividing by the signed span keeps this right for a range that runs downwards; an empty range
    // goes to the minimum position.
    const double t = k.hi != k.lo ? (value - k.lo) / (k.hi - k.lo) : 0;
    const int position = k.minimum + int(std::lround(std::clamp(t, 0.0, 1.0) * (k.maximum - k.minimum)));
    // Already there counts as success, and no message is posted for a change that didn't happen.
    if (position == plat::TrackbarGetPos(w)) return true;
    plat::TrackbarSetPos(w, position);
    plat::InvalidateRect(w, nullptr);
    plat::PostMessage(plat::GetParent(w), MessageFrom(w, plat::MsgKind::HScroll, 0));
    return true;
}

// Undoes the packing of item ids: 120503 - 100000 = 20503, which is list 205, item 3.
bool SelectAccessNode(int id) {
    // Lower ids belong to controls and fixed nodes, and subtracting from them would give a
    // negative list and index.
    if (id < ids::kFirstItem) return false;
    const int list = (id - ids::kFirstItem) / 100;
    const int index = (id - ids::kFirstItem) % 100;
    plat::Window w = ControlOfNode(list);
    // The list may have changed since the tree was built, so the index is checked against its
    // present count.
    if (w == nullptr || index >= plat::ComboGetCount(w) || !plat::IsWindowEnabled(w)) return false;
    if (plat::ComboGetSelection(w) == index) return true;
    plat::ComboSetSelection(w, index);
    plat::InvalidateRect(w, nullptr);
    plat::PostMessage(plat::GetParent(w), MessageFrom(w, plat::MsgKind::Command, plat::kNotifySelChange));
    return true;
}

plat::access::Source AccessTreeSource() {
    return {BuildAccessTree, PressAccessNode, SetAccessNodeValue, SelectAccessNode};
}
