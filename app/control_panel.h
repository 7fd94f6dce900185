// Building the side panel's controls and fonts, the key filter of the two
// drop-down lists, and the hover tracking that highlights the control under the
// pointer. The ControlPanel record and its accessors live with the display.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/window.h"

// Creates the three fonts and the table's controls as children of mainWindow at
// their places in panelLayout, installs the key filter on both drop-down lists
// and the field keys' filter on every control, and fills controlPanel.
void CreateControlPanel(plat::Window main);
// Moves every control to its place in panelLayout (after a resize or a scroll);
// while the panel scrolls, each shows only inside the panel's view.
void PlacePanelControls();
// Scrolls the panel's content to `scroll` pixels from its top, as far as it
// goes, and repaints the panel. Nothing happens while everything fits.
void ScrollPanelTo(int scroll);
// Scrolls the panel just far enough that the control (with its value line and
// hover band) is wholly in view: a control that gains the focus comes into view.
void BringPanelControlIntoView(plat::Window control);
// The pointer left the main window: no control is hovered any more.
void ClearHoveredControl();

// A trackbar of the panel's standard height with its range, position and font.
plat::Window CreateSlider(plat::Window parent, int id, int x, int y, int width, int minimum,
                          int maximum, int position);

// Window procedure of both drop-down lists: W, A, S and D go back to the main
// window (so they steer the listener and never change a selection); everything
// else reaches the list as usual.
std::intptr_t ComboKeyProc(plat::Window w, const plat::Message& m);

// Pointer movement at a client point of the main window; caller holds sceneLock.
void UpdateHoveredControl(plat::Point point);
