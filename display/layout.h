// Window layout and the interaction state that the mouse handlers write and the
// painting reads: the main window's handle, the canvas and status-bar rectangles,
// the panel's fixed width, and the drag, hover and tooltip record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/slider_values.h"
#include "platform/geometry.h"
#include "platform/window.h"
#include "simulation/editing.h"
#include "simulation/scene.h"

constexpr int kPanelWidth = 248;
constexpr int kStatusBarHeight = 36;
// The colour legend's box under the image, and the gap between the two; the
// layout keeps room for both below the image's two-pixel frame.
constexpr int kLegendHeight = 92;
constexpr int kLegendGap = 12;

// In the display's record (display/state.h), as is interaction below.
extern plat::Window& mainWindow;
// Rewritten by every LayoutWindow; the start value holds until the first one.
extern plat::Rect& canvasRect;
extern plat::Rect& statusRect;

struct InteractionState {
    bool buttonDown = false;      // left button went down in the canvas, not yet released
    bool dragInCanvas = false;    // the current press began inside the canvas
    CellCoord dragStart{0, 0};    // cell of the press
    CellCoord dragCurrent{0, 0};  // cell under the pointer while dragging; cell of the release
    plat::Window hoveredControl = nullptr;  // panel control under the pointer
    CellCoord hoverCell{-1, -1};            // {-1, -1}: pointer outside the canvas
    plat::Point lastMousePoint{0, 0};       // last pointer position inside the canvas
    int hoverCount = 0;                     // further pointer events seen in hoverCell
    bool tooltipVisible = false;
    std::uint64_t hoverSinceMs = 0;         // layer clock when the pointer entered hoverCell
    // A source click refused at the limit: the canvas says so for a while.
    bool sourceLimitRefused = false;
    std::uint64_t sourceLimitRefusedMs = 0;  // layer clock of that click
    // A source placed with no listener brought one to the grid's centre: the
    // canvas says so for a while, so the listener does not appear unexplained.
    bool listenerPlacedForSource = false;
    std::uint64_t listenerPlacedForSourceMs = 0;
    plat::Window controlTip = nullptr;      // the panel control whose tooltip is drawn, if any
    bool meterTipShown = false;             // the pointer is on a level meter
    plat::Point meterTipPoint{0, 0};        // where
    bool menuOpen = false;                  // a canvas context menu is being tracked
    // A file that could not be opened or saved: the canvas says why for a while.
    std::string fileNotice;                 // UTF-8, one line; empty: none
    std::uint64_t fileNoticeMs = 0;         // layer clock when it was given
    // The canvas's keyboard cursor: the cell the keys act on while the canvas
    // has the focus. Drawn once the keyboard has been used there, until a
    // mouse press on the canvas.
    CellCoord cursor{kGridWidth / 2, kGridHeight / 2};
    bool cursorShown = false;
    // The Wall rectangle tool's first Enter: the corner the second one fills to.
    bool cornerMarked = false;
    CellCoord corner{0, 0};
    // The box typing a slider's value, while it is open: its slider's value
    // line then says what the box asks for, or why a value was refused.
    plat::Window valueEntrySlider = nullptr;
    SliderTipText valueEntryLine;
    bool valueEntryRefused = false;
    // The probe a clap goes to and whose marker is ringed (its slot, or -1):
    // the one last placed, moved or clicked with the Probe tool.
    int selectedProbe = -1;
    // The probe a Probe-tool drag carries (its slot, or -1), and where from.
    int movingProbe = -1;
    CellCoord movingProbeFrom{0, 0};
    // What the measuring tools refused (a fifth probe, a clap with nowhere to
    // go): the canvas says so for a while. Empty: nothing.
    std::string_view measureNotice;
    std::uint64_t measureNoticeMs = 0;
    // The ruler's last line, shown until the next ruler drag or Escape; while
    // the Ruler tool drags, the line runs from the press to the pointer.
    bool rulerShown = false;
    CellCoord rulerFrom{0, 0};
    CellCoord rulerTo{0, 0};
};

// The measuring tools' refusals.
inline constexpr std::string_view kProbeLimitNotice =
    "Probe limit reached (4): drag one, or delete it from its menu";
static_assert(kMaxProbes == 4, "the notice names the limit");
inline constexpr std::string_view kNowhereToClapNotice = "Nowhere to clap: place the listener or a probe";
// How long the canvas shows "Source limit reached" (and the measuring tools'
// refusals) after a refused click.
constexpr std::uint64_t kSourceLimitNoticeMs = 3000;
// How long it says a source placed the listener at the centre.
constexpr std::uint64_t kListenerPlacedNoticeMs = 3000;
// How long it shows why a file could not be opened or saved.
constexpr std::uint64_t kFileNoticeMs = 8000;

extern InteractionState& interaction;

// A child window's rectangle in the main window's client coordinates (the
// control's own, an open list's included).
plat::Rect RectInMainWindow(plat::Window w);

// Splits a client area of the given size into the canvas and the status bar.
// The canvas is the largest rectangle of the grid's shape, so cells are square
// to within a pixel's rounding, at the top of the area right of the panel and
// centred across it, with the legend's band kept free below.
void LayoutWindow(int clientWidth, int clientHeight);
// The largest rectangle of the grid's shape within area, at its top and centred
// across it; area itself when it holds no pixel.
plat::Rect GridShapedRect(const plat::Rect& area);
