// Every program-wide object of the display in one record: the main window's
// handle, the canvas and status-bar rectangles, the interaction record, the
// control panel record, the listener trace, what the window says of saved
// files and the notices as fitted to the canvas. The names the rest of the
// program uses (mainWindow, canvasRect, statusRect, interaction, controlPanel,
// listenerTrace, panelLayout, heatmapView) are references into it, declared beside their
// types.
#pragma once

#include "display/canvas_notice.h"
#include "display/control_panel.h"
#include "display/heatmap.h"
#include "display/layout.h"
#include "display/lesson_card.h"
#include "display/listener_plot.h"
#include "display/output_status.h"
#include "display/panel_layout.h"
#include "platform/geometry.h"
#include "platform/window.h"

// What the canvas and status bar cover until the first LayoutWindow.
constexpr plat::Rect kStartCanvasRect{264, 96, 1268, 780};
constexpr plat::Rect kStartStatusRect{0, 0, 0, 0};

struct DisplayState {
    plat::Window mainWindow = nullptr;
    // Rewritten by every LayoutWindow; the start value holds until the first one.
    plat::Rect canvasRect = kStartCanvasRect;
    plat::Rect statusRect = kStartStatusRect;
    InteractionState interaction;
    ControlPanel controlPanel;
    ListenerTrace listenerTrace;
    PanelLayout panelLayout;
    OutputStatus outputStatus;
    FittedNotices fittedNotices;
    HeatmapView heatmapView = HeatmapView::Pressure;
    LessonCard lessonCard;
};

extern DisplayState displayState;

// No main window, the start layout, a clear interaction record, an empty
// control panel record (its fonts and controls belong to the window, which
// deletes them), an empty trace and the panel unscrolled.
void ResetDisplayState();
