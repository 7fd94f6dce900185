// The side panel as one table, and the layout computed from it. Each row names
// a control: its id, kind, caption, group, width and start state (a slider's
// name and value text are slider_values.h's). Creation, the headings, the sliders' value lines,
// the hover tests, IsPanelControl, the window's minimum size and the listener
// plot all read the table and the layout; nothing else says where a control is.
//
// The layout tries, in turn: the normal spacing with the listener plot, the
// compact spacing with it, the compact spacing without it, and last the compact
// spacing scrolled, so that every control can be reached on any screen. The
// probes plot goes below the listener plot wherever both fit at the least
// height a plot may have, sharing the room equally.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "display/control_panel.h"
#include "platform/geometry.h"
#include "platform/window.h"

// The groups, top to bottom, each under its heading.
enum class PanelGroup { Tool, Source, Wall, Atmosphere, Output, Scenes, Field, Listener, Probes };
inline constexpr int kPanelGroupCount = 9;
std::string_view PanelGroupHeading(PanelGroup group);

enum class PanelControlKind { DropDown, Slider, CheckBox, Button };

// How finely a slider moves: its positions run 0..positions, its reader maps
// them linearly onto its range; an arrow key moves to the next multiple of
// line, Page Up/Down by page (0: a fifth of the positions).
struct SliderSteps {
    int positions = 100;
    int line = 1;
    int page = 0;
};

struct PanelControl {
    int id;
    PanelControlKind kind;
    PanelGroup group;
    // A button's or the check box's text; a list's name for screen readers
    // (empty: its group's heading).
    std::string_view caption;
    int width;                 // buttons, the check box and a list that shares its row;
                               // sliders and other lists span the panel
    plat::Window ControlPanel::*handle;  // where the record keeps it; nullptr: found by id
    // Drop-down lists: the items, the start selection, the height with the list open.
    std::span<const std::string_view> items;
    int listHeight;
    // Sliders: the start position of 0..steps.positions (a list's start
    // selection too). A slider's name and value text come from slider_values.h.
    int start;
    SliderSteps steps;
    // A small label that begins the row this control opens ("Built-in"),
    // naming the run of controls that follows within the group, and its width.
    std::string_view rowLabel = {};
    int rowLabelWidth = 0;
};

// Every control, in creation order, which is also the Tab order: by group.
std::span<const PanelControl> PanelControls();
// The row of a control id, or of a window that is one of the panel's controls.
const PanelControl* FindPanelControl(int id);
const PanelControl* PanelControlOf(plat::Window w);
// The window of a row: the record's handle, or the main window's child by id.
plat::Window PanelControlWindow(const PanelControl& row);

// At most this many rows; the layout's arrays are sized by it.
inline constexpr int kMaxPanelControls = 32;
// Sizes the layout uses that others need too.
inline constexpr int kPanelContentLeft = 14;
inline constexpr int kPanelContentWidth = 220;
inline constexpr int kSliderTrackHeight = 24;
inline constexpr int kDropDownFieldHeight = 24;
inline constexpr int kPanelButtonHeight = 26;
inline constexpr int kSliderLabelHeight = 14;  // smallFont's cell
inline constexpr int kPanelHeadingHeight = 16;  // mediumFont's cell

struct PanelLayout {
    bool compact = false;
    bool plotShown = false;
    int scroll = 0;     // how far the content is moved up
    int maxScroll = 0;  // 0: the content fits the view
    int contentHeight = 0;  // from the top of the content to below its last control
    plat::Rect view;    // the panel above the status bar
    bool titleShown = false;  // the program's name and the line under it
    plat::Point title;
    plat::Point subtitle;
    std::array<plat::Point, kPanelGroupCount> headings{};
    std::array<bool, kPanelGroupCount> headingShown{};
    // By row of PanelControls(); a list's rectangle is its closed field. A
    // slider's label is its value line, right above the track; a row label
    // stands at the start of the row its control begins.
    std::array<plat::Rect, kMaxPanelControls> controls{};
    std::array<plat::Rect, kMaxPanelControls> labels{};
    plat::Rect plotHeading;  // the Listener heading's row, with the channel legend
    plat::Rect plot;         // the box; empty when hidden
    // The Probes plot below it, where there is room for both: the two boxes
    // then share the height; empty when hidden.
    bool probePlotShown = false;
    plat::Rect probePlotHeading;
    plat::Rect probePlot;
};

// The layout for a client area of this height, scrolled by `scroll` (clamped
// to what the content allows).
PanelLayout ComputePanelLayout(int clientHeight, int scroll = 0);
// The smallest client height at which every control fits without scrolling.
int MinimumPanelClientHeight();

// The current layout: recomputed by LayoutWindow and by scrolling. In the
// display's record (display/state.h).
extern PanelLayout& panelLayout;

// The row index of a control in the table, or -1.
int PanelRowIndex(int id);
// A control's rectangle in the current layout (client coordinates).
plat::Rect PanelControlRect(int id);
