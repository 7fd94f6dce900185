// What lies beneath and between the panel's controls (background, divider,
// title, headings, hover highlight) and the status bar along the bottom (the
// status line and the output peak, named and shown on a meter).
#pragma once

#include <string>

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

// "Output peak −14 dBFS": the last block's peak (peakLevel, 1 the full scale)
// in whole decibels below full scale; "−∞" for silence.
std::string OutputPeakText(double level);
// How much of the meter's 120 pixels that peak fills: decibels from −60 (none)
// to 0 (all), and whether it is drawn hot (within 1.5 dB of full scale, where
// the limiter holds loud scenes).
struct PeakMeterFill {
    int pixels;
    bool hot;
};
PeakMeterFill PeakMeterFillOf(double level);
// The status line for the current scene into line; returns its length in
// characters.
int FormatStatusLine(wchar_t (&line)[kStatusLineCapacity]);
