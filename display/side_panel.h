// What lies beneath and between the panel's controls (background, divider,
// title, headings, hover highlight) and the status bar along the bottom (the
// status line and the peak meter).
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"

inline constexpr int kStatusLineCapacity = 360;

// Both read the scene; the caller holds sceneLock. client is (0, 0, right, bottom).
// The panel's background leaves out the listener plot's box, which the plot
// (drawn next in a frame) fills itself.
void DrawSidePanel(plat::Surface& s, const plat::Rect& client);
void DrawStatusBar(plat::Surface& s, const plat::Rect& client);

// The areas the two fill wholly with their background before drawing on it.
plat::Rect PanelArea(const plat::Rect& client);
plat::Rect StatusBarArea(const plat::Rect& client);
// Where a slider's value line is drawn, to repaint it when the slider moves.
plat::Rect SliderLabelArea(int id);
// The highlight band around the hovered panel control; empty when none is shown.
plat::Rect HoverHighlightArea();

// The output peak in whole percent, 0..100, from the audio thread's peakLevel.
int PeakPercent();
// The status line for the current scene and the given peak, into line; returns
// its length in characters.
int FormatStatusLine(wchar_t (&line)[kStatusLineCapacity], int peakPercent);
