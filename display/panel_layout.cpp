#include "display/panel_layout.h"

#include <algorithm>

#include "display/heatmap.h"
#include "display/layout.h"


namespace {

constexpr std::string_view kToolItems[] = {"Wall rectangle", "Wall freehand", "Eraser",
                                           "Sound source", "Listener", "Probe", "Ruler"};
static_assert(std::size(kToolItems) == kToolCount);
constexpr std::string_view kMaterialItems[] = {"Concrete", "Glass", "Wood"};
// The devices are filled in as the system lists them.
constexpr std::string_view kDeviceItems[] = {"System default"};
constexpr std::string_view kLatencyItems[] = {"Low", "Normal", "Safe"};
// In the order of HeatmapView.
constexpr std::string_view kViewItems[] = {"Pressure", "Classic", "Level (dB)"};
static_assert(std::size(kViewItems) == kHeatmapViewCount);
// In the order of Hearing, after the row's label "Hear".
constexpr std::string_view kHearItems[] = {"Waves", "Paths"};
static_assert(std::size(kHearItems) == kHearingCount);

using K = PanelControlKind;
using G = PanelGroup;
using P = ControlPanel;

// A list narrower than the panel shares its row with the next one; a caption
// names a list that is not alone under its heading.
constexpr PanelControl List(int id, G group, plat::Window P::*handle,
                            std::span<const std::string_view> items, int listHeight, int start,
                            std::string_view caption = "", int width = kPanelContentWidth) {
    return {id, K::DropDown, group, caption, width, handle, items, listHeight, start, {}};
}

constexpr PanelControl Slider(int id, G group, plat::Window P::*handle, int start,
                              SliderSteps steps = {}) {
    return {id, K::Slider, group, "", kPanelContentWidth, handle, {}, 0, start, steps};
}

constexpr PanelControl Button(int id, G group, std::string_view caption, int width,
                              K kind = K::Button, plat::Window P::*handle = nullptr) {
    return {id, kind, group, caption, width, handle, {}, 0, 0, {}};
}

// A list that begins a new row, after a small label of its own, which names it.
constexpr PanelControl LabelledList(int id, G group, plat::Window P::*handle,
                                    std::span<const std::string_view> items, int listHeight,
                                    int start, std::string_view rowLabel, int width,
                                    int rowLabelWidth) {
    return {id,    K::DropDown, group, rowLabel, width, handle, items, listHeight, start, {},
            rowLabel, rowLabelWidth};
}

// A button that begins a new row, after a small label of its own.
constexpr PanelControl LabelledButton(int id, G group, std::string_view caption, int width,
                                      std::string_view rowLabel, int rowLabelWidth) {
    return {id, K::Button, group, caption, width, nullptr, {}, 0, 0, {}, rowLabel, rowLabelWidth};
}

// The panel, top to bottom. A row's place follows from its group and its
// position in the table; a new control is one more row.
constexpr PanelControl kTable[] = {
    List(IDC_TOOL, G::Tool, &P::toolCombo, kToolItems, 180, 0),
    // 1 Hz a position, 430 Hz at the start; an octave a page (app/slider_keys.cpp).
    Slider(IDC_FREQUENCY, G::Source, &P::frequencySlider, 370, {1540, 1, 0}),
    // 0.01 a position, 0.54 at the start.
    Slider(IDC_AMPLITUDE, G::Source, &P::amplitudeSlider, 49, {95, 1, 10}),
    List(IDC_MATERIAL, G::Wall, &P::materialCombo, kMaterialItems, 140, 2, "Material"),
    Slider(IDC_THICKNESS, G::Wall, &P::thicknessSlider, 18),
    // 0.1 degree a position, whole degrees by the arrows, 17.8 at the start.
    Slider(IDC_TEMPERATURE, G::Atmosphere, &P::temperatureSlider, 378, {700, 10, 100}),
    Slider(IDC_HUMIDITY, G::Atmosphere, &P::humiditySlider, 70, {100, 1, 10}),
    Slider(IDC_BOOST, G::Atmosphere, &P::boostSlider, 12),
    Slider(IDC_VOLUME, G::Output, &P::volumeSlider, 92),
    // One row of 220: Mute, and the two that take the sound and the picture away.
    Button(IDC_MUTE, G::Output, "Mute", 64, K::CheckBox, &P::muteCheckBox),
    Button(IDC_RECORD, G::Output, "Record", 62),
    Button(IDC_SAVE_IMAGE, G::Output, "Save image", 84),
    Button(IDC_EXPORT_PROBES, G::Output, "Export probes\u2026", 120),
    // One row: where the sound goes, and how far ahead it is queued.
    List(IDC_OUTPUT_DEVICE, G::Output, &P::deviceCombo, kDeviceItems, 164, 0, "Device", 142),
    List(IDC_LATENCY, G::Output, &P::latencyCombo, kLatencyItems, 90, 1, "Latency", 73),
    // How the listener hears the scene: the field at each ear, or each path.
    LabelledList(IDC_HEAR, G::Output, &P::hearCombo, kHearItems, 70, 0, "Hear", 90, 58),
    // A file first, then the built-in scenes, whose "Open" is not a file's.
    Button(IDC_FILE_OPEN, G::Scenes, "Open file\u2026", 82),
    Button(IDC_FILE_SAVE, G::Scenes, "Save", 54),
    Button(IDC_FILE_SAVE_AS, G::Scenes, "Save as\u2026", 74),
    // Rows of 220: the built-in scenes, then the lessons by title (the items
    // are the example scenes', filled in at start; the list opens wide).
    LabelledButton(IDC_CLEAR, G::Scenes, "Clear", 48, "Built-in", 58),
    Button(IDC_SCENE_OPEN, G::Scenes, "Open", 48),
    Button(IDC_SCENE_ROOM, G::Scenes, "Room", 51),
    Button(IDC_SCENE_CORRIDOR, G::Scenes, "Corridor", 70),
    Button(IDC_SCENE_DEMO, G::Scenes, "Demo", 56),
    List(IDC_EXAMPLES, G::Scenes, &P::examplesCombo, {}, 430, -1, "Examples", 84),
    List(IDC_VIEW, G::Field, &P::viewCombo, kViewItems, 70, 0, "View"),
    // One row of 220: the field's three commands and a clap into it.
    Button(IDC_PAUSE, G::Field, "Pause", 58),
    Button(IDC_STEP, G::Field, "Step", 46),
    Button(IDC_SILENCE, G::Field, "Silence", 62),
    Button(IDC_CLAP, G::Field, "Clap", 39),
};
static_assert(std::size(kTable) <= kMaxPanelControls);

constexpr std::string_view kHeadingTexts[kPanelGroupCount] = {
    "Tool", "Source", "Wall", "Atmosphere", "Output", "Scenes", "Field", "Listener", "Probes"};

struct Spacing {
    bool title;      // the program's name, and the line under it
    int top;         // of the first row
    int groupGap;    // above each heading
    int headingGap;  // between a heading and its first control
    int itemGap;     // between the controls of a group, and between button rows
    int bottomGap;   // below the last control
};
// Every gap is at least the hover band's 3 pixels, so the band around one
// control never covers a neighbour, a label or a heading.
// The compact spacing drops the title: the window's caption names the program.
constexpr Spacing kNormal{true, 12, 10, 4, 6, 8};
constexpr Spacing kCompact{false, 0, 4, 3, 3, 6};
constexpr int kButtonGap = 5;   // between buttons of a row
constexpr int kTitleHeight = 22;
constexpr int kSubtitleGap = 4;
constexpr int kSubtitleHeight = 14;
constexpr int kPlotHeadingHeight = 20;
constexpr int kPlotGap = 8;  // between the plot box and the status bar
constexpr int kPlotMinHeight = 40;
// Two seconds of trace need no more rows than this (72 either side of the
// centre); on a taller panel the box stays this tall under its heading.
constexpr int kPlotMaxHeight = 146;

// Lays the table out from the top with the given spacing; the content ends at
// the returned layout's contentHeight. The Listener group is placed by the caller.
PanelLayout Place(const Spacing& sp) {
    PanelLayout out;
    out.compact = &sp == &kCompact;
    int y = sp.top;
    out.titleShown = sp.title;
    if (sp.title) {
        out.title = {kPanelContentLeft, y};
        y += kTitleHeight + kSubtitleGap;
        out.subtitle = {kPanelContentLeft, y};
        y += kSubtitleHeight;
    }
    const int right = kPanelContentLeft + kPanelContentWidth;
    int group = -1;
    int rowX = 0;           // where the next button of the open row goes
    bool rowOpen = false;   // buttons flow into the row until it is full
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        const PanelControl& c = kTable[i];
        const int g = int(c.group);
        bool first = false;
        if (g != group) {
            group = g;
            y += sp.groupGap;
            out.headings[std::size_t(g)] = {kPanelContentLeft, y};
            out.headingShown[std::size_t(g)] = true;
            y += kPanelHeadingHeight + sp.headingGap;
            rowOpen = false;
            first = true;
        }
        const bool button = c.kind == K::Button || c.kind == K::CheckBox;
        const bool flows = button || (c.kind == K::DropDown && c.width < kPanelContentWidth);
        const int height = button ? kPanelButtonHeight : kDropDownFieldHeight;
        if (!c.rowLabel.empty()) {
            // A new row, its label first, level with the buttons' captions.
            if (!first) y += sp.itemGap;
            const int labelTop = y + (height - kSliderLabelHeight) / 2;
            out.labels[i] = {kPanelContentLeft, labelTop, kPanelContentLeft + c.rowLabelWidth,
                             labelTop + kSliderLabelHeight};
            out.controls[i] = {kPanelContentLeft + c.rowLabelWidth, y,
                               kPanelContentLeft + c.rowLabelWidth + c.width, y + height};
            rowX = out.controls[i].right + kButtonGap;
            rowOpen = true;
            y += height;
            continue;
        }
        if (flows && rowOpen && rowX + c.width <= right) {
            out.controls[i] = {rowX, y - height, rowX + c.width, y};
            rowX += c.width + kButtonGap;
            continue;
        }
        if (!first) y += sp.itemGap;
        if (flows) {
            out.controls[i] = {kPanelContentLeft, y, kPanelContentLeft + c.width, y + height};
            rowX = kPanelContentLeft + c.width + kButtonGap;
            rowOpen = true;
            y += height;
        } else if (c.kind == K::Slider) {
            rowOpen = false;
            out.labels[i] = {kPanelContentLeft, y, right, y + kSliderLabelHeight};
            y += kSliderLabelHeight;
            out.controls[i] = {kPanelContentLeft, y, right, y + kSliderTrackHeight};
            y += kSliderTrackHeight;
        } else {
            rowOpen = false;
            out.controls[i] = {kPanelContentLeft, y, right, y + kDropDownFieldHeight};
            y += kDropDownFieldHeight;
        }
    }
    out.contentHeight = y + sp.bottomGap;
    return out;
}

// A plot's heading row from headingTop, and its box of this height under it.
void PutPlot(PanelLayout& l, PanelGroup group, int headingTop, int height, plat::Rect& heading,
             plat::Rect& box) {
    const int boxTop = headingTop + kPlotHeadingHeight;
    const std::size_t g = std::size_t(group);
    l.headings[g] = {kPanelContentLeft, headingTop};
    l.headingShown[g] = true;
    heading = {kPanelContentLeft, headingTop, kPanelContentLeft + kPanelContentWidth, boxTop};
    box = {kPanelContentLeft, boxTop, kPanelContentLeft + kPanelContentWidth, boxTop + height};
}

// Places the Listener group below the content, and the Probes group below it
// where both boxes can have the least height; false when the listener's box
// alone would be shorter than that.
bool PlacePlot(PanelLayout& l, const Spacing& sp, int barTop) {
    const int headingTop = l.contentHeight - sp.bottomGap + sp.groupGap;
    const int room = barTop - kPlotGap - (headingTop + kPlotHeadingHeight);
    if (room < kPlotMinHeight) return false;
    // The second plot's heading comes after a group's gap below the first box.
    const int shared = (room - sp.groupGap - kPlotHeadingHeight) / 2;
    const bool both = shared >= kPlotMinHeight;
    const int height = std::min(both ? shared : room, kPlotMaxHeight);
    PutPlot(l, PanelGroup::Listener, headingTop, height, l.plotHeading, l.plot);
    l.plotShown = true;
    if (both) {
        PutPlot(l, PanelGroup::Probes, l.plot.bottom + sp.groupGap, height, l.probePlotHeading,
                l.probePlot);
        l.probePlotShown = true;
    }
    return true;
}

plat::Point Shift(plat::Point p, int dy) { return {p.x, p.y - dy}; }
plat::Rect Shift(const plat::Rect& r, int dy) {
    return r.Empty() ? r : plat::Rect{r.left, r.top - dy, r.right, r.bottom - dy};
}

}  // namespace

std::string_view PanelGroupHeading(PanelGroup group) {
    return kHeadingTexts[std::size_t(group)];
}

std::span<const PanelControl> PanelControls() { return kTable; }

int PanelRowIndex(int id) {
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        if (kTable[i].id == id) return int(i);
    return -1;
}

const PanelControl* FindPanelControl(int id) {
    const int i = PanelRowIndex(id);
    return i < 0 ? nullptr : &kTable[i];
}

plat::Window PanelControlWindow(const PanelControl& row) {
    if (row.handle != nullptr && controlPanel.*row.handle != nullptr) return controlPanel.*row.handle;
    return mainWindow ? plat::GetDlgItem(mainWindow, row.id) : nullptr;
}

const PanelControl* PanelControlOf(plat::Window w) {
    if (!w || !mainWindow || plat::GetParent(w) != mainWindow) return nullptr;
    const PanelControl* row = FindPanelControl(plat::GetControlId(w));
    return row != nullptr && PanelControlWindow(*row) == w ? row : nullptr;
}

PanelLayout ComputePanelLayout(int clientHeight, int scroll) {
    const int barTop = clientHeight - kStatusBarHeight;
    PanelLayout l = Place(kNormal);
    if (!PlacePlot(l, kNormal, barTop)) {
        l = Place(kCompact);
        PlacePlot(l, kCompact, barTop);
    }
    l.view = {0, 0, kPanelWidth, std::max(barTop, 0)};
    l.maxScroll = l.plotShown ? 0 : std::max(l.contentHeight - l.view.bottom, 0);
    l.scroll = std::clamp(scroll, 0, l.maxScroll);
    if (l.scroll == 0) return l;
    const int dy = l.scroll;
    l.title = Shift(l.title, dy);
    l.subtitle = Shift(l.subtitle, dy);
    for (plat::Point& h : l.headings) h = Shift(h, dy);
    for (plat::Rect& r : l.controls) r = Shift(r, dy);
    for (plat::Rect& r : l.labels) r = Shift(r, dy);
    return l;
}

int MinimumPanelClientHeight() { return Place(kCompact).contentHeight + kStatusBarHeight; }

plat::Rect PanelControlRect(int id) {
    const int i = PanelRowIndex(id);
    return i < 0 ? plat::Rect{} : panelLayout.controls[std::size_t(i)];
}
